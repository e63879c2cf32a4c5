#include "server/game/GameRpc.h"

#include "protocol/records/GameRecords.h"
#include "protocol/records/RoomRecords.h"
#include "protocol/wire/FromJson.h"
#include "protocol/wire/WireError.h"

#include <nlohmann/json.hpp>

namespace server::game {

namespace sl = QuorvexUtilities::ServerLink;

namespace {

template <class Record>
std::optional<Record> parse(std::string_view payload) {
    try {
        return sl::wire::fromJson<Record>(payload);
    } catch (const sl::wire::WireError&) {
        return std::nullopt;
    }
}

Outcome badPayload(std::string_view rpcId, std::string_view what) {
    return Outcome::refused(Refusal::InvalidArgument,
                            "the payload of \"" + std::string(rpcId) + "\" must be " + std::string(what));
}

// "answer" carries either {"accept":b} or {"counter_offer":n}; which one is told by the key, so
// the keys are looked at before the record is read.
std::optional<Answer> parseAnswer(std::string_view payload) {
    const nlohmann::json json = nlohmann::json::parse(payload, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    const bool hasCounter = json.contains("counter_offer") && !json["counter_offer"].is_null();
    const bool hasAccept = json.contains("accept") && !json["accept"].is_null();
    if (hasCounter == hasAccept) return std::nullopt;
    if (hasCounter) {
        const auto record = parse<sl::MakeCounterOfferParam>(payload);
        if (!record) return std::nullopt;
        return Answer{false, record->counter_offer};
    }
    const auto record = parse<sl::RespondToOfferParam>(payload);
    if (!record) return std::nullopt;
    return Answer{record->accept, std::nullopt};
}

}  // namespace

const std::vector<std::string_view>& gameRpcIds() {
    static const std::vector<std::string_view> ids = {"find_room", "join_room", "left_table", "add_bots",
                                                      "set_chat_mode", "ready", "bet", "offer", "challenge",
                                                      "answer"};
    return ids;
}

std::optional<Outcome> handleGameRpc(Tables& tables, GameTime now, const PlayerInfo& caller, std::string_view rpcId,
                                     std::string_view payload) {
    const std::string_view user = caller.id;
    if (rpcId == "find_room") {
        const auto record = parse<sl::FindRoomParam>(payload);
        if (!record) return badPayload(rpcId, "{\"isPublic\":<bool>}");
        return tables.findRoom(now, caller, record->isPublic);
    }
    if (rpcId == "join_room") {
        const auto record = parse<sl::JoinRoomParam>(payload);
        if (!record) return badPayload(rpcId, "{\"code\":\"<digits>\"}");
        return tables.joinRoom(now, caller, record->code);
    }
    if (rpcId == "left_table") return tables.leaveTable(now, user);
    if (rpcId == "ready") return tables.ready(now, user);
    if (rpcId == "challenge") return tables.challenge(now, user);
    if (rpcId == "add_bots") {
        const auto record = parse<sl::addBotsParam>(payload);
        if (!record) return badPayload(rpcId, "{\"count\":<int>}");
        return tables.addBots(now, user, record->count);
    }
    if (rpcId == "set_chat_mode") {
        const auto record = parse<sl::SetChatModeParam>(payload);
        if (!record) return badPayload(rpcId, "{\"mode\":<bool>}");
        return tables.setChatMode(now, user, record->mode);
    }
    if (rpcId == "bet") {
        const auto record = parse<sl::ActionParam>(payload);
        if (!record) return badPayload(rpcId, "{\"action\":\"bet\"|\"withdraw\",\"bet\":<int>}");
        return tables.bet(now, user, record->action, record->bet);
    }
    if (rpcId == "offer") {
        const auto record = parse<sl::OfferParam>(payload);
        if (!record) return badPayload(rpcId, "{\"offer\":<int>}");
        return tables.offer(now, user, record->offer);
    }
    if (rpcId == "answer") {
        const auto answer = parseAnswer(payload);
        if (!answer) return badPayload(rpcId, "{\"accept\":<bool>} or {\"counter_offer\":<int>}");
        return tables.answer(now, user, *answer);
    }
    return std::nullopt;
}

}  // namespace server::game
