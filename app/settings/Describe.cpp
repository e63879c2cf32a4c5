#include "app/settings/Settings.h"

#include "app/settings/SettingsFields.h"
#include "app/settings/Url.h"

#include <charconv>
#include <cstdio>

namespace app {
namespace {

using fields::Check;
using fields::Field;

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
std::string shown(const Field& field, const std::string& value) {
    if (field.secret()) return hidden(value);
    const bool address = field.check == Check::httpUrl || field.check == Check::wsUrl || field.check == Check::iceServers;
    return tomlString(address ? withoutCredentials(value) : value);
}

// The shortest text that reads back as the same number, always with a '.' or an exponent so
// that it stays a TOML float.
std::string number(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, error == std::errc() ? end : buffer);
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";  // "n": nan and inf
    return text;
}

struct Describer {
    std::string out;

    void table(const char* name) {
        if (!out.empty()) out += "\n";
        out += "[" + std::string(name) + "]\n";
    }
    void operator()(const Field& field, bool value) { line(field, value ? "true" : "false"); }
    void operator()(const Field& field, int value) { line(field, std::to_string(value)); }
    void operator()(const Field& field, double value) { line(field, number(value)); }
    void operator()(const Field& field, const std::string& value) { line(field, shown(field, value)); }
    void operator()(const Field& field, const std::vector<std::string>& values) {
        std::string list = "[";
        for (std::size_t i = 0; i < values.size(); ++i) list += (i ? ", " : "") + shown(field, values[i]);
        line(field, list + "]");
    }

    void line(const Field& field, const std::string& value) { out += std::string(field.key) + " = " + value + "\n"; }
};

}  // namespace

std::string Settings::describe() const {
    Describer describer;
    fields::visit(*this, describer);
    return describer.out;
}

}  // namespace app
