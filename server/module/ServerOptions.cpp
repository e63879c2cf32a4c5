#include "server/module/ServerOptions.h"

#include <charconv>
#include <cmath>

namespace server {

namespace {

template <typename Number>
bool parseNumber(const std::string& text, Number& out) {
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, out);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

bool parseSeconds(const std::string& text, std::chrono::seconds& out) {
    long long seconds = 0;
    if (!parseNumber(text, seconds) || seconds <= 0) return false;
    out = std::chrono::seconds(seconds);
    return true;
}

// "HOST:PORT" or "[IPv6]:PORT".
bool parseListen(const std::string& text, std::string& host, std::uint16_t& port) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string h = text.substr(0, colon);
    if (h.front() == '[') {
        if (h.size() < 3 || h.back() != ']') return false;
        h = h.substr(1, h.size() - 2);
    }
    unsigned value = 0;
    if (!parseNumber(text.substr(colon + 1), value) || value > 65535) return false;
    host = h;
    port = static_cast<std::uint16_t>(value);
    return true;
}

// "1", "1.4", "1.4.2": decimal integers joined by dots.
bool isVersion(const std::string& text) {
    bool digit = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && digit) {
            digit = false;
        } else {
            return false;
        }
    }
    return digit && text.size() <= 32;
}

bool isStoreUrl(const std::string& text) {
    if (text.size() > 512) return false;
    for (const char c : text) {
        if (c <= ' ' || c > '~') return false;
    }
    return true;
}

bool isLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.starts_with("127.");
}

constexpr std::size_t kMostConnections = 1000000;
constexpr std::uint32_t kMostPerMinute = 1000000;
constexpr std::size_t kMostIoThreads = 64;

std::uint32_t* rateLimit(RateLimitOptions& limits, const std::string& name) {
    if (name == "--rate-new-accounts") return &limits.newAccounts;
    if (name == "--rate-table-misses") return &limits.tableMisses;
    if (name == "--rate-stand-ins") return &limits.standInCalls;
    if (name == "--rate-account-table-misses") return &limits.accountTableMisses;
    if (name == "--rate-invitations") return &limits.invitations;
    if (name == "--rate-invitations-received") return &limits.invitationsReceived;
    if (name == "--rate-friend-requests") return &limits.friendRequests;
    if (name == "--rate-friend-requests-received") return &limits.friendRequestsReceived;
    if (name == "--rate-reports") return &limits.reports;
    if (name == "--rate-bot-requests") return &limits.botRequests;
    if (name == "--rate-listens") return &limits.listens;
    return nullptr;
}

}  // namespace

std::string usage() {
    return "usage: zembrik-server [options]\n"
           "  --listen HOST:PORT   address to listen on (default 127.0.0.1:7350; port 0 picks a free one)\n"
           "  --db PATH            SQLite database file (default zembrik-server.db)\n"
           "  --server-key KEY     key of device authentication (default \"defaultkey\", or ZEMBRIK_SERVER_KEY)\n"
           "  --token-secret TEXT  secret that signs session tokens (default: kept in the database, or\n"
           "                       ZEMBRIK_TOKEN_SECRET); at least 16 bytes\n"
           "  --token-ttl SECONDS  lifetime of a session token (default 86400)\n"
           "  --idle-timeout SECONDS  silence after which a socket is dropped (default 30)\n"
           "  --max-connections N  connections open at once (default 1024)\n"
           "  --max-connections-per-address N  of them from one address (default 128)\n"
           "  --io-threads N       threads that read and write the sockets (default: one less than the\n"
           "                       cores, at most 4; 0: the game loop does it)\n"
           "  Per minute and origin (an address; IPv6 by its /64; all of 127.0.0.0/8 as one); 0: no limit:\n"
           "  --rate-new-accounts N  new accounts (default 20)\n"
           "  --rate-table-misses N  join_room with a code that is no table (default 30)\n"
           "  --rate-stand-ins N   calls of the stand-ins (default 120)\n"
           "  Per minute and account; 0: no limit:\n"
           "  --rate-account-table-misses N  join_room with a code that is no table (default 10)\n"
           "  --rate-invitations N  invitations sent (default 30)\n"
           "  --rate-invitations-received N  invitations to one player, from anyone (default 10)\n"
           "  --rate-friend-requests N  friend requests sent (default 30)\n"
           "  --rate-friend-requests-received N  friend requests to one player, from anyone (default 10)\n"
           "  --rate-reports N     reports sent (default 10)\n"
           "  --rate-bot-requests N  add_bots calls (default 10)\n"
           "  --rate-listens N     listens on signalling sockets (default 12)\n"
           "  --listen-timeout SECONDS  a signalling socket that has not listened by then is closed\n"
           "                       (default 5)\n"
           "  --time-scale X       game clocks run X times faster (default 1)\n"
           "  --seed N             seed of the game's random source\n"
           "  --turn-timeout SECONDS  game time a turn waits before it is played for the player\n"
           "                       (default 20)\n"
           "  --bot-pool N         bots that may play at once, funded by the house (default 60)\n"
           "  --bot-idle SECONDS   game time without a human move after which a table's bots leave\n"
           "                       (default six turn time-outs: 120)\n"
           "  --test-hooks         serve the test RPCs (test_notify, test_drop, test_deck, test_money)\n"
           "  --stand-ins          serve the sign-in stand-ins (/dev/social, /dev/games); loopback addresses only\n"
           "  --startup-server NAME   server the splash is told to use: prod (default) or dev\n"
           "  --force-update-version V  lowest app version allowed to play (default 0.0.0)\n"
           "  --soft-update-version V   app version below which an update is advised (default 0.0.0)\n"
           "  --android-url URL    store address for Android (default empty)\n"
           "  --ios-url URL        store address for iOS (default empty)\n";
}

