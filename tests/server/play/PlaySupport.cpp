/*
 * Turns a signed-in client with an open socket into a scripted player, and gives tests ways to set
 * up a duel and count coins. A Player is usable once its constructor returns. After that, call()
 * sends an RPC and waitFor() picks out the notification it caused, and openTable, join, waitTurn
 * and playRound are built on those two or on the same client. Coins can be read in three ways:
 * through the test_money RPC, from the server's own loop, or straight from the database. Set-up
 * failures throw std::runtime_error, while an awaited notification that never comes gives an empty
 * optional.
 */
#include "tests/server/play/PlaySupport.h"

#include "server/accounts/Accounts.h"

#include "server/store/Database.h"
#include "server/store/StoreTarget.h"

#include <sqlite3.h>

#include <optional>

#include <sstream>
#include <stdexcept>

namespace server::test {

namespace {

// Takes the client, authenticates it with a fresh device id and hands it back only when the socket
// is up, so each Player starts as a user of its own. The steps depend on each other: sign in,
// connect, then ping.
std::unique_ptr<ProtocolClient> socketClient(std::unique_ptr<ProtocolClient> client) {
    const auto reply = client->authenticate(ServerHarness::newDeviceId());
    if (!reply.ok()) throw std::runtime_error("authentication failed: " + reply.body);
    if (client->connectSocket().status != 101) throw std::runtime_error("the socket was refused");
    // The 101 comes before the game loop has seen the socket; a ping over it comes after, so
    // another player's RPC that reaches this one finds it online.
    if (!client->ping()) throw std::runtime_error("the socket answered no ping");
    return client;
}

// One column of one row of a query, or every row as id -> number.
class ReadOnlyFile {
public:
    // The path may really be a Postgres connection string. In that case server_ is filled and db_
    // stays null, otherwise it is the other way round, and rows() chooses its branch by server_.
    explicit ReadOnlyFile(const std::filesystem::path& path) {
        if (postgresConnectionString(path.string())) {
            server_.emplace(path);  // a server: reading beside the backend takes nothing from it
            return;
        }
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            // A failed open can still leave a handle to release, and the destructor does not run
            // for an object whose constructor throws.
            sqlite3_close(db_);
            throw std::runtime_error("cannot open " + path.string());
        }
    }
    // In the Postgres case db_ is null, which sqlite3_close accepts as a no-op.
    ~ReadOnlyFile() { sqlite3_close(db_); }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Expects a query whose column 0 is text and column 1 an integer. Rows with the same key are
    // added up, not overwritten: ("a", 5) and ("a", 7) give a = 12.
    std::map<std::string, std::int64_t> rows(const char* sql) {
        std::map<std::string, std::int64_t> result;
        if (server_) {
            Statement query = server_->prepare(sql);
            while (query.step()) result[query.text(0)] += query.int64(1);
            return result;
        }
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string("query failed: ") + sqlite3_errmsg(db_));
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(stmt, 0);
            // SQLite returns a null pointer for an SQL NULL, so such a row is counted under the
            // empty key.
            result[text ? reinterpret_cast<const char*>(text) : ""] += sqlite3_column_int64(stmt, 1);
        }
        sqlite3_finalize(stmt);
        return result;
    }

private:
    sqlite3* db_ = nullptr;
    std::optional<Database> server_;
};

}  // namespace

std::unique_ptr<ServerHarness> gameServer(double scale, const std::function<void(ServerOptions&)>& adjust) {
    // The scale is set before adjust runs, so adjust can override it along with the other options.
    // Both are captured by value, so the callback does not depend on this function's arguments
    // staying alive.
    return std::make_unique<ServerHarness>([scale, adjust](ServerOptions& options) {
        options.timeScale = scale;
        if (adjust) adjust(options);
    });
}

Player::Player(ServerHarness& server) : client_(socketClient(server.client())) {}

Player::Player(std::uint16_t port, const std::string& serverKey) {
    ProtocolClient::Options options;
    options.port = port;
    options.serverKey = serverKey;
    client_ = socketClient(std::make_unique<ProtocolClient>(options));
}

Player::Player(const ProtocolClient::Options& options) : client_(socketClient(std::make_unique<ProtocolClient>(options))) {}

RpcAnswer Player::call(const std::string& rpc, const json& payload) {
    RpcAnswer answer;
    const auto reply = client_->socketRpc(rpc, payload.dump());
    // No reply leaves the default code of -1, which ok() treats as a failure and which differs
    // from a refusal by the server.
    if (!reply) return answer;
    if (reply->isError) {
        answer.code = reply->errorCode;
        answer.message = reply->errorMessage;
    } else {
        answer.code = 0;
        answer.payload = reply->payload;
    }
    return answer;
}

std::optional<json> Player::waitFor(const std::string& subject, const std::function<bool(const json&)>& where) {
    const auto found = client_->waitForNotification([&](const ReceivedNotification& n) {
        if (n.subject != subject) return false;
        if (!where) return true;
        // Parsed without exceptions, so malformed content just fails to match and the wait goes
        // on.
        const auto content = json::parse(n.content, nullptr, false);
        return !content.is_discarded() && where(content);
    });
    if (!found) return std::nullopt;
    return json::parse(found->content);
}

std::vector<std::pair<std::string, json>> Player::takeAll() {
    std::vector<std::pair<std::string, json>> all;
    // Malformed content is kept as a discarded json value, so the subject is still reported.
    for (const auto& n : client_->takeNotifications()) all.emplace_back(n.subject, json::parse(n.content, nullptr, false));
    return all;
}

