/*
 * Steps the app's scenes frame by frame for a test, and drives a second player straight over the
 * backend protocol. On the app side, runUntil calls frame_, polls a condition and waits for other
 * threads; the scene and sign-in helpers build on it. On the other player's side, rpc blocks in
 * wait until the reply is in, while the client's wake callback and the socket's notification
 * handler signal through the shared mutex_ and woken_.
 */
#include "MenuApp.h"

#include "engine/Ui.h"
#include "menu/MainMenuManager.h"
#include "menu/MenuMessage.h"
#include "platform/net/WebClient.h"
#include "protocol/records/RoomRecords.h"
#include "protocol/wire/FromJson.h"
#include "server_link/NetworkManager.h"

#include <gtest/gtest.h>

namespace e2e {

namespace {

engine::DeviceInfo deviceIn(const std::filesystem::path& folder, const std::string& language) {
    return engine::DeviceInfo::load(folder, "1.0.0", engine::RuntimePlatform::Desktop, language);
}

}  // namespace

MenuApp::MenuApp(const std::filesystem::path& dataFolder, const app::SceneContext& context,
                 const std::string& systemLanguage)
    : engine_(deviceIn(dataFolder, systemLanguage)) {
    engine_.setWeb(QuorvexUtilities::ServerLink::makeWebClient([this] { engine_.wake(); }));
    // Subscribed before the scenes are registered, so an error logged during registration lands in
    // errors too.
    engine_.log().messageReceived.subscribe(this, [this](const std::string& m, const std::string&, engine::LogType t) {
        if (t == engine::LogType::Error || t == engine::LogType::Exception) errors.push_back(m);
    });
    app::registerScenes(engine_, context);
    frame_ = [this](float dt) { engine_.runFrame(dt); };
}

MenuApp::~MenuApp() = default;

// The frame comes before the check, so a true result takes at least one frame. The limit is wall
// time: a pass advances the scenes by 1/6 s but asks to wait only 16 ms, so 20 s of limit can
// cover far more scene time. A condition that never holds runs frames until the limit; a limit of
// zero runs none.
bool MenuApp::runUntil(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        frame_(1.0f / 6);
        if (condition()) return true;
        engine_.waitForWork(std::chrono::milliseconds(16));
    }
    return false;
}

// The top scene is last in the list; the empty check must come first, since back() on an empty
// container is undefined.
bool MenuApp::in(const std::string& name) const {
    const auto scenes = engine_.loadedScenes();
    return !scenes.empty() && scenes.back() == name;
}

bool MenuApp::runUntilIn(const std::string& name) {
    // One more frame: a scene's components start in the frame after it arrives.
    const bool arrived = runUntil([&] { return in(name); });
    frame_(1.0f / 6);
    EXPECT_TRUE(arrived) << "the scene '" << name << "' never came; loaded: "
                         << (engine_.loadedScenes().empty() ? "none" : engine_.loadedScenes().back());
    return arrived;
}

// Throws instead of returning null, so callers can use the reference directly.
engine::Node& MenuApp::node(const std::string& scene, const std::string& path) {
    engine::Scene* loaded = engine_.findScene(scene);
    if (!loaded) throw std::out_of_range("the scene '" + scene + "' is not loaded");
    engine::Node* found = loaded->find(path);
    if (!found) throw std::out_of_range("the scene '" + scene + "' has no node '" + path + "'");
    return *found;
}

bool MenuApp::click(const std::string& scene, const std::string& path) {
    const bool pressed = node(scene, path).require<engine::Button>().click();
    EXPECT_TRUE(pressed) << path << " cannot be pressed";
    return pressed;
}

bool MenuApp::signInAsGuest() {
    engine_.loadScene(app::kBootScene);
    if (!runUntilIn("Onboarding")) return false;
    // click has already recorded a refused press as a test failure, so its result is dropped here.
    click("Onboarding", "Onboarding/GuestButton");
    if (!runUntilIn("MainMenu")) return false;
    // The menu scene can be up before the profile has arrived, so frames go on until there is an
    // id.
    const bool known = runUntil([this] { return !userId().empty(); });
    EXPECT_TRUE(known) << "the profile never came";
    return known;
}

