// load_driver: many players without a screen against the local backend, for a bounded time.
//
//   load_driver [--clients N] [--seconds S] [--humans-per-table H] [--bots-per-table B]
//               [--time-scale X] [--server HOST:PORT] [--server-pid PID] [--server-key KEY]
//               [--server-binary PATH] [--server-log PATH] [--moves-per-second R]
//               [--report-every S]
//
// Without --server it starts the server binary on a free loopback port with a fresh database.
// Each table has H players of the driver (the first opens it, the others join by its code) and
// B bots; everyone plays every turn at once, as fast as the scaled game clocks allow, or with
// --moves-per-second at a fixed total rate shared by the players (open loop). At the end it
// prints how long seating took, the rounds played per second, the time from a move's RPC to the
// notification it causes (p50, p99), the server's peak memory (VmHWM) and the driver's own
// thread count: every player runs on one io_context on the main thread. With --report-every it
// also prints, every S seconds of play, a line of that interval: "report t=.. moves=.. accepted=..
// refused=.. unanswered=.. p50_ms=.. p99_ms=.. rss_kb=.." (moves and the rest counted in the interval,
// latencies of the notifications that came in it, the server's VmRSS at its end). The driver's own
// queueing, which every latency includes, is printed as how late a 5 ms timer ran. Loopback only.

#include "bench/load/Latency.h"
#include "bench/load/LoadPlayer.h"
#include "server/testing/ServerProcess.h"
#include "server/testing/ScratchFolder.h"

#include <sys/resource.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>

namespace {

namespace asio = boost::asio;
using namespace bench;
using server::testing::peakMemoryKb;
using server::testing::residentMemoryKb;
using server::testing::ServerProcess;

struct Settings {
    int clients = 60;
    int seconds = 20;
    int humansPerTable = 1;
    int botsPerTable = 2;
    double timeScale = 20;
    double movesPerSecond = 0;  // 0: every move as soon as its turn comes
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;  // 0: start the server binary
    int serverPid = 0;
    std::string serverKey = "defaultkey";
    std::string serverBinary = server::testing::serverBinary();
    std::string serverLog = "/dev/null";
    int fromAddresses = 0;  // players connect from 127.0.0.1 up to 127.0.0.N in turn; 0: any address
    double reportEvery = 0;  // seconds; 0: only the totals at the end
};

constexpr int kMaxClients = 5000;
constexpr int kMaxSeconds = 600;
constexpr auto kTurnTime = std::chrono::seconds(20);  // unscaled; the server plays a turn left longer

// Signing thousands in takes the server a while: the waits grow with the load, within bounds.
std::chrono::milliseconds signInTimeout(int clients) {
    return std::max<std::chrono::milliseconds>(std::chrono::seconds(2), std::chrono::milliseconds(clients) * 5);
}
std::chrono::milliseconds seatingLimit(int clients) {
    return std::clamp<std::chrono::milliseconds>(std::chrono::milliseconds(clients) * 20, std::chrono::seconds(30),
                                                 std::chrono::seconds(300));
}

template <typename Number>
bool number(const std::string& text, Number& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool isLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

std::optional<Settings> parse(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc) {
            std::cerr << "load_driver: " << name << " wants a value\n";
            return std::nullopt;
        }
        const std::string value = argv[++i];
        bool ok = true;
        if (name == "--clients") ok = number(value, s.clients) && s.clients >= 1 && s.clients <= kMaxClients;
        else if (name == "--seconds") ok = number(value, s.seconds) && s.seconds >= 1 && s.seconds <= kMaxSeconds;
        else if (name == "--humans-per-table") ok = number(value, s.humansPerTable) && s.humansPerTable >= 1;
        else if (name == "--bots-per-table") ok = number(value, s.botsPerTable) && s.botsPerTable >= 0;
        else if (name == "--time-scale") ok = number(value, s.timeScale) && s.timeScale > 0 && s.timeScale <= 10000;
        else if (name == "--server-pid") ok = number(value, s.serverPid) && s.serverPid > 0;
        else if (name == "--server-key") s.serverKey = value;
        else if (name == "--server-binary") s.serverBinary = value;
        else if (name == "--server-log") s.serverLog = value;
        else if (name == "--from-addresses") ok = number(value, s.fromAddresses) && s.fromAddresses >= 1 && s.fromAddresses <= 250;
        else if (name == "--report-every") ok = number(value, s.reportEvery) && s.reportEvery >= 0.1 && s.reportEvery <= kMaxSeconds;
        else if (name == "--moves-per-second") ok = number(value, s.movesPerSecond) && s.movesPerSecond > 0 && s.movesPerSecond <= 1e6;
        else if (name == "--server") {
            const auto colon = value.rfind(':');
            unsigned port = 0;
            ok = colon != std::string::npos && number(value.substr(colon + 1), port) && port > 0 && port <= 65535;
            if (ok) {
                s.host = value.substr(0, colon);
                s.port = static_cast<std::uint16_t>(port);
                ok = isLoopback(s.host);
                if (!ok) std::cerr << "load_driver: only a server on this machine (loopback) is driven\n";
            }
        } else {
            std::cerr << "load_driver: unknown option " << name << "\n";
            return std::nullopt;
        }
        if (!ok) {
            std::cerr << "load_driver: bad value for " << name << ": " << value << "\n";
            return std::nullopt;
        }
    }
    if (s.fromAddresses > 0 && s.host.rfind("127.", 0) != 0) {
        std::cerr << "load_driver: --from-addresses wants a server at a 127.x.x.x address\n";
        return std::nullopt;
    }
    if (s.humansPerTable + s.botsPerTable > 6 || s.humansPerTable + s.botsPerTable < 2) {
        std::cerr << "load_driver: a table seats 2 to 6 players (humans + bots)\n";
        return std::nullopt;
    }
    return s;
}

