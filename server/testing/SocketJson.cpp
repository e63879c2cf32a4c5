/*
 * Turns raw socket text and HTTP bodies into plain structs, and builds the frames a test client
 * sends. Parsing runs with exceptions off: text that is not JSON becomes a discarded value, which
 * fails the is_object() tests and so takes the fallback path. A socket frame enters through
 * readSocketFrame, which either collects its notifications or passes the envelope on to
 * readAnswer. The functions share no state.
 */
#include "server/testing/SocketJson.h"

#include "protocol/encoding/Base64.h"

#include <nlohmann/json.hpp>

namespace server::testing {

namespace {

using json = nlohmann::json;

// The checks are independent, so one envelope can set several flags. value() gives its default
// only for a missing key; a key holding another type throws.
SocketAnswer readAnswer(const std::string& raw, const json& envelope) {
    SocketAnswer answer;
    answer.raw = raw;
    if (const auto cid = envelope.find("cid"); cid != envelope.end() && cid->is_string()) answer.cid = cid->get<std::string>();
    if (const auto rpc = envelope.find("rpc"); rpc != envelope.end() && rpc->is_object()) {
        answer.isRpc = true;
        answer.rpcId = rpc->value("id", "");
        answer.payload = rpc->value("payload", "");
    }
    if (envelope.contains("pong")) answer.isPong = true;
    if (const auto error = envelope.find("error"); error != envelope.end() && error->is_object()) {
        answer.isError = true;
        answer.errorCode = error->value("code", 0);
        answer.errorMessage = error->value("message", "");
    }
    return answer;
}

}  // namespace

SocketFrame readSocketFrame(const std::string& raw) {
    SocketFrame frame;
    const auto envelope = json::parse(raw, nullptr, false);
    // Notifications win: a cid, rpc or error in the same envelope is not read, and frame.answer
    // stays empty.
    if (envelope.is_object() && envelope.contains("notifications")) {
        const auto& list = envelope["notifications"].value("notifications", json::array());
        for (const auto& n : list) {
            if (!n.is_object()) continue;
            frame.notifications.push_back({n.value("id", ""), n.value("subject", ""), n.value("content", ""),
                                           n.value("code", 0), n.value("sender_id", ""), n.value("create_time", ""),
                                           n.value("persistent", false)});
        }
    } else if (envelope.is_object()) {
        frame.answer = readAnswer(raw, envelope);
    } else {
        frame.answer.emplace().raw = raw;
    }
    return frame;
}

std::optional<Session> readSession(const std::string& body) {
    const auto parsed = json::parse(body, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("token")) return std::nullopt;
    Session session;
    session.token = parsed.value("token", "");
    session.created = parsed.value("created", false);
    const auto& token = session.token;
    // The claims lie between the first two dots: in "aa.bb.cc" the dots are at 2 and 5, so
    // substr(3, 2) takes "bb". With fewer dots the session still goes back, without user id and
    // name.
    const auto firstDot = token.find('.');
    const auto secondDot = token.find('.', firstDot + 1);
    if (firstDot != std::string::npos && secondDot != std::string::npos) {
        using QuorvexUtilities::ServerLink::encoding::base64UrlDecode;
        const auto claims = json::parse(base64UrlDecode(token.substr(firstDot + 1, secondDot - firstDot - 1)).value_or(""), nullptr, false);
        if (claims.is_object()) {
            session.userId = claims.value("uid", "");
            session.username = claims.value("usn", "");
        }
    }
    return session;
}

std::string rpcFrame(const std::string& cid, const std::string& id, const std::string& payload) {
    // The payload goes in as a JSON string, not as nested JSON: {"a":1} is sent with its quotes
    // escaped.
    return json{{"cid", cid}, {"rpc", {{"id", id}, {"payload", payload}}}}.dump();
}

std::string pingFrame(const std::string& cid) { return json{{"cid", cid}, {"ping", json::object()}}.dump(); }

int HttpReply::errorCode() const {
    const auto parsed = json::parse(body, nullptr, false);
    if (!parsed.is_object()) return -1;
    const auto code = parsed.find("code");
    // -1 also covers an object whose code is missing or not an integer.
    return code != parsed.end() && code->is_number_integer() ? code->get<int>() : -1;
}

}  // namespace server::testing
