// soak_client: one player of the flaky-network soak, the whole app on a headless engine.
//
//   soak_client --backend URL --data DIR --seconds S --summary FILE
//               [--time-scale X] [--private] [--leave-every N] [--link-down FILE] [--seed N]
//
// Plays for S wall seconds against the backend at URL (the game's clocks X times faster, as the
// backend's --time-scale), then writes what it saw to FILE as JSON: rounds, presses and the RPCs
// each sent, the scenes and covers it went through on the wall clock, the menu's messages, and
// where it ended. FILE present while the phone knows it has no network. SIGTERM ends it early,
// summary written.

#include "tests/e2e/MenuApp.h"
#include "tests/e2e/TableSceneFixture.h"
#include "SoakPlayer.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

std::atomic<bool> stopping{false};

struct Arguments {
    std::string backend;
    std::filesystem::path data;
    std::filesystem::path summary;
    double seconds = 60;
    double timeScale = 1;
    soak::PlayerOptions player;
};

Arguments parse(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(flag + " wants a value");
            return argv[++i];
        };
        if (flag == "--backend") a.backend = value();
        else if (flag == "--data") a.data = value();
        else if (flag == "--summary") a.summary = value();
        else if (flag == "--seconds") a.seconds = std::stod(value());
        else if (flag == "--time-scale") a.timeScale = std::stod(value());
        else if (flag == "--private") a.player.privateTable = true;
        else if (flag == "--leave-every") a.player.leaveEveryRounds = std::stoi(value());
        else if (flag == "--link-down") a.player.linkDown = value();
        else if (flag == "--seed") a.player.seed = static_cast<unsigned>(std::stoul(value()));
        else throw std::invalid_argument("unknown option " + flag);
    }
    if (a.backend.empty() || a.data.empty() || a.summary.empty())
        throw std::invalid_argument("--backend, --data and --summary are needed");
    if (a.seconds <= 0 || a.seconds > 7200 || a.timeScale <= 0 || a.timeScale > 100)
        throw std::invalid_argument("--seconds wants (0, 7200] and --time-scale (0, 100]");
    return a;
}

int play(const Arguments& arguments) {
    std::filesystem::create_directories(arguments.data);
    e2e::MenuApp app(arguments.data, e2e::sceneContextFor(arguments.backend));
    soak::RpcRecorder recorder;
    soak::SoakPlayer player(app, recorder, arguments.player);

    auto last = std::chrono::steady_clock::now();
    const auto end = last + std::chrono::duration<double>(arguments.seconds);
    // Engine time follows the wall clock, scaled like the backend's; a stalled frame counts at
    // most a quarter of a second.
    app.driveWith([&](float) {
        const auto now = std::chrono::steady_clock::now();
        const double wall = std::min(std::chrono::duration<double>(now - last).count(), 0.25);
        last = now;
        app.engine().runFrame(static_cast<float>(wall * arguments.timeScale));
        player.step();
    });
    app.engine().loadScene(app::kBootScene);
    app.runUntil([&] { return stopping || std::chrono::steady_clock::now() >= end; },
                 std::chrono::seconds(static_cast<long>(arguments.seconds) + 5));

    std::ofstream out(arguments.summary);
    out << player.summary() << "\n";
    return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGTERM, [](int) { stopping = true; });
    std::signal(SIGINT, [](int) { stopping = true; });
    try {
        return play(parse(argc, argv));
    } catch (const std::exception& e) {
        std::cerr << "soak_client: " << e.what() << "\n";
        return 2;
    }
}
