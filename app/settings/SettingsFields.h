#pragma once
// Where each component's settings sit in the settings file. Loading, checking and describing
// all walk this list and each struct's own field list, so a setting is added to its struct (and
// documented in config/settings.toml) only.

#include "app/settings/Settings.h"
#include "protocol/wire/Field.h"

#include <string>
#include <type_traits>

namespace app::fields {

using engine::settings::Check;

// Calls visitor.table(name) for each table, in the order of config/settings.toml, then
// visitor.group(table, group) for each struct with the table it sits in. `S` is Settings or
// const Settings.
template <typename S, typename Visitor>
void visit(S& s, Visitor& v) {
    for (const char* table : {"server", "startup", "scenes", "connection", "table", "video", "wheel", "product",
                              "social", "analytics", "push", "assets", "assets.pictures", "assets.sounds",
                              "assets.fonts", "assets.localization"})
        v.table(table);
    v.group("server", s.server);
    v.group("startup", s.startup);
    v.group("scenes", s.scenes);
    v.group("connection", s.connection);
    v.group("video", s.video);
    v.group("table", s.table.seat);
    v.group("table", s.table.game);
    v.group("table", s.table.controls);
    v.group("table", s.table.slider);
    v.group("table", s.table.animation);
    v.group("table", s.table.notice);
    v.group("wheel", s.wheel);
    v.group("product", s.product);
    v.group("social", s.social);
    v.group("analytics", s.analytics);
    v.group("push", s.push);
    v.group("assets", s.assets);
    v.group("assets.pictures", s.assets.table.pictures);
    v.group("assets.sounds", s.assets.table.clips);
    v.group("assets.sounds", s.assets.wheel);
    v.group("assets.fonts", s.assets.fonts);
    v.group("assets.localization", s.assets.localization);
}

// What a visitor of one field is told: the table the field sits in, and the field.
struct Key {
    std::string table;
    std::string name;
    Check check;
    const char* secretVariable;

    [[nodiscard]] bool secret() const { return secretVariable != nullptr; }
    [[nodiscard]] std::string path() const { return table + "." + name; }
};

// Calls each(key, value) for every field of `group`, placed in `table` unless it names its own.
template <typename G, typename Each>
void eachField(std::string_view table, G& group, Each&& each) {
    // Two fields under one key would both be filled from the same line.
    static_assert(QuorvexUtilities::ServerLink::wire::detail::namesAreUnique<std::remove_const_t<G>>());
    engine::settings::forEachField(group, [&](const auto& field, auto& value) {
        each(Key{std::string(field.table.empty() ? table : field.table), std::string(field.name), field.check,
                 field.secretVariable},
             value);
    });
}

}  // namespace app::fields
