#pragma once
// A NetworkManager on the headless engine, with a fake backend client the test answers.

#include "engine/headless/TestEngine.h"
#include "server_link/NetworkManager.h"
#include "server_link/testing/FakeBackendClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace linktest {

using QuorvexUtilities::ServerLink::ApiError;
using QuorvexUtilities::ServerLink::RpcAnswer;
using QuorvexUtilities::ServerLink::testing::FakeBackendState;
using QuorvexUtilities::ServerLink::testing::FakeBackendClient;

struct LogLine {
    engine::LogType type;
    std::string text;
};

class LinkFixture : public ::testing::Test {
protected:
    std::vector<LogLine> logs;
    engine::headless::TestEngine t;
    engine::Engine& e = t.engine();
    std::shared_ptr<FakeBackendState> backend = std::make_shared<FakeBackendState>();
    NetworkManager* network = nullptr;

    void SetUp() override {
        e.log().messageReceived.subscribe(this, [this](const std::string& m, const std::string&, engine::LogType type) {
            logs.push_back({type, m});
        });
        e.registerScene("Disconnect", [](engine::Scene& s) { s.createRoot("DisconnectPanel"); });
        network = &QuorvexUtilities::ServerLink::testing::addFakeNetworkManager(
            e.activeScene().createRoot("NetworkManager"), backend);
        network->settings.productionUrl = "prod.example";
        network->settings.productionPort = 443;
        network->settings.productionKey = "prod-key";
        network->setBasicInfo();
        e.runFrame(0.02f);
    }

    void connectNow() {
        network->connect();
        e.runFrame(0.02f);
    }

    // Answers the n-th recorded RPC.
    void answer(std::size_t n, const std::string& payload) {
        backend->rpcs.at(n).answer.complete(RpcAnswer{backend->rpcs.at(n).id, payload});
        e.runFrame(0.02f);
    }
    void refuse(std::size_t n, int status, int code, const std::string& message) {
        backend->rpcs.at(n).answer.fail(std::make_exception_ptr(ApiError(status, code, message)));
        e.runFrame(0.02f);
    }

    // Delivers a notification as the socket's I/O thread would, then runs one frame.
    void notify(const std::string& subject, const std::string& content) {
        backend->socket->push(subject, content);
        e.runFrame(0.02f);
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
};

}  // namespace linktest
