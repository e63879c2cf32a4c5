/*
 * Turns the command line and two environment values into one set of server options, an error text
 * or a request for help. The environment's values are laid down first, then CLI11 runs a callback
 * for a given option, which parses its text, checks the range and writes the field; rules that
 * span several options are tested last. The same description of the options prints the help text.
 * A field may already hold a refused value when its callback fails, so the options are handed out
 * only once everything has passed.
 */
#include "server/module/ServerOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <functional>

namespace server {

namespace {

// The number must use up the whole text: "12" passes, "12x" and "" do not. from_chars takes no
// leading space or plus sign, no minus for an unsigned type, and fails on a value too large for
// the type. After "12x" `out` already holds 12 although the result is false, so a caller must not
// rely on it after a refusal.
template <typename Number>
bool parseNumber(const std::string& text, Number& out) {
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, out);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// Zero and negative counts are refused, so true means at least one second; on false `out` keeps
// its earlier value.
bool parseSeconds(const std::string& text, std::chrono::seconds& out) {
    long long seconds = 0;
    if (!parseNumber(text, seconds) || seconds <= 0) return false;
    out = std::chrono::seconds(seconds);
    return true;
}

// "HOST:PORT" or "[IPv6]:PORT".
bool parseListen(const std::string& text, std::string& host, std::uint16_t& port) {
    // The last colon splits host from port, which leaves an IPv6 address whole: "[::1]:7350" gives
    // "[::1]" and "7350", and the brackets then come off to leave "::1". A missing host, as in
    // ":7350", is refused.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string h = text.substr(0, colon);
    if (h.front() == '[') {
        // Three characters is the shortest bracketed host with anything inside.
        if (h.size() < 3 || h.back() != ']') return false;
        h = h.substr(1, h.size() - 2);
    }
    unsigned value = 0;
    if (!parseNumber(text.substr(colon + 1), value) || value > 65535) return false;
    // Written only after both halves passed, so a refused text leaves the earlier address
    // untouched.
    host = h;
    port = static_cast<std::uint16_t>(value);
    return true;
}

// "1", "1.4", "1.4.2": decimal integers joined by dots.
bool isVersion(const std::string& text) {
    // True while the last character read was a digit, the only place where a dot or the end may
    // follow. "1.4" ends on true; "1.", ".1", "1..4" and an empty text are refused.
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

// Only the characters from '!' to '~' pass. Bytes of non-ASCII letters fail whether char is signed
// (they are negative) or unsigned (they lie above '~'). An empty text passes, as the loop finds
// nothing to refuse.
bool isStoreUrl(const std::string& text) {
    if (text.size() > 512) return false;
    for (const char c : text) {
        if (c <= ' ' || c > '~') return false;
    }
    return true;
}

// Expects the host as parseListen stores it, without brackets, so "[::1]:7350" is matched as
// "::1". The text alone is compared; no name is looked up.
bool isLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.starts_with("127.");
}

// The messages and help texts below spell these limits out as plain digits, so a changed limit
// needs its wording changed too.
constexpr std::size_t kMostConnections = 1000000;
constexpr std::uint32_t kMostPerMinute = 1000000;
constexpr std::size_t kMostIoThreads = 64;

// A refused value; CLI11 reports the message as it is.
[[noreturn]] void refuse(const std::string& message) { throw CLI::ValidationError(message); }

// The command line's one description: it parses, and it is the --help text.
class CommandLine {
public:
    // The callbacks registered here keep `this` and references to fields of `o`, so this object
    // and the options must both outlive the parse.
    explicit CommandLine(ServerOptions& o) : o_(o) {
        app_.set_help_flag("-h,--help", "print this help and exit");
        app_.get_formatter()->column_width(34);
        // Options appear in the help text in the order they are added, so the order of these calls
        // is the order of its sections.
        addAddresses();
        addLimits();
        addGame();
        addStartup();
    }