// Every player holds a socket, and each HTTP call one more descriptor: raise the soft limit
// toward the hard one (the server started here inherits it).
void raiseDescriptorLimit(int clients) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    const rlim_t wanted = static_cast<rlim_t>(clients) * 8 + 256;
    if (limit.rlim_cur >= wanted) return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) std::perror("load_driver: setrlimit");
}

// The server this run drives, started here unless --server names one. All of its start-up is in
// startServer().
struct Target {
    std::optional<server::testing::ScratchFolder> scratch;
    std::optional<ServerProcess> child;
    std::uint16_t port = 0;
    int serverPid = 0;
};

bool startServer(const Settings& settings, Target& target) {
    target.port = settings.port;
    target.serverPid = settings.serverPid;
    if (target.port != 0) return true;
    try {
        const std::string scale = std::to_string(settings.timeScale);
        target.scratch.emplace("zembrik-load");
        ServerProcess::Options start;
        start.database = target.scratch->path() / "load.db";
        // Every client comes from 127.0.0.1 and makes its account at once.
        const std::string connections = std::to_string(settings.clients * 3 + 64);
        start.extraOptions = {"--time-scale", scale, "--max-connections", connections,
                              "--max-connections-per-address", connections, "--rate-new-accounts", "0",
                              "--bot-pool", std::to_string(settings.clients * settings.botsPerTable + 6)};
        start.binary = settings.serverBinary;
        start.log = settings.serverLog;
        start.truncateLog = true;
        target.child.emplace(std::move(start));
    } catch (const std::exception& error) {
        std::cerr << "load_driver: " << error.what() << "\n";
        return false;
    }
    target.port = target.child->port();
    target.serverPid = target.child->pid();
    return true;
}

// The "Threads:" line of /proc/self/status.
std::optional<int> ownThreads() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
    }
    return std::nullopt;
}

// Seating, the window of play and its end, shared by every player's coroutine.
struct Run {
    int clients = 0;
    int arrived = 0;
    int seated = 0;
    std::optional<std::pair<Clock::time_point, Clock::time_point>> window;
    Wakeup changed;
    SignInGate gate;
    std::optional<long> peakKb;
    int serverPid = 0;
    const std::vector<std::unique_ptr<LoadPlayer>>* players = nullptr;
    Latencies lag;  // how late the probe's timer ran, in the window: the driver's own queueing
};

// A timer every few milliseconds of the window: how late it runs is how long a frame that has
// arrived waits for the driver's thread, which each latency includes.
asio::awaitable<void> probeLag(Run& run) {
    constexpr auto kEvery = std::chrono::milliseconds(5);
    co_await run.changed.until([&run] { return run.window.has_value(); }, Clock::time_point::max());
    asio::steady_timer timer(co_await asio::this_coro::executor);
    std::vector<double> late;
    for (auto due = Clock::now() + kEvery; due < run.window->second; due += kEvery) {
        timer.expires_at(due);
        boost::system::error_code ignored;
        co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
        const auto now = Clock::now();
        late.push_back(std::chrono::duration<double, std::micro>(now - due).count());
        if (now - due > kEvery) due = now;  // a stall counts once, not as a queue of late ticks
    }
    run.lag.add(late);
}

// What the players did since the last report: the tallies' totals then, and how many latencies
// each had.
struct Interval {
    std::uint64_t moves = 0, accepted = 0, refused = 0, unanswered = 0;
    std::vector<std::size_t> latenciesSeen;
};