std::string MenuApp::message() {
    MainMenuManager* menu = MainMenuManager::Instance;
    return menu && menu->message && menu->message->isActive() ? menu->message->shown() : "";
}

std::string MenuApp::userId() const {
    const NetworkManager* network = NetworkManager::Instance;
    return network && network->proxyManager.userProxy.user ? network->proxyManager.userProxy.user->id : "";
}

OtherPlayer::OtherPlayer(const server::testing::ServerProcess& server, const std::string& deviceId) {
    QuorvexUtilities::ServerLink::BackendClientConfig config;
    config.host = server.host();
    config.port = server.port();
    config.serverKey = "defaultkey";
    config.connectTimeout = std::chrono::seconds(10);
    // Taking the mutex keeps a wake from falling between a waiter's check of its condition and its
    // going to sleep, where it would be lost.
    config.wake = [this] {
        std::lock_guard lock(mutex_);
        woken_.notify_all();
    };
    client_ = QuorvexUtilities::ServerLink::makeBackendClient(config);
    session_ = wait(client_->authenticateDevice(deviceId, true));
    socket_ = client_->createSocket();
    // Registered before connect, so nothing pushed right after the connection opens is missed.
    socket_->addNotificationHandler(this, [this](const QuorvexUtilities::ServerLink::Notification& n) {
        std::lock_guard lock(mutex_);
        notifications_.push_back(n);
        woken_.notify_all();
    });
    wait(socket_->connect(session_, true, std::chrono::seconds(10)));
}

OtherPlayer::~OtherPlayer() {
    if (socket_) socket_->close();
}

template <typename T>
T OtherPlayer::wait(const engine::AsyncResult<T>& result) {
    std::unique_lock lock(mutex_);
    // The predicate is tested before sleeping and after each wake, so a reply already in returns
    // at once and a wake meant for something else is ignored.
    if (!woken_.wait_for(lock, std::chrono::seconds(10), [&] { return result.isDone(); }))
        throw std::runtime_error("the backend did not answer the other player in time");
    return result.get();
}

void OtherPlayer::rpc(const std::string& id, const std::string& payload) { wait(client_->rpc(session_, id, payload)); }

std::int32_t OtherPlayer::openPrivateTable() {
    rpc("find_room", R"({"isPublic":false})");
    // Locked only after rpc has returned: wait takes the same non-recursive mutex, so holding it
    // earlier would deadlock. A notification that came before the reply still counts, because the
    // handler has stored it.
    std::unique_lock lock(mutex_);
    const auto table = [&] {
        for (const auto& n : notifications_)
            if (n.subject == "lobby-players") return true;
        return false;
    };
    if (!woken_.wait_for(lock, std::chrono::seconds(10), table)) {
        ADD_FAILURE() << "the other player's table never came";
        return 0;
    }
    for (const auto& n : notifications_)
        if (n.subject == "lobby-players")
            return QuorvexUtilities::ServerLink::wire::fromJson<QuorvexUtilities::ServerLink::TableInfo>(n.content).lobby_code;
    return 0;
}

// The count goes as a JSON number: 2 gives {"count":2}.
void OtherPlayer::addBots(int count) { rpc("add_bots", R"({"count":)" + std::to_string(count) + "}"); }

// Both values go as JSON strings: code 482913 and user u1 give
// {"lobby_id":"482913","player_id":"u1"}.
void OtherPlayer::invite(const std::string& userId, std::int32_t code) {
    rpc("invite_player", R"({"lobby_id":")" + std::to_string(code) + R"(","player_id":")" + userId + "\"}");
}

void OtherPlayer::leaveTable() { rpc("left_table", "{}"); }

void OtherPlayer::joinTable(std::int32_t code) { rpc("join_room", R"({"code":")" + std::to_string(code) + "\"}"); }

}  // namespace e2e
