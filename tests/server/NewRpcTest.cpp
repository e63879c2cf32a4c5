// A new RPC as server/README.md tells it: one line of names beside the catalogue's and one
// handler added with its payload record, here into a test server only. It answers over HTTP and
// over the socket, gets its record already read and the caller from the session, and a payload
// that is not its record never reaches it.

#include "server/module/ServerContext.h"
#include "server/net/ApiError.h"
#include "server/rpc/Payload.h"
#include "protocol/records/ProtocolNames.h"
#include "protocol/wire/Field.h"
#include "tests/server/ServerHarness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <stdexcept>
#include <tuple>

namespace server::test {
namespace {

namespace records = QuorvexUtilities::ServerLink;

// The line the catalogue would gain.
struct ThrowawayRequest {
    static constexpr std::string_view GREET = "throwaway_greet";
};

struct GreetParam {
    std::string name{};
    std::int32_t times = 0;

    // Pairs each JSON key with the member it fills. The table below has a payload with its keys in
    // another order and one key not listed here, and it is still read.
    static constexpr auto fields() {
        return std::tuple{records::wire::field("name", &GreetParam::name), records::wire::field("times", &GreetParam::times)};
    }
};

struct GreetServer {
    ServerHarness server;
    // The handler raises this from the server's side while the test reads it, hence atomic. The
    // handler holds its own shared pointer because members go in reverse order: this one is
    // released before the server that still has the handler.
    std::shared_ptr<std::atomic<int>> handled = std::make_shared<std::atomic<int>>(0);

    GreetServer() {
        server.onLoop([handled = handled](ServerContext& context) {
            addRpc<GreetParam>(context.rpcs, ThrowawayRequest::GREET,
                               [handled](const RpcContext& call, const GreetParam& param) {
                                   // Counted before the range check, so a call the handler refuses
                                   // still counts as having reached it: times 0 gives
                                   // InvalidArgument and a count of one.
                                   ++*handled;
                                   if (param.times < 1) return RpcResult::fail(ErrorCode::InvalidArgument, "times must be 1 or more");
                                   std::string greeting;
                                   // Each round ends in a space, so "ada" twice gives "hello ada
                                   // hello ada " with the trailing space that the table expects.
                                   for (int i = 0; i < param.times; ++i) greeting += "hello " + param.name + " ";
                                   // The caller comes from the call's context, not from the
                                   // payload, which has no field for it.
                                   return RpcResult::ok(nlohmann::json{{"greeting", greeting}, {"caller", call.userId}}.dump());
                               });
        });
    }
};

struct Case {
    const char* what;
    std::string payload;
    int code;                // 0: answered
    std::string greeting;    // when answered
    // A refusal by the handler and a payload that could not be read both give InvalidArgument;
    // only this tells the two apart.
    bool reachesHandler;
};

const Case kCases[] = {
    {"the record", R"({"name":"ada","times":2})", 0, "hello ada hello ada ", true},
    {"keys in another order, one unknown", R"({"times":1,"x":[1],"name":"bo"})", 0, "hello bo ", true},
    {"refused by the handler", R"({"name":"ada","times":0})", ErrorCode::InvalidArgument, "", true},
    {"not JSON", "hello", ErrorCode::InvalidArgument, "", false},
    {"a field of the wrong type", R"({"name":"ada","times":"2"})", ErrorCode::InvalidArgument, "", false},
    {"not an object", R"(["ada",2])", ErrorCode::InvalidArgument, "", false},
};

TEST(NewRpc, AnswersOverBothTransportsWithItsRecordRead) {
    GreetServer greet;
    auto client = greet.server.signedIn(true);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        for (const bool socket : {false, true}) {
            SCOPED_TRACE(socket ? "socket" : "http");
            // The counter runs on through all cases and both transports, so only the difference
            // counts. The first case takes it from 0 to 1 over HTTP, then from 1 to 2 over the
            // socket.
            const int before = *greet.handled;
            int code = 0;
            std::string payload;
            if (socket) {
                const auto answer = client->socketRpc(std::string(ThrowawayRequest::GREET), c.payload);
                ASSERT_TRUE(answer.has_value());
                code = answer->isError ? answer->errorCode : 0;
                payload = answer->payload;
            } else {
                const auto reply = client->rpc(std::string(ThrowawayRequest::GREET), c.payload);
                code = reply.ok() ? 0 : reply.errorCode();
                // Over HTTP the RPC's result is a JSON string under "payload" in the reply body,
                // so it is parsed once here and once more below. The socket answer hands over that
                // string directly.
                if (reply.ok()) payload = nlohmann::json::parse(reply.body).at("payload").get<std::string>();
            }
            EXPECT_EQ(code, c.code);
            EXPECT_EQ(*greet.handled - before, c.reachesHandler ? 1 : 0);
            // A refused call leaves no result to parse, so the greeting and caller are compared
            // only for answered ones.
            if (c.code == 0) {
                const auto body = nlohmann::json::parse(payload);
                EXPECT_EQ(body.at("greeting"), c.greeting);
                EXPECT_EQ(body.at("caller"), client->userId());
            }
        }
    }
}

TEST(NewRpc, TakesNoIdTheProductAlreadyServes) {
    GreetServer greet;
    const bool refused = greet.server.onLoop([](ServerContext& context) {
        try {
            // READY already has a handler in the harness's server, and addRpc reports a taken id
            // by throwing std::logic_error. It is caught inside the function run on the loop, so
            // the test gets a plain true or false back.
            addRpc<GreetParam>(context.rpcs, records::ServerRequest::READY,
                               [](const RpcContext&, const GreetParam&) { return RpcResult::ok("{}"); });
        } catch (const std::logic_error&) {
            return true;
        }
        return false;
    });
    EXPECT_TRUE(refused);
    // The id stays the product's: "ready" outside a table is refused by the game, not greeted.
    auto client = greet.server.signedIn();
    // Had the second handler taken the id, this call would succeed with "{}". The
    // FailedPrecondition shows that the first one still answers.
    EXPECT_EQ(client->rpc(std::string(records::ServerRequest::READY), "{}").errorCode(), ErrorCode::FailedPrecondition);
    EXPECT_EQ(*greet.handled, 0);
}

}  // namespace
}  // namespace server::test