void report(const Run& run, Interval& last, double at) {
    Latencies latencies;
    Interval now;
    std::vector<double> fresh;
    last.latenciesSeen.resize(run.players->size(), 0);
    for (std::size_t i = 0; i < run.players->size(); ++i) {
        const auto& tally = (*run.players)[i]->tally();
        now.moves += tally.moves;
        now.accepted += tally.accepted;
        now.refused += tally.refused;
        now.unanswered += tally.unanswered;
        fresh.assign(tally.latencyMicros.begin() + static_cast<std::ptrdiff_t>(last.latenciesSeen[i]), tally.latencyMicros.end());
        latencies.add(fresh);
        now.latenciesSeen.push_back(tally.latencyMicros.size());
    }
    const auto rss = run.serverPid > 0 ? residentMemoryKb(run.serverPid) : std::nullopt;
    std::printf("report t=%.1f moves=%llu accepted=%llu refused=%llu unanswered=%llu p50_ms=%.2f p99_ms=%.2f rss_kb=%ld\n",
                at, static_cast<unsigned long long>(now.moves - last.moves),
                static_cast<unsigned long long>(now.accepted - last.accepted),
                static_cast<unsigned long long>(now.refused - last.refused),
                static_cast<unsigned long long>(now.unanswered - last.unanswered), latencies.percentile(50) / 1000,
                latencies.percentile(99) / 1000, rss.value_or(0));
    std::fflush(stdout);
    last = std::move(now);
}

asio::awaitable<void> seatAndPlay(Run& run, LoadPlayer& player, std::string deviceId) {
    const bool sat = co_await player.sitDown(std::move(deviceId), run.gate);
    if (sat) ++run.seated;
    ++run.arrived;
    run.changed.notify();
    co_await run.changed.until([&run] { return run.window.has_value(); }, Clock::time_point::max());
    if (sat) co_await player.play(run.window->first, run.window->second);
    co_await player.leave();
}

