#pragma once
// The tables (the backend's lobbies): finding, joining and leaving one, the camera picture's
// chat mode, bots and reports; keeps the client's copy of the current table and its players.

#include "engine/Event.h"
#include "protocol/records/RoomRecords.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class NetworkManager;

namespace QuorvexUtilities::ServerLink {

class ApiError;

class RoomProxy {
public:
    explicit RoomProxy(NetworkManager& network) : network_(network) {}
    RoomProxy(const RoomProxy&) = delete;
    RoomProxy& operator=(const RoomProxy&) = delete;

    // The table of the last "lobby-players" while the player sits at it: absent until the first,
    // and again once the player has left it, so that nothing invites to a table left behind.
    std::optional<TableInfo> tableInfo;
    // The code of the table the player last left, until the next "lobby-players": a profile the
    // backend served before it took the leave still names that table.
    [[nodiscard]] std::optional<int> leftTable() const { return leftTable_; }
    // The players at the current table: after "lobby-players" the very list of
    // tableInfo->list_players, so joins and departures change both.
    std::vector<RoomPlayer>& players() { return *players_; }
    [[nodiscard]] const std::vector<RoomPlayer>& players() const { return *players_; }

    engine::Event<const TableInfo&> onTableInfoReceived;
    engine::Event<const RoomPlayer&> onPlayerJoinedReceived;
    engine::Event<const RoomPlayer&> onPlayerLeftReceived;
    engine::Event<const ChatModeResponse&> onChatModeChangeReceived;

    // Every way to a table (these two, and an invitation accepted) awaits its "lobby-players":
    // a table that no join asked for is logged and ignored, and changes nothing.
    void findRoom(bool isPublic);
    void joinWithCode(const std::string& code, std::function<void(const std::string&)> success = nullptr,
                      std::function<void()> failure = nullptr);
    // For a join sent another way (an invitation accepted): its table is awaited, and the join's
    // failure callback wrapped by refusedThen stops awaiting it, since a refused join brings none.
    void awaitTable();
    [[nodiscard]] std::function<void()> refusedThen(std::function<void()> failure);
    [[nodiscard]] int tablesAwaited() const { return tablesAwaited_; }

    // A table's code is positive; a seat is one of the table's six.
    static constexpr int SEATS = 6;
    [[nodiscard]] static bool isTableCode(std::int32_t code) { return code > 0; }
    [[nodiscard]] static bool isSeat(std::int32_t seat) { return seat >= 0 && seat < SEATS; }

    // `sent` once the backend has stored the report; `refused` with the backend's reason otherwise.
    void report(const std::string& playerId, std::function<void()> sent = nullptr,
                std::function<void(const ApiError&)> refused = nullptr);
    // Tells the backend, and forgets the table at once.
    void leaveLobby();
    // The player no longer sits at the current table (the backend has no seat for the player).
    void forgetTable();
    void setChatMode(bool state);
    void addBot();

    // A table no join asked for, or with a code or seat out of range, is logged and ignored.
    void tableInfoReceived(const std::string& content);
    // A player on a seat out of range is logged and ignored.
    void playerJoinedReceived(const std::string& content);
    // A departure whose id matches nobody changes nothing and raises nothing.
    void playerLeftReceived(const std::string& content);
    void chatModeChangeReceived(const std::string& content);

    static TableInfo parseRoomInfo(const std::string& content);
    static RoomPlayer parsePlayer(const std::string& content);
    static std::string parsePlayerLeft(const std::string& content);
    static ChatModeResponse parseChatModeChange(const std::string& content);

private:
    // Why a table cannot be taken, or empty.
    static std::string refusalOf(const TableInfo& table);

    NetworkManager& network_;
    int tablesAwaited_ = 0;  // joins sent whose table has not come and that were not refused
    std::vector<RoomPlayer> initialPlayers_;
    std::vector<RoomPlayer>* players_ = &initialPlayers_;
    std::optional<int> leftTable_;
};

}  // namespace QuorvexUtilities::ServerLink
