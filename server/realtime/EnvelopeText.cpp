#include "server/realtime/EnvelopeText.h"

#include "protocol/wire/JsonWriter.h"
#include "protocol/wire/Path.h"
#include "protocol/wire/WireError.h"

namespace zembrik::server::envelope {

namespace {

using QuorvexUtilities::ServerLink::wire::WireError;
using QuorvexUtilities::ServerLink::wire::detail::JsonWriter;
using QuorvexUtilities::ServerLink::wire::detail::Path;

struct Envelope {};

// The protocol's own writer; text that is not UTF-8 makes it throw, and the caller falls back.
template <typename Write>
bool written(std::string& out, Write&& write) {
    try {
        JsonWriter writer;
        write(writer, Path::root(typeid(Envelope)));
        if (out.empty()) {
            out = writer.take();
        } else {
            out += writer.take();
        }
        return true;
    } catch (const WireError&) {
        return false;
    }
}

}  // namespace

std::optional<std::string> notificationTail(std::string_view subject, std::string_view content, int code,
                                            std::string_view createTime) {
    std::string tail;
    const bool plain = written(tail, [&](JsonWriter& w, const Path& path) {
        w.beginObject();
        w.key("subject");
        w.string(subject, path);
        w.key("content");
        w.string(content, path);
        w.key("code");
        w.integer(code);
        w.key("sender_id");
        w.string("", path);
        w.key("create_time");
        w.string(createTime, path);
        w.key("persistent");
        w.boolean(false);
        w.endObject();
    });
    if (!plain) return std::nullopt;
    tail[0] = ',';  // the id comes first, in front of it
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
    const bool plain = written(text, [&](JsonWriter& w, const Path& path) {
        w.beginObject();
        if (cid) {
            w.key("cid");
            w.string(*cid, path);
        }
        w.key("rpc");
        w.beginObject();
        w.key("id");
        w.string(id, path);
        w.key("payload");
        w.string(payload, path);
        w.endObject();
        w.endObject();
    });
    if (!plain) return std::nullopt;
    return text;
}

}  // namespace zembrik::server::envelope