int Player::openTable() {
    const auto answer = call("find_room", {{"isPublic", false}});
    if (!answer.ok()) throw std::runtime_error("find_room refused: " + answer.message);
    const auto table = waitFor("lobby-players");
    if (!table) throw std::runtime_error("no lobby-players after find_room");
    return (*table)["lobby_code"].get<int>();
}

std::optional<json> Player::join(int code) {
    if (!call("join_room", {{"code", std::to_string(code)}}).ok()) return std::nullopt;
    // Matching on the code skips a lobby-players notification left over from another table.
    return waitFor("lobby-players", [code](const json& table) { return table["lobby_code"] == code; });
}

std::optional<json> Player::waitTurn(const Player& who, const std::string& preset) {
    const std::string whoId = who.id();
    return waitFor("player-turn", [&](const json& turn) {
        return turn.value("player_id", "") == whoId && turn.value("action_preset", "") == preset;
    });
}

// Acts on notifications strictly in the order they come, taking each one whatever its subject.
// Those received before the call and not yet taken are played through as well. The subject list is
// cleared first, so it covers just this call.
std::optional<json> Player::playRound() {
    double highestBet = 0;
    roundSubjects_.clear();
    while (true) {
        const auto next = client_->waitForNotification([](const ReceivedNotification&) { return true; });
        if (!next) return std::nullopt;
        roundSubjects_.push_back(next->subject);
        const auto content = json::parse(next->content, nullptr, false);
        if (next->subject == "cards-showup") return content;
        if (next->subject == "round-started") highestBet = 0;
        if (next->subject == "player-bet-action") highestBet = std::max(highestBet, content.value("bet", 0.0));
        if (next->subject != "player-turn" || content.value("player_id", "") != id()) continue;
        const std::string preset = content.value("action_preset", "");
        if (preset == "bet") {
            // With no bet yet this is max(500, 0 + 500) = 500; after a bet of 1000 it is 1500. If
            // the server refuses the amount, the player withdraws so that the round can go on.
            const auto least = static_cast<int>(std::max(500.0, highestBet + 500));
            if (!call("bet", {{"action", "bet"}, {"bet", least}}).ok()) call("bet", {{"action", "withdraw"}, {"bet", 0}});
        } else if (preset == "challenge-slave") {
            call("challenge");
        } else {
            call("answer", {{"accept", false}});
        }
    }
}

Duel startDuel(double scale, const std::string& secondHand, const std::string& firstHand) {
    Duel duel;
    duel.server = gameServer(scale);
    duel.first = std::make_unique<Player>(*duel.server);
    duel.second = std::make_unique<Player>(*duel.server);
    duel.code = duel.first->openTable();
    const auto table = duel.second->join(duel.code);
    if (!table) throw std::runtime_error("the second player could not join");
    // Read before anyone is ready, so no stake has been taken yet. The first listed player's
    // balance stands for both.
    duel.startBalance = static_cast<std::int64_t>((*table)["list_players"][0]["balance"].get<double>());
    // The second player's cards lead the deck, so the hands go in as second, then first.
    if (!duel.first->call("test_deck", deckPayload(secondHand + " " + firstHand)).ok()) {
        throw std::runtime_error("test_deck refused");
    }
    if (!duel.first->call("ready").ok() || !duel.second->call("ready").ok()) throw std::runtime_error("ready refused");
    // Waiting here means a caller can bet for the second player at once without being out of turn.
    if (!duel.second->waitTurn(*duel.second, "bet")) throw std::runtime_error("the round did not start");
    return duel;
}

// Splits on whitespace and reads two characters per card: "TD" becomes Type "Ten" and Suit
// "Diamonds". An unknown rank or suit, or a one-character card, throws std::out_of_range.
json deckPayload(const std::string& cards) {
    static const std::map<char, const char*> ranks = {{'9', "Nine"}, {'T', "Ten"},   {'J', "Jack"},
                                                      {'Q', "Queen"}, {'K', "King"}, {'A', "Ace"}};
    static const std::map<char, const char*> suits = {{'H', "Hearts"}, {'D', "Diamonds"}, {'C', "Clubs"}, {'S', "Spades"}};
    json list = json::array();
    std::istringstream in(cards);
    std::string card;
    while (in >> card) list.push_back({{"Type", ranks.at(card.at(0))}, {"Suit", suits.at(card.at(1))}});
    return {{"cards", list}};
}

std::optional<json> entryOf(const json& players, const std::string& id) {
    for (const auto& player : players)
        if (player.value("id", "") == id) return player;
    return std::nullopt;
}

Money moneyOf(Player& asker) {
    const auto answer = asker.call("test_money");
    if (!answer.ok()) throw std::runtime_error("test_money refused: " + answer.message);
    const auto body = answer.body();
    return {body["balances"].get<std::int64_t>(), body["stakes"].get<std::int64_t>(), body["total"].get<std::int64_t>()};
}

std::map<std::string, std::int64_t> balancesInFile(const std::filesystem::path& database) {
    return ReadOnlyFile(database).rows("SELECT id, balance FROM users");
}

std::int64_t stakesInFile(const std::filesystem::path& database) {
    // The constant key puts the sum in a single row, and COALESCE turns the NULL sum of an empty
    // table into 0.
    const auto rows = ReadOnlyFile(database).rows("SELECT 'stakes', COALESCE(SUM(amount), 0) FROM game_stakes");
    return rows.empty() ? 0 : rows.begin()->second;
}

// Reads the account inside the server's loop instead of from the test's thread. An unknown user
// gives -1, which cannot be mistaken for an empty balance of 0.
std::int64_t balanceOf(ServerHarness& server, const std::string& userId) {
    return server.onLoop([userId](ServerContext& context) {
        const auto account = context.accounts.find(userId);
        return account ? account->balance : -1;
    });
}

}  // namespace server::test