    CLI::App& app() { return app_; }

private:
    // An option whose text `read` checks and stores; false refuses it with "NAME wants WANTS".
    void add(const std::string& name, const std::string& type, const std::string& help,
             std::function<bool(const std::string&)> read, const std::string& wants) {
        // The callback runs later, during the parse, so it copies the name, the check and the
        // wording instead of referring to parameters that are gone by then. A refused empty --db
        // reads "--db wants a path or a connection string".
        app_.add_option_function<std::string>(
                name, [name, read, wants](const std::string& v) { if (!read(v)) refuse(name + " wants " + wants); }, help)
            ->type_name(type);
    }

    // A `most` of seconds::max() stands for no upper limit and drops the range from the message.
    // With a limit of one hour the message ends in "from 1 to 3600".
    void seconds(const std::string& name, std::chrono::seconds& out, std::chrono::seconds most, const std::string& help) {
        add(name, "SECONDS", help,
            [&out, most](const std::string& v) { return parseSeconds(v, out) && out <= most; },
            most == std::chrono::seconds::max() ? "a positive number of seconds"
                                                : "a number of seconds from 1 to " + std::to_string(most.count()));
    }

    void connections(const std::string& name, std::size_t& out, const std::string& help) {
        add(name, "N", help, [&out](const std::string& v) { return parseNumber(v, out) && out > 0 && out <= kMostConnections; },
            "a number from 1 to 1000000");
    }

    // Unlike a connection count, 0 is accepted here, since it switches the limit off.
    void perMinute(const std::string& name, std::uint32_t& out, const std::string& help, const std::string& group) {
        add(name, "N", help, [&out](const std::string& v) { return parseNumber(v, out) && out <= kMostPerMinute; },
            "calls per minute from 0 (no limit) to 1000000");
        // get_option throws for a name it does not know, so the option must have been added first.
        app_.get_option(name)->group(group);
    }

    void addAddresses() {
        add("--listen", "HOST:PORT", "address to listen on (default 127.0.0.1:7350; port 0 picks a free one)",
            [this](const std::string& v) { return parseListen(v, o_.host, o_.port); }, "HOST:PORT");
        add("--db", "PATH|URL",
            "SQLite database file (default zembrik-server.db), or a PostgreSQL connection string: "
            "postgresql://USER@HOST/DB, postgresql:///DB?host=SOCKET_FOLDER, or postgresql:KEY=VALUE ...",
            [this](const std::string& v) { o_.database = v; return !v.empty(); }, "a path or a connection string");
        add("--server-key", "KEY", "key of device authentication (default \"defaultkey\", or ZEMBRIK_SERVER_KEY)",
            [this](const std::string& v) { o_.serverKey = v; return !v.empty(); }, "a non-empty key");
        // Any text is accepted at this point; its length is tested in parseOptions, where a secret
        // from the environment meets the same rule.
        add("--token-secret", "TEXT",
            "secret that signs session tokens, at least 16 bytes\n"
            "(default: kept in the database, or ZEMBRIK_TOKEN_SECRET)",
            [this](const std::string& v) { o_.tokenSecret = v; return true; }, "a text");
        seconds("--token-ttl", o_.tokenLifetime, std::chrono::seconds::max(), "lifetime of a session token (default 86400)");
        seconds("--idle-timeout", o_.socketIdle, std::chrono::seconds::max(),
                "silence after which a socket is dropped (default 30)");
        connections("--max-connections", o_.maxConnections, "connections open at once (default 1024)");
        connections("--max-connections-per-address", o_.maxConnectionsPerAddress, "of them from one address (default 128)");
        add("--io-threads", "N",
            "threads that read and write the sockets\n"
            "(default: one less than the cores, at most 4; 0: the game loop does it)",
            [this](const std::string& v) {
                // Parsed into a local first, so the field changes only for a count in range; 0 is
                // a valid choice, not a missing one.
                std::size_t count = 0;
                if (!parseNumber(v, count) || count > kMostIoThreads) return false;
                o_.ioThreads = count;
                return true;
            },
            "a number from 0 to 64");
        seconds("--listen-timeout", o_.listenTimeout, std::chrono::hours(1),
                "a signalling socket that has not listened by then is closed (default 5)");
        app_.add_flag("--stand-ins", o_.standIns,
                      "serve the sign-in stand-ins (/dev/social, /dev/games); loopback addresses only");
        app_.add_flag("--test-hooks", o_.testHooks, "serve the test RPCs (test_notify, test_drop, test_deck, test_money)");
    }

