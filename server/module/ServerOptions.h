#pragma once
// The server's command line.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace server {

// The answers of the start-up endpoints.
struct StartupAnswers {
    std::string server = "prod";              // "dev" makes the client use its development backend
    std::string forceUpdateVersion = "0.0.0";  // lowest app version allowed to play
    std::string softUpdateVersion = "0.0.0";   // below it an update is recommended
    std::string androidUrl;
    std::string iosUrl;
};

// Calls per minute; 0 turns a limit off. A call past its limit is answered with code 8 and
// changes nothing. Per origin (one address, an IPv6 address by its /64, all of 127.0.0.0/8 as
// one) where there is no account yet; per account for what a signed-in player does to others.
struct RateLimitOptions {
    // Per origin.
    std::uint32_t newAccounts = 20;    // device authentications that create a user
    std::uint32_t tableMisses = 30;    // join_room with a code that is no table
    std::uint32_t standInCalls = 120;  // the stand-ins under /dev/
    // Per account.
    std::uint32_t accountTableMisses = 10;    // join_room with a code that is no table (its origin counts too)
    std::uint32_t invitations = 30;           // invite_player sent
    std::uint32_t invitationsReceived = 10;   // invite_player naming this player, from anyone
    std::uint32_t friendRequests = 30;        // ids of POST /v2/friend
    std::uint32_t friendRequestsReceived = 10;  // POST /v2/friend naming this player, from anyone
    std::uint32_t reports = 10;               // report sent
    std::uint32_t botRequests = 10;           // add_bots
    std::uint32_t listens = 12;               // "listen" on a signalling socket

    // Every limit off (tests that make many calls from one address at once).
    static RateLimitOptions none() { return {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }
};

struct ServerOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 7350;  // 0: any free port
    // A SQLite file, or a PostgreSQL connection string (which may hold a password: never logged).
    std::filesystem::path database = "zembrik-server.db";
    std::string serverKey = "defaultkey";   // never logged
    std::optional<std::string> tokenSecret;  // never logged; empty: kept in the database
    double timeScale = 1.0;
    std::optional<std::uint64_t> seed;
    int botPool = 60;  // bots "bot-1" to "bot-N", funded by the house while seated
    std::chrono::seconds turnTimeout{20};  // game time; then the turn is played for the player
    // Game time without a human move after which a table's bots leave; empty: six turn time-outs.
    std::optional<std::chrono::seconds> botIdle;
    bool testHooks = false;
    bool standIns = false;  // the sign-in stand-ins; only on a loopback address
    std::chrono::seconds tokenLifetime{24 * 3600};
    std::chrono::seconds socketIdle{30};
    std::chrono::seconds listenTimeout{5};  // a signalling socket that has not listened by then is closed
    std::size_t maxConnections = 1024;           // past it a new connection is closed at once
    std::size_t maxConnectionsPerAddress = 128;  // the same from one address
    std::optional<std::size_t> ioThreads;  // threads that read and write sockets; 0: the game loop; empty: by cores
    RateLimitOptions rateLimits;
    StartupAnswers startup;
    std::ostream* log = nullptr;  // where log lines go; nullptr: nowhere
};

struct ParsedOptions {
    std::optional<ServerOptions> options;  // empty: see `error`, or help was asked for
    std::string error;
    bool help = false;
};

struct Environment {
    std::optional<std::string> serverKey;    // ZEMBRIK_SERVER_KEY
    std::optional<std::string> tokenSecret;  // ZEMBRIK_TOKEN_SECRET
};

ParsedOptions parseOptions(const std::vector<std::string>& arguments, const Environment& environment);
std::string usage();

}  // namespace server
