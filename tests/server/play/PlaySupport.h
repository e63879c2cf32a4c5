#pragma once
// Players for end-to-end tests of the game: protocol clients with their socket open, game RPCs
// over the socket, waits for the notifications they cause, a simple way of playing one's turns,
// stacked decks written as "AS KS 9H TD", and the coins the server holds.

#include "server/testing/ProtocolClient.h"
#include "tests/server/ServerHarness.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace server::test {

using json = nlohmann::json;
using testing::ReceivedNotification;

// Game clocks twenty times faster: a turn lasts 1 s, a round starts 0.15 s after the players
// are ready, a bot thinks 0.05 to 0.1 s.
inline constexpr double kFastGame = 20;

// A server in this process with its game clocks `scale` times faster.
std::unique_ptr<ServerHarness> gameServer(double scale = kFastGame,
                                          const std::function<void(ServerOptions&)>& adjust = {});

struct RpcAnswer {
    int code = -1;        // 0 when done; -1 when no answer came
    std::string payload;  // when done
    std::string message;  // when refused
    [[nodiscard]] bool ok() const { return code == 0; }
    [[nodiscard]] json body() const { return json::parse(payload); }
};

class Player {
public:
    // Signs in with a new device and opens the socket.
    explicit Player(ServerHarness& server);
    // Signs in on the server at `port` (a server binary) and opens the socket.
    Player(std::uint16_t port, const std::string& serverKey);
    // The same with any client options (a local address of one's choosing, say).
    explicit Player(const ProtocolClient::Options& options);

    [[nodiscard]] const std::string& id() const { return client_->userId(); }
    ProtocolClient& client() { return *client_; }

    // An RPC over the socket.
    RpcAnswer call(const std::string& rpc, const json& payload = json::object());
    // The first notification not taken yet with this subject (and matching `where`), its
    // content parsed; nothing at the client's time-out.
    std::optional<json> waitFor(const std::string& subject, const std::function<bool(const json&)>& where = {});
    // Every notification received so far, taken.
    std::vector<std::pair<std::string, json>> takeAll();

    // find_room {"isPublic":false}: a private table of one's own; its lobby code.
    int openTable();
    // join_room by code; the lobby-players content.
    std::optional<json> join(int code);

    // The next "player-turn" of `who` with that action preset.
    std::optional<json> waitTurn(const Player& who, const std::string& preset);

    // Plays until "cards-showup" and returns its content: bets the least it may (withdraws when
    // it may not), challenges as master, declines as slave or master. Nothing at a time-out.
    // The subjects met on the way are in roundSubjects().
    std::optional<json> playRound();
    [[nodiscard]] const std::vector<std::string>& roundSubjects() const { return roundSubjects_; }

private:
    std::unique_ptr<ProtocolClient> client_;
    std::vector<std::string> roundSubjects_;
};

// Two players at one private table, with stacked hands, both ready. The table's opener sits in
// the first seat and deals the first round, so the other bets first: the duel's `first` is the
// opener, `second` the joiner. Returns once the round has started (the second's bet turn).
struct Duel {
    std::unique_ptr<ServerHarness> server;
    std::unique_ptr<Player> first;   // deals, bets last
    std::unique_ptr<Player> second;  // bets first
    int code = 0;
    std::int64_t startBalance = 0;   // of each of them
};
Duel startDuel(double scale, const std::string& secondHand, const std::string& firstHand);

// "AS KS 9H TD ..." (ranks 9 T J Q K A, suits H D C S) as the test_deck payload.
json deckPayload(const std::string& cards);

// The player's entry in a "cards-showup" or "lobby-players" list.
std::optional<json> entryOf(const json& players, const std::string& id);

struct Money {
    std::int64_t balances = 0;
    std::int64_t stakes = 0;
    std::int64_t total = 0;
};
// test_money through any signed-in player.
Money moneyOf(Player& asker);

// Every user's balance and the table stakes, read from the database file with SQLite.
std::map<std::string, std::int64_t> balancesInFile(const std::filesystem::path& database);
std::int64_t stakesInFile(const std::filesystem::path& database);

// A user's balance as the server holds it.
std::int64_t balanceOf(ServerHarness& server, const std::string& userId);

}  // namespace server::test
