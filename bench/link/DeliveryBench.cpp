// The client's socket against a bare WebSocket reader, on the same stream of notification frames
// from one loopback server: frames/s and MB/s reaching the client's main thread, beside the bare
// reader's, in alternating rounds.
//
//   build/bench/delivery_bench [frames per round, 1000000] [rounds, 5]

#include "BareReader.h"
#include "ClientReader.h"
#include "FloodServer.h"
#include "protocol/records/ProtocolNames.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Frames as the backend sends a player's turn, each with an id of its own.
std::vector<std::string> notificationFrames(int distinct) {
    std::vector<std::string> frames;
    for (int i = 0; i < distinct; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "n%06d", i);
        frames.push_back(
            std::string(R"({"notifications":{"notifications":[{"id":")") + id + R"(","subject":")" +
            std::string(QuorvexUtilities::ServerLink::ServerResponse::PLAYER_TURN) + R"(","content":"{\"action_preset\":\"bet\",\"player_id\":\"0b6f2c1e-3f4a-4d7e-9a51-7c2d8e9f0a1b\",\"challenge\":false,\"offer\":0}","code":0,"sender_id":"","create_time":"2026-12-23T10:00:00Z","persistent":false}]}})");
    }
    return frames;
}

struct Rates {
    std::vector<double> framesPerSecond;
    std::vector<double> megabytesPerSecond;
};

void record(Rates& rates, const bench::ReadFigures& figures, std::size_t streamBytes, const char* who) {
    const double fps = static_cast<double>(figures.frames) / figures.seconds;
    const double mbps = static_cast<double>(streamBytes) / 1e6 / figures.seconds;
    rates.framesPerSecond.push_back(fps);
    rates.megabytesPerSecond.push_back(mbps);
    std::printf("  %-7s %9.0f frames/s %8.1f MB/s (%.3f s)\n", who, fps, mbps, figures.seconds);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void summarize(const char* who, const Rates& rates) {
    const auto [low, high] = std::minmax_element(rates.framesPerSecond.begin(), rates.framesPerSecond.end());
    std::printf("%-7s frames/s %.0f-%.0f (median %.0f), MB/s median %.1f\n", who, *low, *high,
                median(rates.framesPerSecond), median(rates.megabytesPerSecond));
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    bench::FloodServer server(notificationFrames(100), count);
    Rates bare, client;
    try {
        for (int round = 1; round <= rounds; ++round) {
            std::printf("round %d\n", round);
            record(bare, bench::readBare(server.port(), count), server.payloadBytes(), "bare");
            record(client, bench::readThroughClient(server.port(), count), server.payloadBytes(), "client");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "delivery_bench: %s\n", e.what());
        return 1;
    }
    summarize("bare", bare);
    summarize("client", client);
    std::vector<double> ratios;
    for (std::size_t i = 0; i < client.framesPerSecond.size(); ++i)
        ratios.push_back(client.framesPerSecond[i] / bare.framesPerSecond[i]);
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("client/bare %.2f-%.2f (median %.2f)\n", *low, *high, median(ratios));
    return 0;
}