    void addLimits() {
        auto& r = o_.rateLimits;
        const std::string origin = "Per minute and origin (an address; IPv6 by its /64; all of 127.0.0.0/8 as one); 0: no limit";
        perMinute("--rate-new-accounts", r.newAccounts, "new accounts (default 20)", origin);
        perMinute("--rate-table-misses", r.tableMisses, "join_room with a code that is no table (default 30)", origin);
        perMinute("--rate-stand-ins", r.standInCalls, "calls of the stand-ins (default 120)", origin);
        const std::string account = "Per minute and account; 0: no limit";
        perMinute("--rate-account-table-misses", r.accountTableMisses,
                  "join_room with a code that is no table (default 10)", account);
        perMinute("--rate-invitations", r.invitations, "invitations sent (default 30)", account);
        perMinute("--rate-invitations-received", r.invitationsReceived,
                  "invitations to one player, from anyone (default 10)", account);
        perMinute("--rate-friend-requests", r.friendRequests, "friend requests sent (default 30)", account);
        perMinute("--rate-friend-requests-received", r.friendRequestsReceived,
                  "friend requests to one player, from anyone (default 10)", account);
        perMinute("--rate-reports", r.reports, "reports sent (default 10)", account);
        perMinute("--rate-bot-requests", r.botRequests, "add_bots calls (default 10)", account);
        perMinute("--rate-listens", r.listens, "listens on signalling sockets (default 12)", account);
    }

    void addGame() {
        const std::string game = "The game";
        add("--time-scale", "X", "game clocks run X times faster (default 1)",
            [this](const std::string& v) {
                // For a floating-point scale from_chars also reads the words "inf" and "nan":
                // "nan" fails the comparison with 0, and "inf" fails isfinite.
                return parseNumber(v, o_.timeScale) && o_.timeScale > 0 && std::isfinite(o_.timeScale) && o_.timeScale <= 10000;
            },
            "a number above 0 (at most 10000)");
        add("--seed", "N", "seed of the game's random source",
            [this](const std::string& v) {
                // 0 is a seed like any other; a minus sign is refused because the type is
                // unsigned.
                std::uint64_t seed = 0;
                if (!parseNumber(v, seed)) return false;
                o_.seed = seed;
                return true;
            },
            "a whole number");
        seconds("--turn-timeout", o_.turnTimeout, std::chrono::hours(24),
                "game time a turn waits before it is played for the player (default 20)");
        add("--bot-pool", "N", "bots that may play at once, funded by the house (default 60)",
            [this](const std::string& v) { return parseNumber(v, o_.botPool) && o_.botPool >= 0 && o_.botPool <= 100000; },
            "a number from 0 to 100000");
        add("--bot-idle", "SECONDS",
            "game time without a human move after which a table's bots leave\n"
            "(default six turn time-outs: 120)",
            [this](const std::string& v) {
                // parseSeconds has already refused 0, so only the upper end is left to test: 86400
                // passes, 86401 does not.
                std::chrono::seconds idle{};
                if (!parseSeconds(v, idle) || idle > std::chrono::hours(24)) return false;
                o_.botIdle = idle;
                return true;
            },
            "a number of seconds from 1 to 86400");
        // Grouping only sets the help section. Each name must match an option added above, or
        // get_option throws while the command line is being built.
        for (const char* name : {"--time-scale", "--seed", "--turn-timeout", "--bot-pool", "--bot-idle"})
            app_.get_option(name)->group(game);
    }

