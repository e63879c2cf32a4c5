// load_driver: many players without a screen against the local backend, for a bounded time.
//
//   load_driver [--clients N] [--seconds S] [--humans-per-table H] [--bots-per-table B]
//               [--time-scale X] [--server HOST:PORT] [--server-pid PID] [--server-key KEY]
//               [--server-binary PATH] [--server-log PATH]
//
// Without --server it starts the server binary on a free loopback port with a fresh database.
// Each table has H players of the driver (the first opens it, the others join by its code) and
// B bots; everyone plays every turn at once, as fast as the scaled game clocks allow. At the end
// it prints the rounds played per second, the time from a move's RPC to the notification it
// causes (p50, p99), and the server's peak memory (VmHWM). Loopback only.

#include "bench/load/Latency.h"
#include "bench/load/LoadPlayer.h"
#include "server/testing/ServerProcess.h"
#include "server/testing/ScratchFolder.h"

#include <sys/resource.h>

#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

using namespace zembrik::bench;
using zembrik::testing::peakMemoryKb;
using zembrik::testing::ServerProcess;

struct Settings {
    int clients = 60;
    int seconds = 20;
    int humansPerTable = 1;
    int botsPerTable = 2;
    double timeScale = 20;
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;  // 0: start the server binary
    int serverPid = 0;
    std::string serverKey = "defaultkey";
    std::string serverBinary = zembrik::testing::serverBinary();
    std::string serverLog = "/dev/null";
};

constexpr int kMaxClients = 5000;
constexpr int kMaxSeconds = 600;
constexpr auto kSeatingLimit = std::chrono::seconds(120);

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
    if (s.humansPerTable + s.botsPerTable > 6 || s.humansPerTable + s.botsPerTable < 2) {
        std::cerr << "load_driver: a table seats 2 to 6 players (humans + bots)\n";
        return std::nullopt;
    }
    return s;
}

// Every player holds a socket, and each client's event loop and each HTTP call a few more
// descriptors: raise the soft limit toward the hard one (the server started here inherits it).
void raiseDescriptorLimit(int clients) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    const rlim_t wanted = static_cast<rlim_t>(clients) * 8 + 256;
    if (limit.rlim_cur >= wanted) return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) std::perror("load_driver: setrlimit");
}

