#pragma once
// Builds compact JSON text token by token: no white space, commas placed by the writer.

#include "protocol/wire/Path.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace QuorvexUtilities::ServerLink::wire::detail {

class JsonWriter {
public:
    void beginObject();
    void key(std::string_view name);
    void endObject();
    void beginArray();
    void endArray();

    void integer(std::int32_t value);
    // The shortest text that reads back as the same float. NaN and infinities fail at `path`:
    // JSON has no way to write them.
    void number(float value, const Path& path);
    void boolean(bool value);
    // Quotes, backslash and control characters escaped; UTF-8 passes through unchanged, and
    // text that is not valid UTF-8 fails at `path` (no reader would accept it).
    void string(std::string_view value, const Path& path);

    [[nodiscard]] std::string take() { return std::move(text_); }

private:
    void separate();
    void quoted(std::string_view value);

    std::string text_;
    bool afterValue_ = false;  // the next value or key needs a comma first
};

}  // namespace QuorvexUtilities::ServerLink::wire::detail
