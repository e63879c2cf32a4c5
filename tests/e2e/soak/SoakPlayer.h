#pragma once
// One player of the soak, as a person would play on a phone whose network comes and goes: in
// through the guest button, to a public table or a private one of its own with bots, every turn
// played, a "Try again" when the disconnect screen asks, back to a table from the menu, and now
// and then a Leave. It notes what the player saw (scenes, covers, the menu's messages, the socket)
// on the wall clock, so the soak can line that up with when the link was down.

#include "tests/e2e/MenuApp.h"
#include "tests/e2e/TableRoundDriver.h"
#include "RpcRecorder.h"

#include "engine/headless/HeadlessSystem.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace soak {

struct PlayerOptions {
    bool privateTable = false;      // a table of its own with two bots, else the public tables
    int leaveEveryRounds = 0;       // 0: never leaves
    std::filesystem::path linkDown;  // present while the phone knows it has no network
    unsigned seed = 1;
};

class SoakPlayer {
public:
    SoakPlayer(e2e::MenuApp& app, RpcRecorder& recorder, PlayerOptions options);
    ~SoakPlayer();

    // Looks and acts once; after each frame.
    void step();
    // Everything seen, as JSON text.
    [[nodiscard]] std::string summary() const;

private:
    enum class Phase { Boot, Onboarding, Menu, Table, Cover, Question };
    static const char* name(Phase phase);

    [[nodiscard]] Phase look() const;
    [[nodiscard]] bool seated() const;
    bool press(const std::string& scene, const std::string& path);
    void enter(Phase phase, double now);
    void inMenu(double now);
    void atTable(double now);
    void followReachability(double now);

    e2e::MenuApp& app_;
    RpcRecorder& recorder_;
    PlayerOptions options_;
    std::shared_ptr<engine::headless::HeadlessSystem> system_ = std::make_shared<engine::headless::HeadlessSystem>();
    std::mt19937 random_;
    std::optional<e2e::TableRoundDriver> driver_;
    engine::Scene* driverScene_ = nullptr;

    Phase phase_ = Phase::Boot;
    double phaseSince_ = 0;
    double lastPress_ = 0;
    double lastWayIn_ = 0;  // the last press of a table button in the menu
    double lastLinkCheck_ = 0;
    double lastBot_ = 0;
    bool subscribed_ = false;
    bool socketUp_ = false;
    bool leaving_ = false;       // pressed Leave; the menu that follows needs no reason
    double leftAt_ = 0;
    int roundsHere_ = 0;

    int presses_ = 0;
    int rounds_ = 0;
    int leaves_ = 0;
    int seatedAgainAfterLeave_ = 0;
    struct Arrival {
        double at;
        std::string from;
        std::string message;
        bool decided = false;
    };
    std::vector<Arrival> menuArrivals_;
    std::vector<std::pair<double, std::string>> phases_;
    std::vector<std::pair<double, std::string>> scenes_;  // the loaded scenes, bottom first
    std::vector<std::pair<double, bool>> socket_;
    std::vector<std::pair<double, std::string>> pressed_;
};

}  // namespace soak
