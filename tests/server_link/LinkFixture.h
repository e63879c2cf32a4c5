#pragma once
// A NetworkManager on the headless engine, with a fake backend client the test answers, and a
// production server set beside the development one.

#include "server_link/testing/FakeLinkFixture.h"

#include <exception>
#include <string>

namespace linktest {

using QuorvexUtilities::ServerLink::ApiError;
using QuorvexUtilities::ServerLink::RpcAnswer;
using QuorvexUtilities::ServerLink::testing::FakeBackendState;
using QuorvexUtilities::ServerLink::testing::FakeBackendClient;
using QuorvexUtilities::ServerLink::testing::LogLine;

class LinkFixture : public QuorvexUtilities::ServerLink::testing::FakeLinkFixture {
protected:
    LinkFixture() : FakeLinkFixture(0.02f) {}

    void SetUp() override {
        FakeLinkFixture::SetUp();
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
    // Ends the latest friend or account call with `outcome`, or with success when there is none.
    void settleFriendCall(const std::exception_ptr& outcome) {
        auto& call = backend->friendCalls.back();
        if (outcome) call.result.fail(outcome);
        else call.result.complete({});
        e.runFrame(0.02f);
    }
};

}  // namespace linktest
