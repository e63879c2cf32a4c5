// The encodings and JSON records under the transport, case by case.

#include "platform/net/HttpWire.h"
#include "platform/net/SessionToken.h"
#include "platform/net/SocketEnvelope.h"

#include "TransportTestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace transporttest {
namespace {

using namespace QuorvexUtilities::ServerLink::Transport;
using nlohmann::json;

TEST(SessionClaims, ReadsUidAndUsnAndRefusesTokensWithoutAUser) {
    const auto claims = readSessionClaims(sessionToken(R"({"uid":"u-1","usn":"zed","exp":1})"));
    ASSERT_TRUE(claims.has_value());
    EXPECT_EQ(claims->userId, "u-1");
    EXPECT_EQ(claims->username, "zed");
    for (const std::string& bad : {std::string("no-dots"), std::string("a.b"), std::string("a.%%%.c"),
                                   sessionToken("[1]"), sessionToken(R"({"uid":7})"), sessionToken(R"({"uid":""})"),
                                   sessionToken("not json")}) {
        EXPECT_FALSE(readSessionClaims(bad).has_value()) << bad;
    }
}

TEST(HttpWire, ApiErrorRecordNeedsAnIntegerCode) {
    const auto full = readApiError(409, R"({"error":"linked","code":6,"message":"already linked"})");
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->httpStatus, 409);
    EXPECT_EQ(full->code, 6);
    EXPECT_EQ(full->message, "already linked");
    const auto onlyError = readApiError(500, R"({"error":"boom","code":13})");
    ASSERT_TRUE(onlyError.has_value());
    EXPECT_EQ(onlyError->message, "boom");
    for (const char* body : {"", "boom", "{}", R"({"code":"6"})", R"({"message":"x"})", "[]"})
        EXPECT_FALSE(readApiError(400, body).has_value()) << body;
}

TEST(SocketEnvelope, RpcAndPingEnvelopesHaveTheProtocolsShape) {
    EXPECT_EQ(json::parse(rpcEnvelope("4", "join", R"({"a":1})")),
              (json{{"cid", "4"}, {"rpc", {{"id", "join"}, {"payload", R"({"a":1})"}}}}));
    EXPECT_EQ(json::parse(pingEnvelope("5")), (json{{"cid", "5"}, {"ping", json::object()}}));
}

TEST(SocketEnvelope, ReadsAnswersErrorsAndPongs) {
    const auto answer = readEnvelope(R"({"cid":"1","rpc":{"id":"x","payload":"p"}})");
    ASSERT_TRUE(answer && answer->cid && answer->rpc);
    EXPECT_EQ(*answer->cid, "1");
    EXPECT_EQ(answer->rpc->payload, "p");
    const auto error = readEnvelope(R"({"cid":"2","error":{"code":5,"message":"gone"}})");
    ASSERT_TRUE(error && error->error);
    EXPECT_EQ(error->error->code, 5);
    EXPECT_EQ(error->error->message, "gone");
    const auto pong = readEnvelope(R"({"cid":"3","pong":{}})");
    ASSERT_TRUE(pong && pong->cid);
    EXPECT_FALSE(pong->rpc || pong->error);
    EXPECT_TRUE(pong->notifications.empty());
    EXPECT_FALSE(readEnvelope("nope").has_value());
    EXPECT_FALSE(readEnvelope("\"text\"").has_value());
}

TEST(SocketEnvelope, ANotificationWithContentAsAnObjectKeepsItsText) {
    const auto envelope = readEnvelope(R"({"notifications":{"notifications":[{"subject":"S","content":{"a":1}}, 7]}})");
    ASSERT_TRUE(envelope.has_value());
    ASSERT_EQ(envelope->notifications.size(), 1u);
    EXPECT_EQ(json::parse(envelope->notifications[0].content), (json{{"a", 1}}));
}

}  // namespace
}  // namespace transporttest
