/*
 * Applies one TOML file to settings that may already hold values from earlier files. FileReader
 * parses the text, refuses tables and keys it does not know, then walks the settings' fields as a
 * visitor, converting, checking and storing each value with its origin. The known names are
 * collected by the same walk over the field lists, so what is accepted and what is read stay in
 * step. The first problem throws SettingsError, and fields stored before it keep their new values,
 * so the settings should not be used after a failure.
 */
#include "app/settings/SettingsFile.h"

#include "app/settings/Checks.h"
#include "app/settings/SettingsFields.h"
#include "engine/FileText.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <system_error>

namespace app {
namespace {

using fields::Check;
using fields::Key;

// Known tables ("assets.sounds") with their keys, from the field lists.
struct Layout {
    std::map<std::string, std::set<std::string>> keys;

    // Enters every table before a group arrives, which the at() in group depends on: a field
    // placed in a table missing from visit's list would throw std::out_of_range.
    void table(const char* name) { keys.try_emplace(name); }
    template <typename G>
    void group(std::string_view table, const G& g) {
        // Several structs can share a table, as the five under "table" do, so their keys gather in
        // one set.
        fields::eachField(table, g, [this](const Key& key, const auto&) { keys.at(key.table).insert(key.name); });
    }
};

const Layout& layout() {
    // Built once, on first use. The default Settings object serves only to reach the field lists;
    // its values are ignored.
    static const Layout known = [] {
        Layout l;
        const Settings settings;
        fields::visit(settings, l);
        return l;
    }();
    return known;
}

const char* typeName(toml::node_type type) {
    switch (type) {
    case toml::node_type::string: return "a string";
    case toml::node_type::integer: return "an integer";
    case toml::node_type::floating_point: return "a floating-point number";
    case toml::node_type::boolean: return "a boolean";
    case toml::node_type::date: return "a date";
    case toml::node_type::time: return "a time";
    case toml::node_type::date_time: return "a date-time";
    case toml::node_type::array: return "an array";
    case toml::node_type::table: return "a table";
    default: return "nothing";
    }
}

// Counts the insertions, deletions and replacements that turn one name into the other, ignoring
// case. A single row is kept: after round i, row[j] is the distance from the first i characters of
// a to the first j of b. "minbte" and "minBet" are 2 apart, as two letters are replaced.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    // From an empty string, j characters take j insertions.
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Holds the previous row's value one column to the left, which the row being written has
        // already replaced.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The casts are needed because tolower is undefined for negative values, which a plain
            // char can hold for non-ASCII bytes.
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            // The cheapest of dropping a character of a, inserting one of b, or replacing one,
            // which is free when they match.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

template <typename Names>
std::string didYouMean(std::string_view name, const Names& candidates) {
    std::string best;
    std::size_t bestDistance = 3;  // more than two edits away is no longer a typo
    for (const auto& candidate : candidates) {
        const auto distance = editDistance(name, candidate);
        // Strictly less, so the first of several equally close names is kept. If none comes within
        // two edits, best stays empty and no hint is added.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best.empty() ? std::string() : " (did you mean " + best + "?)";
}

class FileReader {
public:
    FileReader(Settings& settings, std::filesystem::path file, FileRole role, Origins& origins)
        : settings_(settings), file_(std::move(file)), name_(file_.string()), role_(role), origins_(origins) {}

    // Unknown names are looked for before any field is read, so a misspelt key in the defaults
    // file is reported with a suggestion instead of as a missing key, and a file with unknown
    // names changes nothing.
    void read() {
        const auto text = readText();
        try {
            root_ = toml::parse(text, name_);
        } catch (const toml::parse_error& e) {
            // Turned into a SettingsError so that callers have one kind of error to handle, with
            // the line and column the parser stopped at.
            throw SettingsError(name_ + ":" + std::to_string(e.source().begin.line) + ":" +
                                std::to_string(e.source().begin.column) + ": " + std::string(e.description()));
        }
        checkUnknown();
        fields::visit(settings_, *this);
    }

    // Visitor of the settings' layout.
    void table(const char*) {}
    template <typename G>
    void group(std::string_view table, G& g) {
        fields::eachField(table, g, [this](const Key& key, auto& value) { readField(key, value); });
    }

private:
    // Follows a dotted path one table at a time: "assets.sounds" goes from the root to assets,
    // then to sounds. The result is null as soon as a part is absent or is not a table.
    const toml::table* tableAt(std::string_view path) const {
        const toml::table* table = &root_;
        while (table && !path.empty()) {
            const auto dot = path.find('.');
            table = table->get_as<toml::table>(path.substr(0, dot));
            path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
        }
        return table;
    }

    template <typename T>
    void readField(const Key& key, T& value) {
        const toml::table* table = tableAt(key.table);
        const toml::node* node = table ? table->get(key.name) : nullptr;
        // A key absent from an override file leaves the value and origin of the earlier layer
        // untouched.
        if (!node) {
            if (role_ == FileRole::defaults)
                throw SettingsError(name_ + ": [" + key.table + "] " + key.name +
                                    ": missing; the defaults file must set every key");
            return;
        }
        const auto line = node->source().begin.line;
        // A float setting is read and checked as the number the file writes.
        using Read = std::conditional_t<std::is_same_v<T, float>, double, T>;
        Read read = convert<Read>(*node, key);
        // Runs before the folder is resolved: an empty folder would otherwise turn into the
        // settings file's own folder and pass as non-empty.
        if (auto problem = fields::problemWith(key.check, read)) fail(line, key, *problem);
        if constexpr (std::is_same_v<T, std::string>) {
            if (key.check == Check::folder) read = resolveFolder(read);
        }
        // Reached only after conversion and check have succeeded, so a refused value never
        // replaces the earlier one.
        value = static_cast<T>(std::move(read));
        // Replaces the origin from an earlier layer, so later messages point to the line that took
        // effect.
        origins_[key.path()] = name_ + ":" + std::to_string(line);
    }

    std::string readText() const {
        std::error_code ec;
        // Refuses folders and pipes before opening, as opening a pipe could wait for a writer. A
        // missing file passes this test and is left for the read below to report.
        if (std::filesystem::exists(file_, ec) && !std::filesystem::is_regular_file(file_, ec))
            throw SettingsError(name_ + ": cannot read the settings file: it is not a regular file");
        std::string text;
        if (engine::readFileText(file_, text) != engine::FileRead::Done)
            throw SettingsError(name_ + ": cannot read the settings file");
        return text;
    }

    [[noreturn]] void fail(toml::source_index line, const Key& key, const std::string& problem) const {
        throw SettingsError(name_ + ":" + std::to_string(line) + ": [" + key.table + "] " + key.name + ": " + problem);
    }

    [[noreturn]] void failExpected(const toml::node& node, const Key& key, const char* expected) const {
        fail(node.source().begin.line, key, std::string("expected ") + expected + ", got " + typeName(node.type()));
    }

    // Types must match exactly, with one exception: a double also accepts an integer. The reverse
    // does not hold, so 10.0 is refused for an int setting.
    template <typename T>
    T convert(const toml::node& node, const Key& key) const {
        if constexpr (std::is_same_v<T, bool>) {
            if (const auto* v = node.as_boolean()) return v->get();
            failExpected(node, key, "a boolean (true or false)");
        } else if constexpr (std::is_same_v<T, int>) {
            const auto* v = node.as_integer();
            if (!v) failExpected(node, key, "an integer");
            const std::int64_t n = v->get();
            // TOML integers have 64 bits, so the range is tested before the cast: 2147483647 is
            // accepted and 3000000000 is refused.
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                fail(node.source().begin.line, key, "the integer " + std::to_string(n) + " does not fit in 32 bits");
            return static_cast<int>(n);
        } else if constexpr (std::is_same_v<T, double>) {
            if (const auto* v = node.as_floating_point()) return v->get();
            if (const auto* v = node.as_integer()) return static_cast<double>(v->get());
            failExpected(node, key, "a number");
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (const auto* v = node.as_string()) return v->get();
            failExpected(node, key, "a string");
        } else {
            static_assert(std::is_same_v<T, std::vector<std::string>>);
            const auto* array = node.as_array();
            if (!array) failExpected(node, key, "an array of strings");
            std::vector<std::string> out;
            for (std::size_t i = 0; i < array->size(); ++i) {
                const auto& element = *array->get(i);
                const auto* v = element.as_string();
                // Reports the element's own line, which can differ from the key's when the array
                // spans several lines.
                if (!v)
                    fail(element.source().begin.line, key,
                         "entry " + std::to_string(i + 1) + ": expected a string, got " + typeName(element.type()));
                out.push_back(v->get());
            }
            return out;
        }
    }

    // A relative folder is taken from the settings file's folder, not the working directory:
    // "../assets" in /opt/app/config/settings.toml becomes /opt/app/assets.
    std::string resolveFolder(const std::string& folder) const {
        const std::filesystem::path path(folder);
        if (path.is_absolute()) return path.lexically_normal().string();
        // Made absolute first, because a bare file name such as "settings.toml" has an empty
        // parent path.
        const auto base = std::filesystem::absolute(file_).parent_path();
        return (base / path).lexically_normal().string();
    }

    void checkUnknown() const {
        const auto& known = layout().keys;
        for (const auto& [key, node] : root_) {
            const std::string name(key.str());
            // A quoted "assets.sounds" is one key, not the table: refuse it with the unknown.
            if (name.find('.') != std::string::npos || !known.contains(name)) {
                const auto line = std::to_string(key.source().begin.line);
                // A known name can get here only by containing a dot, which means it was written
                // as one quoted key.
                if (known.contains(name))
                    throw SettingsError(name_ + ":" + line + ": [\"" + name + "\"]: unknown table (write [" + name +
                                        "], without the quotes)");
                if (node.is_table())
                    throw SettingsError(name_ + ":" + line + ": [" + name + "]: unknown table" +
                                        didYouMean(name, tableNames()));
                throw SettingsError(name_ + ":" + line + ": " + name + ": unknown key outside any table" +
                                    didYouMean(name, tableNames()));
            }
            checkTable(name, key, node);
        }
    }

    // Checks one known table and calls itself for the known tables inside it. Both callers have
    // made sure that name is in the layout, so at() finds it.
    void checkTable(const std::string& name, const toml::key& key, const toml::node& node) const {
        const auto& known = layout().keys;
        const auto* table = node.as_table();
        if (!table)
            throw SettingsError(name_ + ":" + std::to_string(key.source().begin.line) + ": [" + name +
                                "]: expected a table, got " + typeName(node.type()));
        const auto& keys = known.at(name);
        for (const auto& [childKey, child] : *table) {
            const std::string childName(childKey.str());
            const std::string path = name + "." + childName;
            // Tested before the plain keys because a nested table is listed under its full path:
            // "sounds" inside assets is known as "assets.sounds". If the file gives it a plain
            // value instead, the nested call reports that a table was expected.
            if (known.contains(path)) {
                checkTable(path, childKey, child);
            } else if (!keys.contains(childName)) {
                const auto line = std::to_string(childKey.source().begin.line);
                if (child.is_table())
                    throw SettingsError(name_ + ":" + line + ": [" + path + "]: unknown table" +
                                        didYouMean(path, tableNames()));
                // Suggestions come from this table's keys only; a key that belongs to another
                // table is still unknown here.
                throw SettingsError(name_ + ":" + line + ": [" + name + "] " + childName + ": unknown key" +
                                    didYouMean(childName, keys));
            }
        }
    }

    static std::vector<std::string> tableNames() {
        std::vector<std::string> names;
        for (const auto& [name, keys] : layout().keys) names.push_back(name);
        return names;
    }

    Settings& settings_;
    // Must stay declared before name_: members are initialised in declaration order, and name_ is
    // made from file_ once the parameter has been moved into it.
    std::filesystem::path file_;
    std::string name_;
    FileRole role_;
    Origins& origins_;
    toml::table root_;
};

}  // namespace

// The reader holds references to settings and origins, so it is created, used and dropped within
// this one statement.
void applySettingsFile(Settings& settings, const std::filesystem::path& file, FileRole role, Origins& origins) {
    FileReader(settings, file, role, origins).read();
}

}  // namespace app
