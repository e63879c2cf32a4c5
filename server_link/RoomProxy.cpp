#include "RoomProxy.h"

#include "server_link/NetworkManager.h"
#include "protocol/records/ProtocolNames.h"
#include "protocol/wire/Json.h"

#include <algorithm>

namespace QuorvexUtilities::ServerLink {

void RoomProxy::findRoom(bool isPublic) {
    network_.rpc(std::string(ServerRequest::FIND_ROOM), nullptr, nullptr, wire::toJson(FindRoomParam{isPublic}));
}

void RoomProxy::joinWithCode(const std::string& code, std::function<void(const std::string&)> success,
                             std::function<void()> failure) {
    network_.rpc(std::string(ServerRequest::JOIN_ROOM), std::move(success), std::move(failure),
                 wire::toJson(JoinRoomParam{code}));
}

void RoomProxy::report(const std::string& playerId) {
    network_.rpc(std::string(ServerRequest::REPORT), nullptr, nullptr, wire::toJson(ReportParam{playerId, ""}));
}

void RoomProxy::leaveLobby() {
    network_.rpc(std::string(ServerRequest::LEAVE_LOBBY), nullptr, nullptr, "{}");
    forgetTable();
}

void RoomProxy::forgetTable() {
    if (!tableInfo) return;
    leftTable_ = tableInfo->lobby_code;
    initialPlayers_.clear();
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

void RoomProxy::tableInfoReceived(const std::string& content) {
    tableInfo = parseRoomInfo(content);
    players_ = &tableInfo->list_players;
    leftTable_.reset();
    onTableInfoReceived.raise(*tableInfo);
}

void RoomProxy::playerJoinedReceived(const std::string& content) {
    const RoomPlayer joined = parsePlayer(content);
    players_->push_back(joined);
    onPlayerJoinedReceived.raise(joined);
}

void RoomProxy::playerLeftReceived(const std::string& content) {
    const std::string id = parsePlayerLeft(content);
    auto it = std::find_if(players_->begin(), players_->end(), [&](const RoomPlayer& p) { return p.id == id; });
    if (it == players_->end()) return;
    const RoomPlayer left = *it;
    players_->erase(it);
    onPlayerLeftReceived.raise(left);
}

void RoomProxy::chatModeChangeReceived(const std::string& content) {
    onChatModeChangeReceived.raise(parseChatModeChange(content));
}

}  // namespace QuorvexUtilities::ServerLink
