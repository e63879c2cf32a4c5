#include "app/settings/Settings.h"

#include "app/settings/SettingsFields.h"
#include "app/settings/Url.h"

#include <charconv>
#include <cstdio>

namespace app {
namespace {

using fields::Check;
using fields::Key;

std::string tomlString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += escape;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// What a secret looks like when shown: whether it is set, never what it is.
std::string hidden(const std::string& secret) { return secret.empty() ? "\"\"" : "\"***\""; }

// Addresses may carry a user name and password.
std::string shown(const Key& field, const std::string& value) {
    if (field.secret()) return hidden(value);
    const bool address = field.check == Check::httpUrl || field.check == Check::wsUrl || field.check == Check::iceServers;
    return tomlString(address ? withoutCredentials(value) : value);
}

// The shortest text that reads back as the same number, always with a '.' or an exponent so
// that it stays a TOML float.
template <typename Number>
std::string number(Number value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, error == std::errc() ? end : buffer);
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";  // "n": nan and inf
    return text;
}

// Collects each table's lines, then writes the tables in the layout's order.
struct Describer {
    std::vector<std::pair<std::string, std::string>> tables;

    void table(const char* name) { tables.emplace_back(name, std::string()); }
    template <typename G>
    void group(std::string_view table, const G& g) {
        fields::eachField(table, g, [this](const Key& key, const auto& value) { line(key, text(key, value)); });
    }

    static std::string text(const Key&, bool value) { return value ? "true" : "false"; }
    static std::string text(const Key&, int value) { return std::to_string(value); }
    static std::string text(const Key&, double value) { return number(value); }
    static std::string text(const Key&, float value) { return number(value); }
    static std::string text(const Key& key, const std::string& value) { return shown(key, value); }
    static std::string text(const Key& key, const std::vector<std::string>& values) {
        std::string list = "[";
        for (std::size_t i = 0; i < values.size(); ++i) list += (i ? ", " : "") + shown(key, values[i]);
        return list + "]";
    }

    void line(const Key& key, const std::string& value) {
        for (auto& [name, lines] : tables)
            if (name == key.table) lines += key.name + " = " + value + "\n";
    }

    [[nodiscard]] std::string joined() const {
        std::string out;
        for (const auto& [name, lines] : tables) out += (out.empty() ? "" : "\n") + ("[" + name + "]\n") + lines;
        return out;
    }
};

}  // namespace

std::string Settings::describe() const {
    Describer describer;
    fields::visit(*this, describer);
    return describer.joined();
}

}  // namespace app
