/*
 * Builds JSON envelopes by appending to a string. Text values other than a notification's id pass
 * through one escaping helper, which returns false on bytes that are not UTF-8; its callers turn
 * that into false or nullopt. A notification comes in two halves: a tail with what its receivers
 * share, then, for each list entry, a short head carrying the id, put before that tail. An RPC
 * answer is written in one go.
 */
#include "server/realtime/EnvelopeText.h"

#include "protocol/wire/JsonWriter.h"
#include "protocol/wire/Path.h"
#include "protocol/wire/WireError.h"

#include <algorithm>
#include <charconv>

namespace server::envelope {

namespace {

using QuorvexUtilities::ServerLink::wire::WireError;
using QuorvexUtilities::ServerLink::wire::detail::JsonWriter;
using QuorvexUtilities::ServerLink::wire::detail::Path;

struct Envelope {};

// A JSON string of `text`, appended to `out`, escaped as the protocol's writer does; false when
// the text is not UTF-8. Plain ASCII, nearly all there is, is copied a run at a time; anything
// else goes through the protocol's writer, which knows what well-formed UTF-8 is.
bool appendString(std::string& out, std::string_view text) {
    // One byte of 0x80 or more sends the whole text to the protocol's writer. The cast matters
    // where char is signed: such a byte would compare as negative there.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        try {
            JsonWriter writer;
            writer.string(text, Path::root(typeid(Envelope)));
            // Reached only once the writer has accepted the text, so a failure leaves `out`
            // unchanged.
            out += writer.take();
            return true;
        } catch (const WireError&) {
            return false;
        }
    }
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    // `run` is where the bytes not yet copied begin. For a"b the quote at index 1 copies a, moves
    // `run` to 2 and adds \"; the append after the loop brings b.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        if (code >= 0x20 && code != '"' && code != '\\') continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        if (code < 0x20) {
            out += "\\u00";
            out += hex[code >> 4];
            out += hex[code & 0x0F];
        } else {
            out += '\\';
            out += static_cast<char>(code);
        }
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
    return true;
}

void appendInteger(std::string& out, int value) {
    // The longest 32-bit value, -2147483648, takes 11 characters, so to_chars has room and its
    // error code needs no look.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

}  // namespace

bool appendNotificationTail(std::string& tail, std::string_view subject, std::string_view content, int code,
                            std::string_view createTime) {
    const std::size_t start = tail.size();
    // `tail` may already hold other notices, so a failure cuts back to `start` instead of clearing
    // it.
    const auto fail = [&] {
        tail.resize(start);
        return false;
    };
    tail += R"(,"subject":)";
    if (!appendString(tail, subject)) return fail();
    tail += R"(,"content":)";
    if (!appendString(tail, content)) return fail();
    tail += R"(,"code":)";
    appendInteger(tail, code);
    tail += R"(,"sender_id":"","create_time":)";
    if (!appendString(tail, createTime)) return fail();
    tail += R"(,"persistent":false})";
    return true;
}

std::optional<std::string> notificationTail(std::string_view subject, std::string_view content, int code,
                                            std::string_view createTime) {
    std::string tail;
    // An estimate only, the string still grows if it falls short. Content is JSON text whose
    // quotes each gain a backslash, hence the extra quarter: 400 bytes reserve 500.
    tail.reserve(subject.size() + content.size() * 5 / 4 + createTime.size() + 96);
    if (!appendNotificationTail(tail, subject, content, code, createTime)) return std::nullopt;
    return tail;
}

void appendNotification(std::string& list, std::string_view id, std::string_view tail) {
    if (!list.empty()) list += ',';
    list += R"({"id":")";
    list += id;
    list += '"';
    list += tail;
}

std::optional<std::string> rpcAnswer(const std::optional<std::string>& cid, std::string_view id, std::string_view payload) {
    std::string text;
    text.reserve(payload.size() * 5 / 4 + id.size() + 96);
    text += '{';
    if (cid) {
        text += R"("cid":)";
        if (!appendString(text, *cid)) return std::nullopt;
        text += ',';
    }
    text += R"("rpc":{"id":)";
    if (!appendString(text, id)) return std::nullopt;
    text += R"(,"payload":)";
    // The payload travels as an escaped JSON string, not as nested JSON, so the client parses it a
    // second time.
    if (!appendString(text, payload)) return std::nullopt;
    text += "}}";
    return text;
}

}  // namespace server::envelope