    void addStartup() {
        const std::string group = "The start-up answers";
        // The word itself is not checked against a list; any non-empty name of up to 32 bytes is
        // taken.
        add("--startup-server", "NAME", "server the splash is told to use: prod (default) or dev",
            [this](const std::string& v) { o_.startup.server = v; return !v.empty() && v.size() <= 32; },
            "a name such as prod or dev");
        add("--force-update-version", "V", "lowest app version allowed to play (default 0.0.0)",
            [this](const std::string& v) { o_.startup.forceUpdateVersion = v; return isVersion(v); },
            "a version such as 1.4.2");
        add("--soft-update-version", "V", "app version below which an update is advised (default 0.0.0)",
            [this](const std::string& v) { o_.startup.softUpdateVersion = v; return isVersion(v); },
            "a version such as 1.4.2");
        add("--android-url", "URL", "store address for Android (default empty)",
            [this](const std::string& v) { o_.startup.androidUrl = v; return isStoreUrl(v); }, "an address without spaces");
        add("--ios-url", "URL", "store address for iOS (default empty)",
            [this](const std::string& v) { o_.startup.iosUrl = v; return isStoreUrl(v); }, "an address without spaces");
        for (const char* name : {"--startup-server", "--force-update-version", "--soft-update-version", "--android-url",
                                 "--ios-url"})
            app_.get_option(name)->group(group);
    }

    ServerOptions& o_;
    CLI::App app_{"The local game backend.", "zembrik-server"};
};

}  // namespace

// Building the description needs fields to bind to, but nothing is parsed, so the scratch options
// are never written through it.
std::string usage() {
    ServerOptions scratch;
    return CommandLine(scratch).app().help();
}

ParsedOptions parseOptions(const std::vector<std::string>& arguments, const Environment& environment) {
    // The environment goes in before the parse, so an option on the command line replaces the
    // variable's value.
    ServerOptions options;
    if (environment.serverKey) options.serverKey = *environment.serverKey;
    if (environment.tokenSecret) options.tokenSecret = *environment.tokenSecret;
    ParsedOptions parsed;
    CommandLine line(options);
    try {
        // CLI11 skips the first entry as the program's name, so a name has to stand in front of
        // the arguments. The pointers refer into `arguments`, which lives through the call.
        std::vector<const char*> argv{"zembrik-server"};
        for (const auto& argument : arguments) argv.push_back(argument.c_str());
        line.app().allow_extras();  // to name the first unknown word, in the order given
        line.app().parse(static_cast<int>(argv.size()), argv.data());
        // Reached only when every known option was accepted, so a refused value is reported ahead
        // of an unknown word. "--foo" gives "unknown option --foo", and "foo" gives "unexpected
        // argument foo".
        if (const auto extra = line.app().remaining(); !extra.empty()) {
            parsed.error = (extra.front().starts_with("-") ? "unknown option " : "unexpected argument ") + extra.front();
            return parsed;
        }
    } catch (const CLI::CallForHelp&) {
        parsed.help = true;
        return parsed;
    } catch (const CLI::ParseError& e) {
        parsed.error = e.what();
        return parsed;
    }
    // Covers a secret from either source. An unset secret skips the test, whereas an empty
    // --token-secret counts as set and is refused with 0 bytes.
    if (options.tokenSecret && options.tokenSecret->size() < 16) {
        parsed.error = "the token secret must hold at least 16 bytes";
        return parsed;
    }
    if (options.standIns && !isLoopback(options.host)) {
        parsed.error = "--stand-ins needs a loopback --listen address: other machines must not reach them";
        return parsed;
    }
    // Filling this in is what tells the caller of success; every earlier return leaves it empty.
    parsed.options = std::move(options);
    return parsed;
}

}  // namespace server
