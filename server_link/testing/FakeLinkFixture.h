#pragma once
// The base of the unit tests that run over a NetworkManager with the fake backend: the headless
// engine, every log line kept, the disconnect scene registered, and the NetworkManager set to the
// fake's development server (not yet connected).

#include "engine/headless/TestEngine.h"
#include "server_link/NetworkManager.h"
#include "server_link/testing/FakeBackendClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace QuorvexUtilities::ServerLink::testing {

struct LogLine {
    engine::LogType type;
    std::string text;
};

class FakeLinkFixture : public ::testing::Test {
protected:
    // `frame`: the seconds of each frame the fixture runs.
    explicit FakeLinkFixture(float frame) : frame_(frame) {}

    std::vector<LogLine> logs;
    engine::headless::TestEngine t;
    engine::Engine& e = t.engine();
    std::shared_ptr<FakeBackendState> backend = std::make_shared<FakeBackendState>();
    NetworkManager* network = nullptr;

    void SetUp() override {
        logHeard_ = e.log().messageReceived.subscribeScoped(
            [this](const std::string& m, const std::string&, engine::LogType type) { logs.push_back({type, m}); });
        e.registerScene("Disconnect", [](engine::Scene& s) { s.createRoot("DisconnectPanel"); });
        network = &addFakeNetworkManager(e.activeScene().createRoot("NetworkManager"), backend);
    }

    void TearDown() override { logHeard_.end(); }

    // Delivers a notification as the socket's I/O thread would, then runs the frame that handles it.
    void notify(const std::string& subject, const std::string& content) {
        backend->socket->push(subject, content);
        e.runFrame(frame_);
    }

    [[nodiscard]] std::vector<std::string> lines(engine::LogType type) const {
        std::vector<std::string> out;
        for (const auto& l : logs)
            if (l.type == type) out.push_back(l.text);
        return out;
    }
    [[nodiscard]] bool logged(engine::LogType type, const std::string& text) const {
        for (const auto& l : logs)
            if (l.type == type && l.text == text) return true;
        return false;
    }

private:
    float frame_;
    engine::Subscription logHeard_;
};

}  // namespace QuorvexUtilities::ServerLink::testing
