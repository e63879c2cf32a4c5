#pragma once
// The table's video conference end to end: the app's real table scene with the real conference
// and GStreamer call, and other players at the same table, each with a real call of its own, all
// signalling through the local backend and sending test pictures over loopback in a colour of
// their own.

#include "MenuApp.h"
#include "TableSceneFixture.h"

#include "app/video/GstCallMaker.h"
#include "engine/Node.h"
#include "engine/Ui.h"
#include "engine/headless/TestEngine.h"
#include "platform/gst/GstCall.h"
#include "platform/net/SignalingSocket.h"
#include "server_link/NetworkManager.h"
#include "table/GameManager.h"
#include "table/PlayerPrefab.h"
#include "tests/video/CentreColour.h"
#include "video/VideoConferenceController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace e2e {

using video::CallEventType;

// Another player at the table with a call of its own, announcing itself as an Android phone.
struct RemotePeer {
    OtherPlayer player;
    std::string address;
    engine::Engine& wakes;
    engine::Log log;  // before the call: GStreamer's threads may log until the call has gone
    std::unique_ptr<platform::gst::GstCall> call;
    int accepted = 0;
    int listeningFailed = 0;
    std::vector<std::string> heard;

    RemotePeer(const server::testing::ServerProcess& server, const std::string& device, engine::Engine& app)
        : player(server, device), wakes(app) {}

    std::uint32_t colour() const { return app::testColourOf(player.session().userId); }

    void joinCall(const std::string& code) {
        address = code;
        platform::gst::CallOptions options;
        options.network.signalingUrl = signalingUrl;
        options.token = player.session().token;
        options.testPattern = true;
        options.testColour = colour();
        options.playAudio = false;
        call = platform::gst::makeGstCall(options, QuorvexUtilities::ServerLink::Transport::makeSignalingConnector(), log,
                                         [this] { wakes.wake(); });
        ASSERT_NE(call, nullptr);
        call->CallEvents.subscribe(this, [this](video::ICall& c, const video::CallEvent& e) {
            if (e.type == CallEventType::CallAccepted) {
                ++accepted;
                c.Send(player.session().userId + ",android");
            }
            if (e.type == CallEventType::Message) heard.push_back(e.text);
            if (e.type == CallEventType::ListeningFailed) ++listeningFailed;
        });
        call->Listen(code);
    }
    void pump() {
        if (call) call->Update();
    }
    std::string signalingUrl;
};

struct VideoConferenceE2E : ::testing::Test {
    engine::headless::TempFolder serverFolder;
    server::testing::ServerProcess server{serverFolder.path() / "backend.sqlite", {"--time-scale", "10", "--seed", "3"}};
    app::SceneContext context = e2e::sceneContextFor(server);
    engine::headless::TempFolder installation;
    engine::Engine* appEngine = nullptr;
    std::vector<std::string> logs;
    std::vector<std::unique_ptr<RemotePeer>> peers;
    std::unique_ptr<MenuApp> app;

    void SetUp() override {
        context.settings.video.testPattern = true;
        context.makeCall = [this](const app::CallRequest& request) {
            return app::gstCallMaker(context.settings.video, *appEngine)(request);
        };
    }
    void TearDown() override {
        peers.clear();
        app.reset();
    }

    RemotePeer& peer(const std::string& device) {
        peers.push_back(std::make_unique<RemotePeer>(server, device, *appEngine));
        peers.back()->signalingUrl = context.settings.video.signallingUrl;
        return *peers.back();
    }

    // The first player opens a private table, the app joins it by code and sits down; the
    // first player then joins the call.
    RemotePeer& sitDown() {
        // The app's engine must exist before a peer can wake it: make the app first.
        auto join = std::make_shared<std::optional<std::string>>();
        context.joinCode = join;
        app = std::make_unique<MenuApp>(installation.path(), context, systemLanguage);
        if (onAppMade) onAppMade(*app);
        appEngine = &app->engine();
        appEngine->log().messageReceived.subscribe(this, [this](const std::string& m, const std::string&, engine::LogType) {
            logs.push_back(m);
        });
        RemotePeer& first = peer("video-device-0001");
        code = first.player.openPrivateTable();
        *join = std::to_string(code);
        EXPECT_TRUE(app->signInAsGuest());
        EXPECT_TRUE(runUntil([] { return GameManager::Instance && GameManager::Instance->players().size() == 2; }));
        first.joinCall(std::to_string(code));
        return first;
    }

    bool runUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(20)) {
        return app->runUntil([&] {
            for (auto& p : peers) p->pump();
            return condition();
        }, limit);
    }

    static VideoConferenceController& conference() { return *GameManager::Instance->references.videoConferenceController; }
    static engine::RawImage& seatImage(const RemotePeer& p) {
        return *GameManager::Instance->getPlayerById(p.player.session().userId)->references.androidDisplayImage;
    }
    static bool shows(const RemotePeer& p) {
        const engine::RawImage& image = seatImage(p);
        return image.node().activeSelf() && image.texture && videotest::centreNear(*image.texture, p.colour());
    }
    int logged(const std::string& text) const { return static_cast<int>(std::count(logs.begin(), logs.end(), text)); }
    static engine::Node& icon() { return *GameManager::Instance->references.gameHUD.callDisconnectIcon; }

    std::int32_t code = 0;
    std::string systemLanguage = "English";   // the device's language
    std::function<void(MenuApp&)> onAppMade;  // e.g. a window on the app, before it signs in
};

}  // namespace e2e
