// Notifications from the local backend to a subscribed handler: socket, transport, log, the
// execution queue, routing, parse and event, per notification and as a sustained rate; beside it,
// a bare parse of the same bytes (the socket frame's envelope, then the record), in the same run.
// The pipeline also counts the CPU time of the main thread and of the others per notification.
//
//   build/bench/notification_bench [--benchmark_min_time=2]

#include "server/testing/ServerProcess.h"

#include "ThreadCpu.h"

#include "engine/headless/TestEngine.h"
#include "server_link/NetworkManager.h"
#include "protocol/records/GameRecords.h"
#include "protocol/records/ProtocolNames.h"
#include "platform/net/SocketEnvelope.h"
#include "protocol/wire/Json.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace QuorvexUtilities::ServerLink;

constexpr int kPart = 1000;
const std::string kContent =
    wire::toJson(PlayerTurnResponse{std::string(ServerVariable::BET), "0b6f2c1e-3f4a-4d7e-9a51-7c2d8e9f0a1b", false, 0});
const std::string kSubject(ServerResponse::PLAYER_TURN);

// One connected client for the whole run.
struct Client {
    engine::headless::TempFolder serverFolder;
    server::testing::ServerProcess server{serverFolder.path() / "backend.sqlite", {"--test-hooks"}};
    engine::headless::TestEngine t;
    NetworkManager* network = nullptr;
    std::size_t received = 0;

    Client() {
        network = &t.engine().activeScene().createRoot("NetworkManager").add<NetworkManager>();
        network->settings.developmentUrl = server.host();
        network->settings.developmentPort = server.port();
        network->settings.developmentKey = "defaultkey";
        network->setBasicInfo();
        network->connect();
        if (!t.runUntil([&] { return network->isConnected(); })) throw std::runtime_error("cannot connect");
        network->proxyManager.gameProxy.onPlayerTurnReceived.subscribe(
            this, [this](const std::string&, const std::string&, int) { ++received; });
    }
    ~Client() { network->disconnect(); }

    // Asks the server for `count` notifications and runs frames until all were handled.
    bool burst(int count) {
        const std::size_t target = received + static_cast<std::size_t>(count);
        std::string escaped;
        for (char c : kContent) {
            if (c == '"') escaped += '\\';
            escaped += c;
        }
        // In parts that stay well under what the server queues for one socket (1 MiB).
        for (int sent = 0; sent < count; sent += kPart) {
            const int part = std::min(kPart, count - sent);
            network->command("test_notify", R"({"user_id":")" + network->currentSession()->userId +
                                                R"(","subject":")" + kSubject + R"(","content":")" + escaped +
                                                R"(","count":)" + std::to_string(part) + "}");
            const std::size_t arrived = target - static_cast<std::size_t>(count - sent - part);
            if (!t.runUntil([&] { return received >= arrived; }, std::chrono::seconds(60))) return false;
        }
        return true;
    }
};

// One server for every run; main() ends it, so that no run leaves a server behind.
std::unique_ptr<Client>& clientSlot() {
    static std::unique_ptr<Client> slot;
    return slot;
}

Client& client() {
    auto& slot = clientSlot();
    if (!slot) slot = std::make_unique<Client>();
    return *slot;
}

void Pipeline(benchmark::State& state) {
    auto& c = client();
    const int count = static_cast<int>(state.range(0));
    const auto before = bench::threadCpuNs();
    for (auto _ : state)
        if (!c.burst(count)) state.SkipWithError("notifications did not all arrive");
    const auto cpu = bench::cpuBetween(before, bench::threadCpuNs());
    const double notifications = static_cast<double>(state.iterations() * count);
    // The main thread runs the frames; the others are the client's I/O thread (the server is
    // another process).
    state.counters["main_thread_us"] = cpu.callerNs / 1000 / notifications;
    state.counters["io_thread_us"] = cpu.othersNs / 1000 / notifications;
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_notification_us"] = benchmark::Counter(
        static_cast<double>(state.iterations() * count), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(Pipeline)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame the socket carries for one notification.
std::string notificationFrame() {
    std::string escaped;
    for (char c : kContent) {
        if (c == '"') escaped += '\\';
        escaped += c;
    }
    return R"({"notifications":{"notifications":[{"id":"5b1c","subject":")" + kSubject + R"(","content":")" + escaped +
           R"(","code":0,"sender_id":"","create_time":"2026-12-23T10:00:00Z","persistent":false}]}})";
}

// The envelope as the socket reads it (one reader for every frame), then the record.
void BareParse(benchmark::State& state) {
    const std::string frame = notificationFrame();
    Transport::EnvelopeReader reader;
    Transport::Envelope envelope;
    for (auto _ : state) {
        if (!reader.read(frame, envelope)) state.SkipWithError("the frame did not read");
        auto turn = wire::fromJson<PlayerTurnResponse>(envelope.notifications.front().content);
        benchmark::DoNotOptimize(turn);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BareParse);

// The two halves of BareParse on their own.
void EnvelopeOnly(benchmark::State& state) {
    const std::string frame = notificationFrame();
    Transport::EnvelopeReader reader;
    Transport::Envelope envelope;
    for (auto _ : state) {
        if (!reader.read(frame, envelope)) state.SkipWithError("the frame did not read");
        benchmark::DoNotOptimize(envelope);
    }
}
BENCHMARK(EnvelopeOnly);

void RecordOnly(benchmark::State& state) {
    for (auto _ : state) {
        auto turn = wire::fromJson<PlayerTurnResponse>(kContent);
        benchmark::DoNotOptimize(turn);
    }
}
BENCHMARK(RecordOnly);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    clientSlot().reset();  // disconnects, then stops the server
    return 0;
}