// Counts the players that have sat down (or given up) and lets them all start together.
class StartLine {
public:
    explicit StartLine(int players) : waiting_(players) {}
    void arrived() {
        const std::lock_guard lock(mutex_);
        --waiting_;
        changed_.notify_all();
    }
    bool allArrived(std::chrono::steady_clock::duration limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return waiting_ == 0; });
    }
    void start(Clock::time_point from, Clock::time_point until) {
        const std::lock_guard lock(mutex_);
        window_ = {from, until};
        changed_.notify_all();
    }
    std::pair<Clock::time_point, Clock::time_point> window() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return window_.has_value(); });
        return *window_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_;
    std::optional<std::pair<Clock::time_point, Clock::time_point>> window_;
};

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = parse(argc, argv);
    if (!parsed) return 2;
    const Settings settings = *parsed;
    raiseDescriptorLimit(settings.clients);

    std::optional<zembrik::testing::ScratchFolder> scratch;
    std::optional<ServerProcess> child;
    std::uint16_t port = settings.port;
    int serverPid = settings.serverPid;
    if (port == 0) {
        try {
            const std::string scale = std::to_string(settings.timeScale);
            scratch.emplace("zembrik-load");
            ServerProcess::Options start;
            start.database = scratch->path() / "load.db";
            start.extraOptions = {"--time-scale", scale};
            start.binary = settings.serverBinary;
            start.log = settings.serverLog;
            start.truncateLog = true;
            child.emplace(std::move(start));
        } catch (const std::exception& error) {
            std::cerr << "load_driver: " << error.what() << "\n";
            return 1;
        }
        port = child->port();
        serverPid = child->pid();
    }

    zembrik::testing::ProtocolClient::Options options;
    options.host = settings.host;
    options.port = port;
    options.serverKey = settings.serverKey;
    options.timeout = std::chrono::seconds(2);

    std::printf("load_driver: %d clients, %d per table with %d bots, %d s, time scale %g, server %s:%u\n",
                settings.clients, settings.humansPerTable, settings.botsPerTable, settings.seconds, settings.timeScale,
                settings.host.c_str(), static_cast<unsigned>(port));
    std::fflush(stdout);

    std::vector<std::unique_ptr<LoadPlayer>> players;
    std::shared_ptr<TableGroup> group;
    const auto runTag = std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
    for (int i = 0; i < settings.clients; ++i) {
        const bool opener = i % settings.humansPerTable == 0;
        if (opener) group = std::make_shared<TableGroup>();
        players.push_back(std::make_unique<LoadPlayer>(options, group, opener, settings.botsPerTable,
                                                       static_cast<std::uint64_t>(i) * 7919u + 1));
    }

    StartLine line(settings.clients);
    std::atomic<int> seated{0};
    std::vector<std::thread> threads;
    const auto seatingStarted = Clock::now();
    for (int i = 0; i < settings.clients; ++i) {
        threads.emplace_back([&, i] {
            LoadPlayer& player = *players[static_cast<std::size_t>(i)];
            const bool sat = player.sitDown("load-" + runTag + "-" + std::to_string(i));
            if (sat) ++seated;
            line.arrived();
            const auto [from, until] = line.window();
            if (sat) player.play(from, until);
            player.leave();
        });
    }
    const bool allSeated = line.allArrived(kSeatingLimit);
    const double seatingSeconds = std::chrono::duration<double>(Clock::now() - seatingStarted).count();
    const auto from = Clock::now();
    const auto until = from + std::chrono::seconds(settings.seconds);
    line.start(from, until);
    if (!allSeated) std::fprintf(stderr, "load_driver: not every player sat down within the limit\n");

    // The peak is taken while the players are still at the tables.
    std::optional<long> peakKb;
    while (Clock::now() < until) {
        std::this_thread::sleep_until(std::min(until, Clock::now() + std::chrono::milliseconds(500)));
        if (serverPid > 0) {
            if (const auto now = peakMemoryKb(serverPid)) peakKb = now;
        }
    }
    for (auto& thread : threads) thread.join();
    const double window = std::chrono::duration<double>(until - from).count();

    Latencies latencies;
    std::uint64_t rounds = 0, moves = 0, refused = 0, unanswered = 0;
    std::string firstError;
    for (const auto& player : players) {
        const auto& tally = player->tally();
        latencies.add(tally.latencyMicros);
        rounds += tally.rounds;
        moves += tally.moves;
        refused += tally.refused;
        unanswered += tally.unanswered;
        if (firstError.empty() && !tally.error.empty()) firstError = tally.error;
    }

    bool alive = true;
    bool stoppedCleanly = true;
    if (child) {
        alive = child->running();
        if (const auto last = peakMemoryKb(serverPid)) peakKb = last;
        stoppedCleanly = alive && child->stop() == 0;
    }

    std::printf("seated: %d of %d in %.2f s%s%s\n", seated.load(), settings.clients, seatingSeconds,
                firstError.empty() ? "" : "; first failure: ", firstError.c_str());
    std::printf("rounds: %llu in %.1f s = %.1f rounds/s\n", static_cast<unsigned long long>(rounds), window,
                static_cast<double>(rounds) / window);
    std::printf("moves: %llu (%.0f/s), refused %llu, without their notification %llu\n",
                static_cast<unsigned long long>(moves), static_cast<double>(moves) / window,
                static_cast<unsigned long long>(refused), static_cast<unsigned long long>(unanswered));
    std::printf("rpc -> notification: n=%zu p50=%.2f ms p99=%.2f ms max=%.2f ms\n", latencies.count(),
                latencies.percentile(50) / 1000, latencies.percentile(99) / 1000, latencies.max() / 1000);
    if (peakKb) {
        std::printf("server peak memory (VmHWM): %ld kB\n", *peakKb);
    } else {
        std::printf("server peak memory (VmHWM): unknown (pass --server-pid with --server)\n");
    }
    if (child) std::printf("server alive after the run: %s; stopped cleanly: %s\n", alive ? "yes" : "NO",
                           stoppedCleanly ? "yes" : "NO");
    return alive && seated.load() == settings.clients ? 0 : 1;
}
