/*
 * Turns an RPC id and its payload text into one call on Tables. handleGameRpc finds the row for
 * the id, the row's play reads the payload through parse, and the rule runs only when that gave a
 * record. The caller gets back the outcome from Tables, a refusal for a payload that does not fit,
 * or nullopt for an id with no row. The rows are built on first use and shared by every later
 * call.
 */
#include "server/game/GameRpc.h"

#include "protocol/records/GameRecords.h"
#include "protocol/records/ProtocolNames.h"
#include "protocol/records/RoomRecords.h"
#include "protocol/wire/FromJson.h"
#include "protocol/wire/WireError.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace server::game {

namespace sl = QuorvexUtilities::ServerLink;
using rpc = sl::ServerRequest;

namespace {

// The payload of an RPC that reads none: whatever comes is ignored, the turn decides.
struct NoPayload {};

template <class Record>
std::optional<Record> parse(std::string_view payload) {
    // Decided at compile time: for NoPayload the text is not even looked at, so an empty or
    // malformed payload still reaches the rule.
    if constexpr (std::is_same_v<Record, NoPayload>) {
        return NoPayload{};
    } else {
        // Only WireError is turned into "does not fit"; an exception of another type passes
        // through play to whoever called it.
        try {
            return sl::wire::fromJson<Record>(payload);
        } catch (const sl::wire::WireError&) {
            return std::nullopt;
        }
    }
}

// "answer" carries either {"accept":b} or {"counter_offer":n}; which one is told by the key, so
// the keys are looked at before the record is read.
struct AnswerPayload {
    // Answer is filled as {accept, counter offer}: a counter offer is stored with accept false, a
    // plain yes or no with nullopt as the offer.
    Answer answer;
};

// This specialization has to stand before makeTable, whose row<AnswerPayload> would otherwise
// instantiate the general template first.
template <>
std::optional<AnswerPayload> parse<AnswerPayload>(std::string_view payload) {
    // With false as the third argument broken JSON gives a discarded value instead of an
    // exception. The object check comes before the key look-ups below, which need an object.
    const nlohmann::json json = nlohmann::json::parse(payload, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    // contains is asked first because operator[] on a const json must not be given a missing key.
    // A key whose value is null counts as absent.
    const bool hasCounter = json.contains("counter_offer") && !json["counter_offer"].is_null();
    const bool hasAccept = json.contains("accept") && !json["accept"].is_null();
    // Equal flags mean both keys or neither. {"accept":true,"counter_offer":200} is refused as
    // ambiguous and {} as empty, so exactly one key is left from here on.
    if (hasCounter == hasAccept) return std::nullopt;
    if (hasCounter) {
        const auto record = parse<sl::MakeCounterOfferParam>(payload);
        if (!record) return std::nullopt;
        return AnswerPayload{Answer{false, record->counter_offer}};
    }
    const auto record = parse<sl::RespondToOfferParam>(payload);
    if (!record) return std::nullopt;
    return AnswerPayload{Answer{record->accept, std::nullopt}};
}

// One row: the payload is read as `Record` before `play` sees it; `shape` words the refusal.
template <class Record, class Rule>
GameRpc row(std::string_view id, std::string shape, Rule play, bool seats = false) {
    // The closure keeps its own copy of the shape text, but id stays a string_view in both the row
    // and the closure, so the characters behind it must outlive the table.
    return {id, seats,
            [id, shape = std::move(shape), play](Tables& tables, GameTime now, const PlayerInfo& caller,
                                                 std::string_view payload) {
                // The payload is read before any rule runs, so a refusal here leaves the tables
                // untouched.
                const auto record = parse<Record>(payload);
                if (!record) {
                    return Outcome::refused(Refusal::InvalidArgument,
                                            "the payload of \"" + std::string(id) + "\" must be " + shape);
                }
                return play(tables, now, caller, *record);
            }};
}

std::vector<GameRpc> makeTable() {
    // Used only to word the refusal for BET: the row does not check the action against these two
    // words, it hands p.action on to Tables::bet as it was read.
    const std::string actions = "\"" + std::string(sl::ServerVariable::BET) + "\"|\"" +
                                std::string(sl::ServerVariable::WITHDDRAW) + "\"";
    std::vector<GameRpc> rows;
    // The last argument sets seats. It is true for the two rows that pass the whole caller on; the
    // others pass caller.id, so a new row that needs the profile must set it too.
    rows.push_back(row<sl::FindRoomParam>(rpc::FIND_ROOM, "{\"isPublic\":<bool>}",
        [](Tables& t, GameTime now, const PlayerInfo& caller, const sl::FindRoomParam& p) {
            return t.findRoom(now, caller, p.isPublic);
        }, true));
    rows.push_back(row<sl::JoinRoomParam>(rpc::JOIN_ROOM, "{\"code\":\"<digits>\"}",
        [](Tables& t, GameTime now, const PlayerInfo& caller, const sl::JoinRoomParam& p) {
            return t.joinRoom(now, caller, p.code);
        }, true));
    rows.push_back(row<NoPayload>(rpc::LEAVE_LOBBY, "{}",
        [](Tables& t, GameTime now, const PlayerInfo& caller, NoPayload) { return t.leaveTable(now, caller.id); }));
    rows.push_back(row<sl::addBotsParam>(rpc::ADD_BOTS, "{\"count\":<int>}",
        [](Tables& t, GameTime now, const PlayerInfo& caller, const sl::addBotsParam& p) {
            return t.addBots(now, caller.id, p.count);
        }));
    rows.push_back(row<sl::SetChatModeParam>(rpc::SET_CHAT_MODE, "{\"mode\":<bool>}",
        [](Tables& t, GameTime now, const PlayerInfo& caller, const sl::SetChatModeParam& p) {
            return t.setChatMode(now, caller.id, p.mode);
        }));
    rows.push_back(row<NoPayload>(rpc::READY, "{}",
        [](Tables& t, GameTime now, const PlayerInfo& caller, NoPayload) { return t.ready(now, caller.id); }));
    rows.push_back(row<sl::ActionParam>(rpc::BET, "{\"action\":" + actions + ",\"bet\":<int>}",
        [](Tables& t, GameTime now, const PlayerInfo& caller, const sl::ActionParam& p) {
            return t.bet(now, caller.id, p.action, p.bet);
        }));
    rows.push_back(row<sl::OfferParam>(rpc::OFFER, "{\"offer\":<int>}",
        [](Tables& t, GameTime now, const PlayerInfo& caller, const sl::OfferParam& p) {
            return t.offer(now, caller.id, p.offer);
        }));
    rows.push_back(row<NoPayload>(rpc::CHALLENGE, "{}",
        [](Tables& t, GameTime now, const PlayerInfo& caller, NoPayload) { return t.challenge(now, caller.id); }));
    rows.push_back(row<AnswerPayload>(rpc::ANSWER, "{\"accept\":<bool>} or {\"counter_offer\":<int>}",
        [](Tables& t, GameTime now, const PlayerInfo& caller, const AnswerPayload& p) {
            return t.answer(now, caller.id, p.answer);
        }));
    return rows;
}

}  // namespace

const std::vector<GameRpc>& gameRpcs() {
    // A function-local static is initialized once even when several threads arrive together.
    // Nothing changes the vector afterwards, so pointers to its rows stay valid.
    static const std::vector<GameRpc> rows = makeTable();
    return rows;
}

const GameRpc* findGameRpc(std::string_view rpcId) {
    const auto& rows = gameRpcs();
    // A linear search that compares the id exactly, including case. Were an id listed twice, the
    // first row would win.
    const auto found = std::find_if(rows.begin(), rows.end(), [rpcId](const GameRpc& r) { return r.id == rpcId; });
    return found == rows.end() ? nullptr : &*found;
}

std::optional<Outcome> handleGameRpc(Tables& tables, GameTime now, const PlayerInfo& caller, std::string_view rpcId,
                                     std::string_view payload) {
    const GameRpc* found = findGameRpc(rpcId);
    // nullopt is not a refusal: it lets the caller tell an id that belongs elsewhere from a game
    // RPC that was turned down.
    if (found == nullptr) return std::nullopt;
    return found->play(tables, now, caller, payload);
}

}  // namespace server::game