ParsedOptions parseOptions(const std::vector<std::string>& arguments, const Environment& environment) {
    ServerOptions options;
    if (environment.serverKey) options.serverKey = *environment.serverKey;
    if (environment.tokenSecret) options.tokenSecret = *environment.tokenSecret;
    ParsedOptions parsed;
    auto failWith = [&parsed](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--help" || name == "-h") {
            parsed.help = true;
            return parsed;
        }
        if (name == "--test-hooks") {
            options.testHooks = true;
            continue;
        }
        if (name == "--stand-ins") {
            options.standIns = true;
            continue;
        }
        if (i + 1 >= arguments.size()) return failWith("missing value after " + name);
        const std::string& value = arguments[++i];
        if (name == "--listen") {
            if (!parseListen(value, options.host, options.port)) return failWith("--listen wants HOST:PORT");
        } else if (name == "--db") {
            if (value.empty()) return failWith("--db wants a path");
            options.database = value;
        } else if (name == "--server-key") {
            if (value.empty()) return failWith("--server-key wants a non-empty key");
            options.serverKey = value;
        } else if (name == "--token-secret") {
            options.tokenSecret = value;
        } else if (name == "--token-ttl") {
            if (!parseSeconds(value, options.tokenLifetime)) return failWith("--token-ttl wants a positive number of seconds");
        } else if (name == "--idle-timeout") {
            if (!parseSeconds(value, options.socketIdle)) return failWith("--idle-timeout wants a positive number of seconds");
        } else if (name == "--listen-timeout") {
            if (!parseSeconds(value, options.listenTimeout) || options.listenTimeout > std::chrono::hours(1)) {
                return failWith("--listen-timeout wants a number of seconds from 1 to 3600");
            }
        } else if (name == "--max-connections" || name == "--max-connections-per-address") {
            std::size_t count = 0;
            if (!parseNumber(value, count) || count == 0 || count > kMostConnections) {
                return failWith(name + " wants a number from 1 to 1000000");
            }
            (name == "--max-connections" ? options.maxConnections : options.maxConnectionsPerAddress) = count;
        } else if (name == "--io-threads") {
            std::size_t count = 0;
            if (!parseNumber(value, count) || count > kMostIoThreads) return failWith("--io-threads wants a number from 0 to 64");
            options.ioThreads = count;
        } else if (auto* limit = rateLimit(options.rateLimits, name)) {
            if (!parseNumber(value, *limit) || *limit > kMostPerMinute) {
                return failWith(name + " wants calls per minute from 0 (no limit) to 1000000");
            }
        } else if (name == "--time-scale") {
            double scale = 0;
            if (!parseNumber(value, scale) || !(scale > 0) || !std::isfinite(scale) || scale > 10000) {
                return failWith("--time-scale wants a number above 0 (at most 10000)");
            }
            options.timeScale = scale;
        } else if (name == "--turn-timeout") {
            if (!parseSeconds(value, options.turnTimeout) || options.turnTimeout > std::chrono::hours(24)) {
                return failWith("--turn-timeout wants a number of seconds from 1 to 86400");
            }
        } else if (name == "--bot-idle") {
            std::chrono::seconds idle{};
            if (!parseSeconds(value, idle) || idle > std::chrono::hours(24)) {
                return failWith("--bot-idle wants a number of seconds from 1 to 86400");
            }
            options.botIdle = idle;
        } else if (name == "--bot-pool") {
            int pool = 0;
            if (!parseNumber(value, pool) || pool < 0 || pool > 100000) return failWith("--bot-pool wants a number from 0 to 100000");
            options.botPool = pool;
        } else if (name == "--seed") {
            std::uint64_t seed = 0;
            if (!parseNumber(value, seed)) return failWith("--seed wants a whole number");
            options.seed = seed;
        } else if (name == "--startup-server") {
            if (value.empty() || value.size() > 32) return failWith("--startup-server wants a name such as prod or dev");
            options.startup.server = value;
        } else if (name == "--force-update-version" || name == "--soft-update-version") {
            if (!isVersion(value)) return failWith(name + " wants a version such as 1.4.2");
            (name == "--force-update-version" ? options.startup.forceUpdateVersion : options.startup.softUpdateVersion) =
                value;
        } else if (name == "--android-url" || name == "--ios-url") {
            if (!isStoreUrl(value)) return failWith(name + " wants an address without spaces");
            (name == "--android-url" ? options.startup.androidUrl : options.startup.iosUrl) = value;
        } else {
            return failWith("unknown option " + name);
        }
    }
    if (options.tokenSecret && options.tokenSecret->size() < 16) {
        return failWith("the token secret must hold at least 16 bytes");
    }
    if (options.standIns && !isLoopback(options.host)) {
        return failWith("--stand-ins needs a loopback --listen address: other machines must not reach them");
    }
    parsed.options = std::move(options);
    return parsed;
}

}  // namespace server