asio::awaitable<void> conduct(Run& run, int seconds, double reportEvery) {
    co_await run.changed.until([&run] { return run.arrived == run.clients; }, run.gate.deadline);
    const auto from = Clock::now();
    const auto until = from + std::chrono::seconds(seconds);
    run.window.emplace(from, until);
    run.changed.notify();
    const auto every = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(reportEvery));
    auto nextReport = reportEvery > 0 ? from + every : Clock::time_point::max();
    Interval reported;
    // The peak is taken while the players are still at the tables.
    asio::steady_timer tick(co_await asio::this_coro::executor);
    while (Clock::now() < until) {
        tick.expires_at(std::min({until, nextReport, Clock::now() + std::chrono::milliseconds(500)}));
        boost::system::error_code ignored;
        co_await tick.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
        if (run.serverPid > 0) {
            if (const auto now = peakMemoryKb(run.serverPid)) run.peakKb = now;
        }
        if (Clock::now() >= nextReport) {
            report(run, reported, std::chrono::duration<double>(Clock::now() - from).count());
            nextReport += every;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = parse(argc, argv);
    if (!parsed) return 2;
    const Settings settings = *parsed;
    raiseDescriptorLimit(settings.clients);

    Target target;
    if (!startServer(settings, target)) return 1;
    const std::uint16_t port = target.port;

    AsyncClient::Options options;
    options.host = settings.host;
    options.port = port;
    options.serverKey = settings.serverKey;
    options.timeout = std::chrono::seconds(2);
    options.signInTimeout = signInTimeout(settings.clients);

    std::optional<Pace> pace;
    if (settings.movesPerSecond > 0) {
        pace.emplace();
        pace->interval = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(settings.clients / settings.movesPerSecond));
        pace->longestHold = std::chrono::duration_cast<Clock::duration>(kTurnTime / settings.timeScale / 2);
    }

    std::printf("load_driver: %d clients, %d per table with %d bots, %d s, time scale %g, server %s:%u\n",
                settings.clients, settings.humansPerTable, settings.botsPerTable, settings.seconds, settings.timeScale,
                settings.host.c_str(), static_cast<unsigned>(port));
    if (pace) std::printf("open loop: %g moves/s in all, one per %.3f s per client\n", settings.movesPerSecond,
                          std::chrono::duration<double>(pace->interval).count());
    std::fflush(stdout);

    asio::io_context io(1);
    FrameReader reader;
    std::vector<std::unique_ptr<LoadPlayer>> players;
    std::shared_ptr<TableGroup> group;
    const auto runTag = std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
    for (int i = 0; i < settings.clients; ++i) {
        const bool opener = i % settings.humansPerTable == 0;
        if (opener) group = std::make_shared<TableGroup>();
        // A server spreads its connections over its network threads by address.
        if (settings.fromAddresses > 0) options.from = "127.0.0." + std::to_string(1 + i % settings.fromAddresses);
        players.push_back(std::make_unique<LoadPlayer>(io, options, reader, group, opener, settings.botsPerTable,
                                                       static_cast<std::uint64_t>(i) * 7919u + 1, pace));
    }

    Run run;
    run.clients = settings.clients;
    run.serverPid = target.serverPid;
    run.players = &players;
    const auto seatingStarted = Clock::now();
    run.gate.deadline = seatingStarted + seatingLimit(settings.clients);
    for (int i = 0; i < settings.clients; ++i) {
        asio::co_spawn(io, seatAndPlay(run, *players[static_cast<std::size_t>(i)], "load-" + runTag + "-" + std::to_string(i)),
                       asio::detached);
    }
    asio::co_spawn(io, conduct(run, settings.seconds, settings.reportEvery), asio::detached);
    asio::co_spawn(io, probeLag(run), asio::detached);
    // Every wait of a player ends at a deadline; this bounds the whole run besides.
    io.run_for(seatingLimit(settings.clients) + std::chrono::seconds(settings.seconds) + std::chrono::seconds(60));
    const bool finished = io.stopped();
    if (!finished) std::fprintf(stderr, "load_driver: some players did not finish in time\n");
    const auto threads = ownThreads();

    const bool allSeated = run.seated == settings.clients;
    const double seatingSeconds =
        run.window ? std::chrono::duration<double>(run.window->first - seatingStarted).count() : 0;
    if (!allSeated) std::fprintf(stderr, "load_driver: not every player sat down within the limit\n");
    const double window = run.window ? std::chrono::duration<double>(run.window->second - run.window->first).count() : 1;

    Latencies latencies;
    std::uint64_t rounds = 0, moves = 0, refused = 0, unanswered = 0, passed = 0;
    std::string firstError;
    for (const auto& player : players) {
        const auto& tally = player->tally();
        latencies.add(tally.latencyMicros);
        rounds += tally.rounds;
        moves += tally.moves;
        refused += tally.refused;
        unanswered += tally.unanswered;
        passed += tally.passed;
        if (firstError.empty() && !tally.error.empty()) firstError = tally.error;
    }

    std::optional<long> peakKb = run.peakKb;
    bool alive = true;
    bool stoppedCleanly = true;
    if (target.child) {
        alive = target.child->running();
        if (const auto last = peakMemoryKb(target.serverPid)) peakKb = last;
        stoppedCleanly = alive && target.child->stop(std::chrono::seconds(10)) == 0;
    }

    std::printf("seated: %d of %d in %.2f s%s%s\n", run.seated, settings.clients, seatingSeconds,
                firstError.empty() ? "" : "; first failure: ", firstError.c_str());
    std::printf("rounds: %llu in %.1f s = %.1f rounds/s\n", static_cast<unsigned long long>(rounds), window,
                static_cast<double>(rounds) / window);
    std::printf("moves: %llu (%.0f/s), refused %llu, without their notification %llu; turns over before seen %llu\n",
                static_cast<unsigned long long>(moves), static_cast<double>(moves) / window,
                static_cast<unsigned long long>(refused), static_cast<unsigned long long>(unanswered),
                static_cast<unsigned long long>(passed));
    std::printf("rpc -> notification: n=%zu p50=%.2f ms p99=%.2f ms max=%.2f ms\n", latencies.count(),
                latencies.percentile(50) / 1000, latencies.percentile(99) / 1000, latencies.max() / 1000);
    std::printf("driver queueing (a 5 ms timer's lateness): p50=%.2f ms p99=%.2f ms max=%.2f ms\n",
                run.lag.percentile(50) / 1000, run.lag.percentile(99) / 1000, run.lag.max() / 1000);
    if (pace) std::printf("open loop: asked %g moves/s, played %.0f/s\n", settings.movesPerSecond,
                          static_cast<double>(moves) / window);
    if (peakKb) {
        std::printf("server peak memory (VmHWM): %ld kB\n", *peakKb);
    } else {
        std::printf("server peak memory (VmHWM): unknown (pass --server-pid with --server)\n");
    }
    if (target.child) std::printf("server alive after the run: %s; stopped cleanly: %s\n", alive ? "yes" : "NO",
                                  stoppedCleanly ? "yes" : "NO");
    if (threads) std::printf("driver threads: %d\n", *threads);
    return alive && allSeated && finished ? 0 : 1;
}
