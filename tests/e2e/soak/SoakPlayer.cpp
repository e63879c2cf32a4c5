/*
 * Plays the app unattended: each step() reads the loaded scenes, turns them into a phase and
 * presses at most one control that suits it. A phase change goes through enter(), which resets
 * what belongs to the old phase and notes unexpected returns to the menu. Before a press the
 * recorder is given its number, so that the RPCs it causes can be traced back to it. Pauses are
 * counted in wall seconds, not engine time. summary() gives the whole history and the present
 * state as JSON.
 */
#include "SoakPlayer.h"

#include "engine/Ui.h"
#include "menu/MainMenuManager.h"
#include "server_link/NetworkManager.h"
#include "table/GameManager.h"

#include <nlohmann/json.hpp>

namespace soak {

namespace {

constexpr double kTryAgainAfter = 3;   // wall seconds a person reads the question
constexpr double kMenuPause = 2;       // wall seconds in the menu before a table is chosen
constexpr double kPressAgainAfter = 20;  // a way in that led nowhere is tried again
constexpr double kBotEvery = 3;
constexpr double kReasonWindow = 3;    // a message that says why comes within this of arriving

NetworkManager* network() { return NetworkManager::Instance; }

}  // namespace

SoakPlayer::SoakPlayer(e2e::MenuApp& app, RpcRecorder& recorder, PlayerOptions options)
    : app_(app), recorder_(recorder), options_(std::move(options)), random_(options_.seed) {
    app_.engine().setSystemServices(system_);
}

SoakPlayer::~SoakPlayer() {
    // The handler holds this object, so it is removed here, unless the NetworkManager has already
    // gone.
    if (network() && subscribed_) network()->proxyManager.gameProxy.onCardShowupReceived.unsubscribe(this);
}

const char* SoakPlayer::name(Phase phase) {
    switch (phase) {
        case Phase::Boot: return "boot";
        case Phase::Onboarding: return "onboarding";
        case Phase::Menu: return "menu";
        case Phase::Table: return "table";
        case Phase::Cover: return "cover";
        case Phase::Question: return "question";
    }
    return "?";
}

SoakPlayer::Phase SoakPlayer::look() const {
    const auto& scenes = app_.engine().loadedScenes();
    // The Disconnect scene is looked for first, because it decides the phase whatever scene is
    // loaded with it. Without its visible question panel it is only a cover, and there is nothing
    // to press.
    if (engine::Scene* disconnect = app_.engine().findScene("Disconnect")) {
        engine::Node* question = disconnect->find("Disconnect/DisconnectFromServerPanel");
        return question && question->activeInHierarchy() ? Phase::Question : Phase::Cover;
    }
    if (scenes.empty()) return Phase::Boot;
    if (scenes.back() == "Onboarding") return Phase::Onboarding;
    if (scenes.back() == "MainMenu") return Phase::Menu;
    if (scenes.back() == "Game") return Phase::Table;
    // An unknown top scene, such as the splash, counts as Boot, in which nothing is pressed.
    return Phase::Boot;
}

bool SoakPlayer::seated() const {
    if (!network() || !GameManager::Instance) return false;
    const auto& table = network()->proxyManager.roomProxy.tableInfo;
    const std::string me = app_.userId();
    // A lobby code of 0 counts as no table, and an empty user id must not be matched against the
    // list.
    if (!table || table->lobby_code == 0 || me.empty()) return false;
    for (const auto& player : table->list_players)
        if (player.id == me) return true;
    return false;
}

bool SoakPlayer::press(const std::string& scene, const std::string& path) {
    engine::Scene* loaded = app_.engine().findScene(scene);
    engine::Node* node = loaded ? loaded->find(path) : nullptr;
    if (!node || !node->activeInHierarchy()) return false;
    auto* button = node->get<engine::Button>();
    if (!button) return false;
    // The number is raised before the click, since the click may send RPCs at once. With presses_
    // at 4 the click runs as press 5; if the button refuses it, the recorder goes back to 4, so
    // later RPCs are not put down to a press that never happened.
    recorder_.setPress(presses_ + 1);
    recorder_.setPressing(true);
    const bool clicked = button->click();
    recorder_.setPressing(false);
    if (!clicked) {
        recorder_.setPress(presses_);
        return false;
    }
    ++presses_;
    // Taken after the click, so an RPC sent during it can bear a slightly earlier time than the
    // press. Match the two by press number, not by time.
    lastPress_ = wallSeconds();
    pressed_.emplace_back(lastPress_, path);
    return true;
}

void SoakPlayer::enter(Phase phase, double now) {
    const Phase from = phase_;
    phases_.emplace_back(now, name(phase));
    phase_ = phase;
    phaseSince_ = now;
    recorder_.setCovered(phase == Phase::Cover || phase == Phase::Question);
    // Reaching the menu from Boot or Onboarding is the normal way in. From the table or the
    // disconnect screen it is expected only after the player's own Leave, which leaving_ marks;
    // any other arrival is listed, with its message still to be read.
    if (phase == Phase::Menu && from != Phase::Boot && from != Phase::Onboarding) {
        if (leaving_) leaving_ = false;
        else menuArrivals_.push_back({now, name(from), "", false});
    }
    if (phase == Phase::Table) {
        if (from == Phase::Menu || from == Phase::Cover || from == Phase::Question) roundsHere_ = 0;
        if (leftAt_ > 0 && now - leftAt_ < kPressAgainAfter && lastPress_ < leftAt_ + 1e-9) ++seatedAgainAfterLeave_;
    }
    // A driver is tied to one Game scene, which may be replaced between phases, so atTable() makes
    // a new one.
    driver_.reset();
    driverScene_ = nullptr;
}

void SoakPlayer::followReachability(double now) {
    // The linkDown file acts as a switch: while it exists the system reports no reachability. It
    // is looked up at most four times a second, and not at all when no path is given.
    if (options_.linkDown.empty() || now - lastLinkCheck_ < 0.25) return;
    lastLinkCheck_ = now;
    system_->reachable = !std::filesystem::exists(options_.linkDown);
}

void SoakPlayer::step() {
    const double now = wallSeconds();
    followReachability(now);
    if (!subscribed_ && network()) {
        // Done on the first step that finds a NetworkManager; only clients made through the
        // factory from then on are recorded.
        network()->clientFactory = recorder_.factory();
        network()->proxyManager.gameProxy.onCardShowupReceived.subscribe(this, [this](const auto&) {
            if (phase_ != Phase::Table) return;
            ++rounds_;
            ++roundsHere_;
        });
        subscribed_ = true;
    }
    const bool socketUp = network() && network()->isConnected();
    // Only changes are stored, here and for the scene list below, so the history grows with events
    // and not with steps.
    if (socketUp != socketUp_) {
        socket_.emplace_back(now, socketUp);
        socketUp_ = socketUp;
    }
    std::string scenes;
    for (const auto& scene : app_.engine().loadedScenes()) scenes += (scenes.empty() ? "" : " ") + scene;
    if (scenes_.empty() || scenes_.back().second != scenes) scenes_.emplace_back(now, scenes);
    const Phase seen = look();
    if (seen != phase_) enter(seen, now);

    // Must run before inMenu(), which presses nothing while an arrival is undecided. For an
    // arrival at 100.0, a message at 101.2 settles it with that text; with none, it is settled as
    // empty once more than 3 seconds have passed, or as soon as the menu is left.
    for (auto& arrival : menuArrivals_)
        if (!arrival.decided) {
            arrival.message = app_.message();
            arrival.decided = !arrival.message.empty() || now - arrival.at > kReasonWindow || phase_ != Phase::Menu;
        }

    switch (phase_) {
        case Phase::Onboarding:
            if (now - lastPress_ > kPressAgainAfter) press("Onboarding", "Onboarding/GuestButton");
            break;
        case Phase::Menu: inMenu(now); break;
        case Phase::Table: atTable(now); break;
        case Phase::Question:
            // Both times must have passed, so the question is read first and, if it stays up,
            // answered again only after another pause.
            if (now - phaseSince_ > kTryAgainAfter && now - lastPress_ > kTryAgainAfter)
                press("Disconnect", "Disconnect/DisconnectFromServerPanel/TryAgainButton");
            break;
        case Phase::Boot:
        case Phase::Cover: break;
    }
}

void SoakPlayer::inMenu(double now) {
    if (now - phaseSince_ < kMenuPause || now - lastPress_ < kMenuPause) return;
    for (const auto& arrival : menuArrivals_)
        if (!arrival.decided) return;  // read the message first
    if (!app_.message().empty()) {
        press("MainMenu", "MainMenu/Message/OkButton");
        return;
    }
    // Closing the message is no way in: only a table button that led nowhere waits to be pressed again.
    if (now - lastWayIn_ < kPressAgainAfter && lastWayIn_ > phaseSince_) return;
    if (press("MainMenu", options_.privateTable ? "MainMenu/Tables/PrivateButton" : "MainMenu/Tables/PublicButton"))
        lastWayIn_ = lastPress_;
}

void SoakPlayer::atTable(double now) {
    engine::Scene* game = app_.engine().findScene("Game");
    if (!game || !seated()) return;
    if (!driver_ || driverScene_ != game) {
        driver_.emplace(*game);
        driverScene_ = game;
    }
    const auto& table = network()->proxyManager.roomProxy.tableInfo;
    if (table->list_players.size() < 3 && now - lastBot_ > kBotEvery) {
        // Set before the press, so a refused try also waits 3 seconds. A refusal falls through,
        // and the player still plays its turn in this step.
        lastBot_ = now;
        if (press("Game", "Game/HUD/AddBotButton")) return;
    }
    if (options_.leaveEveryRounds > 0 && roundsHere_ >= options_.leaveEveryRounds && !leaving_) {
        // Between rounds: the exit panel, then its Leave.
        if (press("Game", "Game/ExitPanel/LeaveButton")) {
            leaving_ = true;
            leftAt_ = now;
            ++leaves_;
            roundsHere_ = 0;
        } else {
            press("Game", "Game/MenuPanel/ExitButton");
        }
        return;
    }
    // One press at most; the RPCs it sends go out while it is in force.
    recorder_.setPress(presses_ + 1);
    recorder_.setPressing(true);
    const bool acted = driver_->act();
    recorder_.setPressing(false);
    if (acted) {
        ++presses_;
        // Here the time is the start of the step, before any RPC the driver's press sends.
        pressed_.emplace_back(now, driver_->lastPressed());
        lastPress_ = now;
    } else {
        recorder_.setPress(presses_);
    }
}

std::string SoakPlayer::summary() const {
    using nlohmann::json;
    const double now = wallSeconds();
    json out;
    out["rounds"] = rounds_;
    out["presses"] = presses_;
    out["leaves"] = leaves_;
    out["seated_again_after_leave"] = seatedAgainAfterLeave_;
    out["phases"] = json::array();
    // A braced pair that starts with a number becomes a two-element array, [time, value]. The
    // braced key and value pairs further down become objects.
    for (const auto& [at, phase] : phases_) out["phases"].push_back({at, phase});
    out["scenes"] = json::array();
    for (const auto& [at, names] : scenes_) out["scenes"].push_back({at, names});
    out["socket"] = json::array();
    for (const auto& [at, up] : socket_) out["socket"].push_back({at, up});
    out["pressed"] = json::array();
    for (const auto& [at, path] : pressed_) out["pressed"].push_back({at, path});
    out["rpcs"] = json::array();
    for (const auto& rpc : recorder_.sent())
        out["rpcs"].push_back({{"at", rpc.at}, {"id", rpc.id}, {"press", rpc.press}, {"direct", rpc.direct},
                               {"covered", rpc.covered},
                               {"socket", rpc.overSocket}});
    out["menu_arrivals"] = json::array();
    for (const auto& arrival : menuArrivals_)
        out["menu_arrivals"].push_back({{"at", arrival.at}, {"from", arrival.from}, {"message", arrival.message}});

    json final;
    final["phase"] = name(phase_);
    final["since"] = phaseSince_;
    final["seated"] = seated();
    const auto* link = network();
    // Without a NetworkManager this is an empty optional, so the fields below report no table and
    // no players.
    const auto& table = link ? link->proxyManager.roomProxy.tableInfo : std::nullopt;
    final["table"] = table ? table->lobby_code : 0;
    final["players"] = table ? table->list_players.size() : 0;
    final["socket"] = link && link->isConnected();
    final["menu_message"] = phase_ == Phase::Menu ? app_.message() : "";
    // -1 means that no notification has ever arrived, which an age of 0 could not tell.
    final["last_notification_age"] = recorder_.lastNotification() > 0 ? now - recorder_.lastNotification() : -1.0;
    final["user"] = app_.userId();
    final["balance"] = link && link->proxyManager.userProxy.user ? link->proxyManager.userProxy.user->Balance : 0.0f;
    out["final"] = final;
    // Only the last 20 errors are written out, while error_count keeps the full number: with 57
    // errors, those from index 37 to 56 are listed.
    out["errors"] = app_.errors.size() > 20 ? std::vector<std::string>(app_.errors.end() - 20, app_.errors.end())
                                            : app_.errors;
    out["error_count"] = app_.errors.size();
    return out.dump();
}

}  // namespace soak
