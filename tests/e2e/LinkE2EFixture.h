/*
 * Gives a test a backend process with its own database folder and a NetworkManager inside a
 * headless engine. SetUp records the engine's log, registers a small Disconnect scene and points
 * the manager at the server's host and port, but opens no connection. A test calls connect()
 * before notifyMe(), which needs the session's user id. Both wait through until(), on the test
 * engine.
 */
#pragma once
// The real NetworkManager and transport on the headless engine, against a local backend started
// for the test with its test hooks.

#include "server/testing/ServerProcess.h"

#include "engine/headless/TestEngine.h"
#include "server_link/NetworkManager.h"

#include <gtest/gtest.h>

namespace e2e {

class LinkE2E : public ::testing::Test {
protected:
    // Declared before the engine so that it outlives it: the log callback appends here for as long
    // as the engine can still log.
    std::vector<std::pair<engine::LogType, std::string>> logs;
    engine::headless::TempFolder serverFolder;
    server::testing::ServerProcess server{serverFolder.path() / "backend.sqlite", {"--test-hooks"}};
    engine::headless::TestEngine t;
    engine::Engine& e = t.engine();
    NetworkManager* network = nullptr;

    void SetUp() override {
        e.log().messageReceived.subscribe(this, [this](const std::string& m, const std::string&, engine::LogType ty) {
            logs.emplace_back(ty, m);
        });
        e.registerScene("Disconnect", [](engine::Scene& s) { s.createRoot("DisconnectPanel"); });
        network = &e.activeScene().createRoot("NetworkManager").add<NetworkManager>();
        network->settings.developmentUrl = server.host();
        network->settings.developmentPort = server.port();
        network->settings.developmentKey = "defaultkey";
        network->settings.connectTimeout = 10;
        network->setBasicInfo();
    }

    void TearDown() override { network->disconnect(); }

    template <typename C>
    bool until(C condition, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        return t.runUntil(condition, timeout);
    }

    // Connected, with the socket's connected event handled (it travels through the queue).
    void connect() {
        // The flag's address is the subscription key and the handler writes to this local, so it
        // is unsubscribed before the ASSERT can leave the function.
        bool heard = false;
        network->onConnectionSuccess.subscribe(&heard, [&heard] { heard = true; });
        network->connect();
        const bool connected = until([&] { return heard && network->hasConnectedOnce() && network->isConnected(); });
        network->onConnectionSuccess.unsubscribe(&heard);
        ASSERT_TRUE(connected);
    }

    [[nodiscard]] bool logged(engine::LogType type, const std::string& prefix) const {
        // Searching back from position 0 can match only at the very start, so this is a prefix
        // test.
        for (const auto& [ty, m] : logs)
            if (ty == type && m.rfind(prefix, 0) == 0) return true;
        return false;
    }

    // Asks the server to send this user a notification; returns once the server has answered.
    void notifyMe(const std::string& subject, const std::string& content) {
        bool answered = false;
        network->rpc("test_notify", [&](const std::string&) { answered = true; }, nullptr,
                     R"({"user_id":")" + network->currentSession()->userId + R"(","subject":")" + subject +
                         R"(","content":)" + quoted(content) + "}");
        ASSERT_TRUE(until([&] { return answered; }));
    }

    // Makes a JSON string by escaping quotes and backslashes: say "hi" becomes "say \"hi\"".
    static std::string quoted(const std::string& s) {
        std::string out = "\"";
        for (char c : s) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out + "\"";
    }
};

}  // namespace e2e
