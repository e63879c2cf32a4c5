#pragma once
// A table scene on the headless engine: the scene's nodes built in code and bound by
// bindGameScene, a NetworkManager with a fake backend (connected), the shipped languages, and a
// signed-in local player "L". Tests seat players, feed notifications, step the clock and look at
// the elements and at the RPCs the fake backend captured.

#include "TableTree.h"

#include "engine/Audio.h"
#include "engine/Ui.h"
#include "engine/headless/HeadlessAudio.h"
#include "localization/LocalizationManager.h"
#include "server_link/testing/FakeLinkFixture.h"
#include "protocol/wire/Json.h"
#include "table/AnimationManager.h"
#include "table/AudioManager.h"
#include "table/CardsDataFile.h"
#include "table/GameManager.h"
#include "table/GameSceneBinding.h"
#include "table/IconsDataFile.h"
#include "table/PlayerControlPanel.h"
#include "table/PlayerPrefab.h"
#include "table/SliderButton.h"
#include "table/TableManager.h"
#include "tests/video/FakeCall.h"
#include "video/VideoConferenceController.h"

#include <string>
#include <vector>

namespace tabletest {

using QuorvexUtilities::ServerLink::RoomPlayer;
using QuorvexUtilities::ServerLink::testing::FakeBackendClient;
using QuorvexUtilities::ServerLink::testing::FakeBackendState;
using QuorvexUtilities::ServerLink::testing::LogLine;

inline constexpr const char* LOCAL = "L";
inline constexpr float FRAME = 0.05f;

inline RoomPlayer roomPlayer(const std::string& id, float balance = 5000) {
    RoomPlayer p;
    p.id = id;
    p.name = "name of " + id;
    p.balance = balance;
    return p;
}

inline std::vector<RoomPlayer> roomPlayers(const std::vector<std::string>& ids) {
    std::vector<RoomPlayer> list;
    for (const auto& id : ids) list.push_back(roomPlayer(id));
    return list;
}

inline bool shown(const engine::Node* node) { return node && node->activeInHierarchy(); }
template <typename Element>
bool shown(const Element* element) {
    return element && element->node().activeInHierarchy();
}

class TableFixture : public QuorvexUtilities::ServerLink::testing::FakeLinkFixture {
protected:
    TableFixture() : FakeLinkFixture(FRAME) {}

    engine::Scene* scene = nullptr;
    GameScene game;

    // Everything but the table scene: run before seating.
    void SetUp() override {
        FakeLinkFixture::SetUp();
        e.activeScene().createRoot("Localization").add<QuorvexUtilities::Localization::LocalizationManager>(
            QuorvexUtilities::Localization::LocalizationSettings{
                ZEMBRIK_TEST_ASSETS_DIR "/localization/ids.txt", {.LTRFont = "ltr.ttf", .RTLFont = "rtl.ttf"},
                {ZEMBRIK_TEST_ASSETS_DIR "/localization/english.json",
                 ZEMBRIK_TEST_ASSETS_DIR "/localization/arabic.json"}});
        e.runFrame(FRAME);
        network->connect();
        e.runFrame(FRAME);
        QuorvexUtilities::ServerLink::User user;
        user.id = LOCAL;
        user.Balance = 2500;
        proxies().userProxy.user = user;
    }

    QuorvexUtilities::ServerLink::ProxyManager& proxies() { return network->proxyManager; }
    engine::headless::HeadlessAudio& audio() { return dynamic_cast<engine::headless::HeadlessAudio&>(e.audio()); }

    // Builds and binds the table scene with `seated` as the room's players (in the room's
    // order), then runs the first frame, in which the table seats them.
    std::vector<FakeCall*> videoCalls;  // the conferences' calls, valid while their conference lives

    void openTable(const std::vector<std::string>& seated, TableSettings settings = {}) {
        proxies().roomProxy.players() = roomPlayers(seated);
        scene = &e.createScene("Game");
        buildTableTree(*scene);
        TableAssets assets;
        assets.clips = {"deal.wav", "bet.wav", "fold.wav", "challenge.wav", "offer.wav", "accept_offer.wav", "win.wav"};
        game = bindGameScene(*scene, assets, settings);
        auto& r = game.gameManager->references;
        for (VideoConferenceController* video : {r.videoConferenceController, r.videoCallPrefab})
            video->callFactory = [this](const video::NetworkConfig&) {
                auto call = std::make_unique<FakeCall>();
                videoCalls.push_back(call.get());
                return call;
            };
        e.runFrame(FRAME);
    }

    GameManager& gm() { return *game.gameManager; }
    PlayerControlPanel& controls() { return *game.playerControlPanel; }
    TableManager& table() { return *game.tableManager; }
    PlayerPrefab& seat(const std::string& id) {
        PlayerPrefab* s = gm().getPlayerById(id);
        if (!s) throw std::out_of_range("no seat for " + id);
        return *s;
    }

    void step(double seconds) { e.runFor(seconds, FRAME); }
    // `master` is the round's master and its offer of `amount` has landed on the centre display.
    void offerOnTable(const std::string& master, int amount) {
        gm().setMaster(master);
        gm().proccessPlayerAction(master, "answer-slave", amount);
        step(1.0);
    }

    [[nodiscard]] std::vector<std::string> rpcs(const std::string& id) const {
        std::vector<std::string> payloads;
        for (const auto& r : backend->rpcs)
            if (r.id == id) payloads.push_back(r.payload);
        return payloads;
    }
    // The clips started, in order.
    [[nodiscard]] std::vector<std::string> played() {
        std::vector<std::string> clips;
        for (const auto& c : audio().calls())
            if (c.kind == engine::headless::AudioCall::Kind::Play) clips.push_back(c.clip);
        return clips;
    }
};

}  // namespace tabletest
