#pragma once
// The whole app on a headless engine against a local backend: its real scenes from Boot on, a
// real web client, and a data folder that can outlive it (a second start of the same
// installation). And another player of the same backend, driven over the protocol.

#include "server/testing/ServerProcess.h"

#include "app/scenes/Scenes.h"
#include "engine/Engine.h"
#include "server_link/BackendClient.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

class MenuApp {
public:
    MenuApp(const std::filesystem::path& dataFolder, const app::SceneContext& context,
            const std::string& systemLanguage = "English");
    ~MenuApp();

    engine::Engine& engine() { return engine_; }
    // Runs each frame through `frame` instead of the engine itself (a window that draws it).
    void driveWith(std::function<void(float)> frame) { frame_ = std::move(frame); }
    // Frames of a sixth of a second (the backend runs ten times faster than the wall clock),
    // waiting for the other threads between them, until `condition` holds; false at `limit`.
    bool runUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(20));
    // The top scene is `name` and its components have started.
    bool runUntilIn(const std::string& name);
    [[nodiscard]] bool in(const std::string& name) const;
    // The node at `path` of the loaded scene `scene`; fails the test when there is none.
    engine::Node& node(const std::string& scene, const std::string& path);
    // Presses the Button at `path`; false (with a test failure) when it cannot be pressed.
    bool click(const std::string& scene, const std::string& path);
    // Boot, onboarding, the guest's button: true once the main menu is up with the profile.
    bool signInAsGuest();
    // The text the menu's message shows; empty while it is hidden.
    std::string message();
    // The local player's backend id, once a profile has arrived.
    [[nodiscard]] std::string userId() const;

    std::vector<std::string> errors;  // errors and exceptions logged

private:
    engine::Engine engine_;
    std::function<void(float)> frame_;
};

// Another player: signed in with a device of its own, its socket open, driven through the real
// transport without an engine (NetworkManager is one per process).
class OtherPlayer {
public:
    OtherPlayer(const server::testing::ServerProcess& server, const std::string& deviceId);
    ~OtherPlayer();
    // Opens a private table; its code.
    std::int32_t openPrivateTable();
    void addBots(int count);
    void invite(const std::string& userId, std::int32_t code);
    void leaveTable();
    void joinTable(std::int32_t code);
    [[nodiscard]] const QuorvexUtilities::ServerLink::Session& session() const { return session_; }

private:
    template <typename T>
    T wait(const engine::AsyncResult<T>& result);
    void rpc(const std::string& id, const std::string& payload);

    std::mutex mutex_;
    std::condition_variable woken_;
    std::deque<QuorvexUtilities::ServerLink::Notification> notifications_;
    std::unique_ptr<QuorvexUtilities::ServerLink::BackendClient> client_;
    QuorvexUtilities::ServerLink::Session session_;
    std::unique_ptr<QuorvexUtilities::ServerLink::RealtimeSocket> socket_;
};

}  // namespace e2e
