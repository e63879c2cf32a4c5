#pragma once
// The main menu of the real scenes over the fake backend, for the rewards' rules: records fed
// as the backend sends them, frames of a quarter second, and the RPCs answered or refused.

#include "tests/app/SceneFlow.h"

#include "menu/MainMenuManager.h"
#include "menu/MenuMessage.h"
#include "server_link/BackendClient.h"

#include <exception>
#include <string>
#include <vector>

namespace rewardstest {

using QuorvexUtilities::ServerLink::ApiError;

struct RewardsFixture : scenes_test::ScenesTest {
    static constexpr float FRAME = 0.25f;
    engine::Scene* menu = nullptr;
    std::vector<std::string> warnings;

    void SetUp() override {
        ScenesTest::SetUp();
        e.log().messageReceived.subscribe(&warnings, [this](const std::string& m, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Warning) warnings.push_back(m);
        });
        backend.autoConnect = false;
        app::registerScenes(e, context);
        scenes_test::enterMenu(t, context, backend);
        menu = e.findScene("MainMenu");
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override { e.log().messageReceived.unsubscribe(&warnings); }

    engine::Node& node(const std::string& path) const { return *menu->find("MainMenu/" + path); }
    std::string text(const std::string& path) const { return node(path).require<engine::Text>().text; }
    bool shown(const std::string& path) const { return node(path).activeInHierarchy(); }
    bool press(const std::string& path) {
        const bool done = scenes_test::pressed(e, "MainMenu", "MainMenu/" + path);
        e.runFrame(FRAME);
        return done;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) e.runFrame(FRAME);
    }
    void seconds(double s) { frames(static_cast<int>(s / FRAME + 0.5)); }

    // The latest call of `id` that has no answer yet; fails the test when there is none.
    QuorvexUtilities::ServerLink::testing::RpcCall* open(const std::string& id) {
        for (auto it = backend.rpcs.rbegin(); it != backend.rpcs.rend(); ++it)
            if (it->id == id && !it->answer.isDone()) return &*it;
        ADD_FAILURE() << "no open call of " << id;
        return nullptr;
    }
    void answer(const std::string& id, const std::string& payload) {
        if (auto* call = open(id)) call->answer.complete({id, payload});
        frames(1);
    }
    void refuse(const std::string& id, int code, const std::string& message) {
        if (auto* call = open(id)) call->answer.fail(std::make_exception_ptr(ApiError(400, code, message)));
        frames(1);
    }
    // Every open profile request (one asked for when none is) answered with a profile carrying `countdown` (a RewardData) and
    // `daily` (a DailyReward).
    void profile(const std::string& countdown, const std::string& daily = R"({"day":1,"ready":false})") {
        const std::string json = R"({"id":"me","Balance":5000,"RewardCountdown":)" + countdown + R"(,"DailyReward":)" + daily + "}";
        bool asked = false;
        for (const auto& rpc : backend.rpcs) asked = asked || (rpc.id == "user_profile" && !rpc.answer.isDone());
        if (!asked) NetworkManager::Instance->proxyManager.userProxy.requestUserProfile();
        for (auto& rpc : backend.rpcs)
            if (rpc.id == "user_profile" && !rpc.answer.isDone()) rpc.answer.complete({"user_profile", json});
        frames(1);
    }
    [[nodiscard]] int calls(const std::string& id) const {
        int n = 0;
        for (const auto& rpc : backend.rpcs) n += rpc.id == id ? 1 : 0;
        return n;
    }
    [[nodiscard]] std::string message() const {
        MenuMessage* m = MainMenuManager::Instance ? MainMenuManager::Instance->message : nullptr;
        return m && m->isActive() ? m->shown() : "";
    }
    [[nodiscard]] bool warned(const std::string& part) const {
        for (const auto& w : warnings)
            if (w.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace rewardstest
