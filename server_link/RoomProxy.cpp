/*
 * Turns the player's room actions into backend requests, and the room notifications into a local
 * copy of the table. Asking to join raises a count of awaited tables; a later announcement spends
 * one of them before it may replace tableInfo. Joins and departures then edit the list that
 * players_ points at, and the event is raised after the change. That pointer leads either into
 * tableInfo or to initialPlayers_, so it has to be switched whenever tableInfo is filled or
 * emptied.
 */
#include "RoomProxy.h"

#include "server_link/NetworkManager.h"
#include "protocol/records/ProtocolNames.h"
#include "protocol/wire/Json.h"

#include <algorithm>

namespace QuorvexUtilities::ServerLink {

void RoomProxy::findRoom(bool isPublic) {
    // Counted before the request goes out, so a refusal arriving during the call would still find
    // its count to take off.
    awaitTable();
    network_.rpc(std::string(ServerRequest::FIND_ROOM), nullptr, refusedThen(nullptr), wire::toJson(FindRoomParam{isPublic}));
}

void RoomProxy::joinWithCode(const std::string& code, std::function<void(const std::string&)> success,
                             std::function<void()> failure) {
    awaitTable();
    network_.rpc(std::string(ServerRequest::JOIN_ROOM), std::move(success), refusedThen(std::move(failure)),
                 wire::toJson(JoinRoomParam{code}));
}

void RoomProxy::awaitTable() { ++tablesAwaited_; }

std::function<void()> RoomProxy::refusedThen(std::function<void()> failure) {
    return [this, failure = std::move(failure)] {
        // leaveLobby may have set the count to 0 while the join was pending; a late refusal then
        // leaves it at 0 instead of taking it to -1, which the zero test in tableInfoReceived
        // would miss.
        if (tablesAwaited_ > 0) --tablesAwaited_;
        if (failure) failure();
    };
}

void RoomProxy::report(const std::string& playerId, std::function<void()> sent,
                       std::function<void(const ApiError&)> refused) {
    network_.rpcWithRefusal(
        std::string(ServerRequest::REPORT), [sent = std::move(sent)](const std::string&) { if (sent) sent(); },
        std::move(refused), wire::toJson(ReportParam{playerId, ""}));
}

// A join answered but whose table never came must not let a later table in.
void RoomProxy::leaveLobby() {
    tablesAwaited_ = 0;
    network_.rpc(std::string(ServerRequest::LEAVE_LOBBY), nullptr, nullptr, "{}");
    forgetTable();
}

void RoomProxy::forgetTable() {
    // With no table held, leftTable_ keeps its earlier code, so leaving twice does not lose it.
    if (!tableInfo) return;
    leftTable_ = tableInfo->lobby_code;
    initialPlayers_.clear();
    // Moved to the emptied fallback list before the reset below destroys the list it pointed at.
    players_ = &initialPlayers_;
    tableInfo.reset();
}

void RoomProxy::setChatMode(bool state) {
    network_.rpc(std::string(ServerRequest::SET_CHAT_MODE), nullptr, nullptr, wire::toJson(SetChatModeParam{state}));
}

void RoomProxy::addBot() {
    network_.rpc(std::string(ServerRequest::ADD_BOTS), nullptr, nullptr, wire::toJson(addBotsParam{1}));
}

TableInfo RoomProxy::parseRoomInfo(const std::string& c) { return wire::fromJson<TableInfo>(c); }
RoomPlayer RoomProxy::parsePlayer(const std::string& c) { return wire::fromJson<RoomPlayersResponse>(c).player; }
std::string RoomProxy::parsePlayerLeft(const std::string& c) { return wire::fromJson<PlayerLeftResponse>(c).id; }
ChatModeResponse RoomProxy::parseChatModeChange(const std::string& c) { return wire::fromJson<ChatModeResponse>(c); }

std::string RoomProxy::refusalOf(const TableInfo& table) {
    if (!isTableCode(table.lobby_code)) return "its code " + std::to_string(table.lobby_code) + " is not a table's";
    // Seats run from 0 to 5, so a single player on seat 6 refuses the whole table.
    for (const RoomPlayer& p : table.list_players)
        if (!isSeat(p.seat)) return "player " + p.id + " is on seat " + std::to_string(p.seat) + ", not one of the table's";
    return {};
}

void RoomProxy::tableInfoReceived(const std::string& content) {
    TableInfo table = parseRoomInfo(content);
    auto& log = network_.engine().log();
    const std::string code = std::to_string(table.lobby_code);
    if (tablesAwaited_ == 0) {
        log.warning("RoomProxy: table " + code + " came with no join asked for; it is ignored");
        return;
    }
    // Spent before the check, so a refused table uses up its join as well: a count of 1 drops to
    // 0, and the next announcement is ignored. The table held until then stays.
    --tablesAwaited_;
    if (const std::string why = refusalOf(table); !why.empty()) {
        log.error("RoomProxy: the table announced is refused: " + why);
        return;
    }
    tableInfo = std::move(table);
    // Taken after the move, because the local table's list ends with this call.
    players_ = &tableInfo->list_players;
    leftTable_.reset();
    onTableInfoReceived.raise(*tableInfo);
}

void RoomProxy::playerJoinedReceived(const std::string& content) {
    const RoomPlayer joined = parsePlayer(content);
    if (!isSeat(joined.seat)) {
        network_.engine().log().error("RoomProxy: player " + joined.id + " joined on seat " + std::to_string(joined.seat) +
                                      ", not one of the table's; it is ignored");
        return;
    }
    players_->push_back(joined);
    onPlayerJoinedReceived.raise(joined);
}

void RoomProxy::playerLeftReceived(const std::string& content) {
    const std::string id = parsePlayerLeft(content);
    auto it = std::find_if(players_->begin(), players_->end(), [&](const RoomPlayer& p) { return p.id == id; });
    if (it == players_->end()) return;
    // Copied first, since erase invalidates the iterator and subscribers get the whole player, not
    // only the id.
    const RoomPlayer left = *it;
    players_->erase(it);
    onPlayerLeftReceived.raise(left);
}

void RoomProxy::chatModeChangeReceived(const std::string& content) {
    onChatModeChangeReceived.raise(parseChatModeChange(content));
}

}  // namespace QuorvexUtilities::ServerLink
