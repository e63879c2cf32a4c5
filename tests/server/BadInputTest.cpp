// Malformed, hostile and oversized requests against a running server: each gets the protocol's
// error answer, and the server goes on serving the next good call.

#include "protocol/encoding/Base64.h"
#include "tests/server/ServerHarness.h"
#include "tests/server/TestTokens.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace server::test {

using QuorvexUtilities::ServerLink::encoding::base64Encode;
namespace {

using testing::HttpReply;
using testing::RawRequest;

// 1,048,576 bytes, the largest request body that the tests below expect to be served.
constexpr std::size_t kMiB = 1 << 20;

// nested(3) gives [[[]]]. The brackets balance, so the text is well-formed JSON and its depth is
// the only ground for refusing it.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The helpers are public because the case lambdas reach them through a BadInputTest reference,
// where protected members would not compile.
class BadInputTest : public ::testing::Test {
public:
    // The call that proves the server still serves.
    void expectStillServing(const std::string& after) {
        // The good call goes through user, while the bad requests are sent by anon, so it shows
        // the state of the server and not that of the client which has just been refused.
        const auto reply = user->rpc("user_profile", "{}");
        EXPECT_EQ(reply.status, 200) << "after " << after << ": " << reply.error;
    }

    // The body is sent as it stands, so a proper payload has to be written as a JSON string,
    // quotes included. An empty authorization means the signed-in user's token, not a missing
    // header; a case that wants none has to erase it, and relies on Authorization being the first
    // header.
    RawRequest rpc(const std::string& id, std::string body, std::string authorization = {}) const {
        return {"POST", "/v2/rpc/" + id,
                {{"Authorization", authorization.empty() ? user->bearer() : authorization},
                 {"Content-Type", "application/json"}},
                std::move(body)};
    }

    // HTTP Basic credentials with the server key as the user name and an empty password, hence the
    // colon after the key. The query is appended untouched and must bring its own question mark.
    RawRequest auth(const std::string& query, std::string body, std::string key = ServerHarness::kServerKey) const {
        return {"POST", "/v2/account/authenticate/device" + query,
                {{"Authorization", "Basic " + base64Encode(key + ":")}},
                std::move(body)};
    }

    RawRequest withBearer(std::string method, std::string target, std::string body = {}) const {
        return {std::move(method), std::move(target), {{"Authorization", user->bearer()}}, std::move(body)};
    }

    const std::string& userId() const { return user->userId(); }
    // Filled at the start of the test that needs it. The cases read it only when their request is
    // built, so the order holds.
    std::string refreshToken;  // of another user, to offer where a session token is due

protected:
    void SetUp() override {
        user = server.signedIn();
        anon = server.client();
    }

    ServerHarness server{ServerHarness::withStandIns};
    std::unique_ptr<ProtocolClient> user;
    std::unique_ptr<ProtocolClient> anon;
};

// The request is a function and not a ready value, so it is built when its case runs and can use
// the fixture's current tokens and user id.
struct HttpCase {
    const char* name;
    std::function<RawRequest(const BadInputTest&)> request;
    int status;
    int code;  // -1: no error body expected
};

TEST_F(BadInputTest, EachCaseGetsItsErrorAndTheServerGoesOn) {
    {
        // A second device signs in to supply a refresh token that is genuine and current. The
        // refusal in the table can then only be about its kind, not its signature or age.
        auto again = server.client();
        const auto reply = again->send(auth("?create=true", R"({"id":"refresh-device-1"})"));
        refreshToken = nlohmann::json::parse(reply.body).value("refresh_token", "");
        ASSERT_FALSE(refreshToken.empty());
    }
    // Each case should break one rule only, so that the status and code point at that rule.
    // Several sit one step past a limit: a body of 1 MiB and one byte, a name of 65 bytes, a token
    // that expired a second ago, a secret of 15 characters. A new case needs the same care, or an
    // earlier check may answer in its place.
    const std::vector<HttpCase> cases = {
        // Who is calling.
        {"rpc without Authorization", [](const BadInputTest& t) { auto r = t.rpc("user_profile", "\"{}\""); r.headers.erase(r.headers.begin()); return r; }, 401, 16},
        {"rpc with the server key", [](const BadInputTest& t) { return t.rpc("user_profile", "\"{}\"", "Basic " + base64Encode(std::string(ServerHarness::kServerKey) + ":")); }, 401, 16},
        {"rpc with a token that is garbage", [](const BadInputTest& t) { return t.rpc("user_profile", "\"{}\"", "Bearer not.a.token"); }, 401, 16},
        {"rpc with Bearer and nothing", [](const BadInputTest& t) { return t.rpc("user_profile", "\"{}\"", "Bearer "); }, 401, 16},
        {"rpc with a token of another secret", [](const BadInputTest& t) { return t.rpc("user_profile", "\"{}\"", "Bearer " + harnessToken(t.userId(), unixNow() + 600, "some-other-secret-0123456789")); }, 401, 16},
        {"rpc with an expired token", [](const BadInputTest& t) { return t.rpc("user_profile", "\"{}\"", "Bearer " + harnessToken(t.userId(), unixNow() - 1)); }, 401, 16},
        {"rpc with a refresh token", [](const BadInputTest& t) { return t.rpc("user_profile", "\"{}\"", "Bearer " + t.refreshToken); }, 401, 16},
        {"rpc with a good token of no user", [](const BadInputTest& t) { return t.rpc("user_profile", "\"{}\"", "Bearer " + harnessToken("no-such-user", unixNow() + 600)); }, 401, 16},
        // What the body holds.
        {"rpc body not JSON", [](const BadInputTest& t) { return t.rpc("user_profile", "{\"a\":"); }, 400, 3},
        {"rpc body an object, not a string", [](const BadInputTest& t) { return t.rpc("user_profile", "{}"); }, 400, 3},
        {"rpc body a number", [](const BadInputTest& t) { return t.rpc("user_profile", "5"); }, 400, 3},
        {"rpc body two strings", [](const BadInputTest& t) { return t.rpc("user_profile", "\"{}\" \"{}\""); }, 400, 3},
        {"rpc body a MiB of open brackets", [](const BadInputTest& t) { return t.rpc("user_profile", std::string(kMiB, '[')); }, 400, 3},
        {"rpc body nested 100000 deep", [](const BadInputTest& t) { return t.rpc("user_profile", nested(100000)); }, 400, 3},
        {"rpc payload nested 65 deep", [](const BadInputTest& t) { return t.rpc("user_profile", "\"" + nested(65) + "\""); }, 400, 3},
        {"test_notify content nested 200000 deep", [](const BadInputTest& t) { return t.rpc("test_notify", nlohmann::json(R"({"user_id":")" + t.userId() + R"(","subject":"s","content":)" + nested(200000) + "}").dump()); }, 400, 3},
        {"rpc body over 1 MiB", [](const BadInputTest& t) { return t.rpc("user_profile", std::string(kMiB + 1, ' ')); }, 413, 3},
        {"headers over 16 KiB", [](const BadInputTest& t) { auto r = t.rpc("user_profile", "\"{}\""); r.headers.emplace_back("X-Filler", std::string(17 * 1024, 'a')); return r; }, 431, 3},
        {"unknown RPC id", [](const BadInputTest& t) { return t.rpc("no_such_rpc", "\"{}\""); }, 404, 5},
        {"empty RPC id", [](const BadInputTest& t) { return t.rpc("", "\"{}\""); }, 404, 5},
        {"update_user_infos payload not JSON", [](const BadInputTest& t) { return t.rpc("update_user_infos", "\"{nope\""); }, 400, 3},
        {"update_user_infos payload a list", [](const BadInputTest& t) { return t.rpc("update_user_infos", "\"[]\""); }, 400, 3},
        {"update_user_infos gender of a field of the wrong type", [](const BadInputTest& t) { return t.rpc("update_user_infos", "\"{\\\"gender\\\":5}\""); }, 400, 3},
        {"update_user_infos unknown gender", [](const BadInputTest& t) { return t.rpc("update_user_infos", "\"{\\\"gender\\\":\\\"Robot\\\"}\""); }, 400, 3},
        {"update_user_infos name over 64 bytes", [](const BadInputTest& t) { return t.rpc("update_user_infos", "\"{\\\"display_name\\\":\\\"" + std::string(65, 'n') + "\\\"}\""); }, 400, 3},
        {"update_user_infos blank name", [](const BadInputTest& t) { return t.rpc("update_user_infos", "\"{\\\"display_name\\\":\\\"   \\\"}\""); }, 400, 3},
        // Device authentication.
        {"authenticate without the server key", [](const BadInputTest& t) { auto r = t.auth("", R"({"id":"device-abcdef-1"})"); r.headers.clear(); return r; }, 401, 16},
        {"authenticate with a wrong server key", [](const BadInputTest& t) { return t.auth("", R"({"id":"device-abcdef-1"})", "defaultkey"); }, 401, 16},
        {"authenticate with a key prefix", [](const BadInputTest& t) { return t.auth("", R"({"id":"device-abcdef-1"})", "harness"); }, 401, 16},
        {"authenticate body not JSON", [](const BadInputTest& t) { return t.auth("", "id=device"); }, 400, 3},
        {"authenticate id not a string", [](const BadInputTest& t) { return t.auth("", R"({"id":1234567890123})"); }, 400, 3},
        {"authenticate without id", [](const BadInputTest& t) { return t.auth("", R"({"device":"device-abcdef-1"})"); }, 400, 3},
        {"authenticate body nested 100000 deep", [](const BadInputTest& t) { return t.auth("", R"({"id":)" + nested(100000) + "}"); }, 400, 3},
        {"authenticate id of 9 bytes", [](const BadInputTest& t) { return t.auth("", R"({"id":"123456789"})"); }, 400, 3},
        {"authenticate id of 129 bytes", [](const BadInputTest& t) { return t.auth("", "{\"id\":\"" + std::string(129, 'd') + "\"}"); }, 400, 3},
        {"authenticate create neither true nor false", [](const BadInputTest& t) { return t.auth("?create=yes", R"({"id":"device-abcdef-1"})"); }, 400, 3},
        {"authenticate an unknown device without create", [](const BadInputTest& t) { return t.auth("?create=false", R"({"id":"device-never-seen"})"); }, 404, 5},
        // Paths and targets.
        {"unknown path", [](const BadInputTest&) { return RawRequest{"GET", "/v2/nothing", {}, ""}; }, 404, 5},
        {"known path, other method", [](const BadInputTest& t) { auto r = t.rpc("user_profile", "\"{}\""); r.method = "PUT"; return r; }, 404, 5},
        {"broken escape in the target", [](const BadInputTest& t) { auto r = t.rpc("user_profile", "\"{}\""); r.target = "/v2/rpc/%zz"; return r; }, 400, 3},
        {"friend without ids", [](const BadInputTest& t) { return t.withBearer("POST", "/v2/friend"); }, 400, 3},
        {"friend of an unknown user", [](const BadInputTest& t) { return t.withBearer("POST", "/v2/friend?ids=nobody"); }, 404, 5},
        {"friend of oneself", [](const BadInputTest& t) { return t.withBearer("POST", "/v2/friend?ids=" + t.userId()); }, 400, 3},
        {"social token with a hostile id", [](const BadInputTest&) { return RawRequest{"GET", "/dev/social/token?id=a%27%3B--&secret=0123456789abcdef&name=x", {}, ""}; }, 400, 3},
        {"social token without a secret", [](const BadInputTest&) { return RawRequest{"GET", "/dev/social/token?id=fb-x&name=x", {}, ""}; }, 400, 3},
        {"social token with a short secret", [](const BadInputTest&) { return RawRequest{"GET", "/dev/social/token?id=fb-x&secret=0123456789abcde", {}, ""}; }, 400, 3},
        {"social token with 1001 friends", [](const BadInputTest&) {
             // The list starts with f0 and the loop adds f1 to f1000, each with its comma in
             // front, which makes 1001 names.
             std::string friends = "f0";
             for (int i = 1; i <= 1000; ++i) friends += ",f" + std::to_string(i);
             return RawRequest{"GET", "/dev/social/token?id=fb-x&secret=0123456789abcdef&friends=" + friends, {}, ""}; }, 400, 3},
        {"platform identity of an unknown platform", [](const BadInputTest&) { return RawRequest{"GET", "/dev/games/token?platform=myspace&id=p1&secret=0123456789abcdef", {}, ""}; }, 400, 3},
        {"platform identity without a secret", [](const BadInputTest&) { return RawRequest{"GET", "/dev/games/token?platform=google&id=p1", {}, ""}; }, 400, 3},
        {"platform identity with a spaced id", [](const BadInputTest&) { return RawRequest{"GET", "/dev/games/token?platform=google&id=a+b&secret=0123456789abcdef", {}, ""}; }, 400, 3},
        {"link with a token the network never issued", [](const BadInputTest& t) { return t.withBearer("POST", "/v2/account/link/facebook?sync=false", R"({"token":"made-up"})"); }, 401, 16},
        {"link without a token", [](const BadInputTest& t) { return t.withBearer("POST", "/v2/account/link/facebook", "[]"); }, 400, 3},
    };
    // The checks in the loop are EXPECTs, so one wrong answer does not hide the cases after it;
    // the case's name in each message tells them apart.
    for (const auto& c : cases) {
        const auto reply = anon->send(c.request(*this));
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.error << reply.body;
        // A negative code skips the look at the error body, for answers that carry none.
        if (c.code >= 0) {
            EXPECT_EQ(reply.errorCode(), c.code) << c.name << ": " << reply.body;
            // Parsing with exceptions off turns a broken body into a discarded value. That is no
            // object, so the check below stops at is_object() and never indexes into it; a missing
            // key reads as null and fails is_string().
            const auto body = nlohmann::json::parse(reply.body, nullptr, false);
            EXPECT_TRUE(body.is_object() && body["error"].is_string() && body["message"].is_string()) << c.name;
        }
        // Run after each case and not once at the end, so a server that stops serving is pinned to
        // the request that caused it.
        expectStillServing(c.name);
    }
}

TEST_F(BadInputTest, ABodyOfExactlyOneMiBIsServed) {
    // The payload string plus its two quotes make exactly 1 MiB.
    const auto reply = anon->send(rpc("user_profile", "\"" + std::string(kMiB - 2, 'x') + "\""));
    EXPECT_EQ(reply.status, 200) << reply.body;
}

TEST_F(BadInputTest, RequestsThatAreNotHttpAreRefusedWith400) {
    // One fault each: no request line, a length that is not a number, an HTTP version that does
    // not exist, and a header without a colon. They are sent as raw bytes because a RawRequest has
    // no place for such faults.
    for (const char* bytes : {"HELLO\r\n\r\n", "POST /v2/rpc/x HTTP/1.1\r\nContent-Length: nine\r\n\r\n",
                              "GET / HTTP/9.9\r\n\r\n", "POST /v2/rpc/x HTTP/1.1\r\nHost x\r\n\r\n"}) {
        const auto reply = anon->sendBytes(bytes);
        EXPECT_EQ(reply.status, 400) << bytes << reply.error;
        expectStillServing(bytes);
    }
}

TEST_F(BadInputTest, AnEmptyBodyIsAnEmptyPayload) {
    // No body at all is accepted where the RPC needs nothing from it. This differs from a body
    // that is present but is not a JSON string, which the table above expects to be refused.
    const auto reply = anon->send(rpc("user_profile", ""));
    EXPECT_EQ(reply.status, 200) << reply.body;
    // The same empty payload is refused here, because this RPC has to read its fields from a JSON
    // object. The error comes from the RPC's own reading and not from the missing body.
    const auto update = anon->send(rpc("update_user_infos", ""));
    EXPECT_EQ(update.status, 400);
    EXPECT_EQ(update.errorCode(), 3);
}

TEST(StandIns, AreUnknownWithoutTheFlagAndTheirTokensProveNothing) {
    ServerHarness on(ServerHarness::withStandIns);
    auto maker = on.client();
    const auto token = maker->socialToken("fb-off", "Off");
    ASSERT_TRUE(token);
    // The first server has to stop before the second opens its database. The object itself stays
    // in scope, because the second server's options ask it for the database path.
    on.stop();
    // The same database, stand-ins off: the token it issued is no proof any more.
    ServerHarness off([&](ServerOptions& options) { options.database = on.database(); });
    // The requests carry the parameters that the paths ask for, so a 404 says that the path is
    // unknown and not that the input was bad.
    for (const char* target : {"/dev/social/token?id=fb-off&secret=test-secret-for-fb-off",
                               "/dev/social/me?access_token=x", "/dev/games/token?platform=google&id=p1&secret=0123456789abcdef"}) {
        const auto reply = off.client()->send({"GET", target, {}, ""});
        EXPECT_EQ(reply.status, 404) << target;
        EXPECT_EQ(reply.errorCode(), 5) << target;
    }
    // The user is properly signed in, so the 401 below is about the offered token and not about
    // the caller. It is the same answer that a made-up token gets in the table above.
    auto user = off.signedIn();
    EXPECT_EQ(user->linkFacebook(*token, false).status, 401);
}

TEST(TestHooks, AreUnknownWithoutTheFlag) {
    // The hooks are switched off explicitly, since the harness's servers otherwise know them: the
    // table above expects test_notify to refuse deep content with 400, not 404.
    ServerHarness server([](ServerOptions& options) { options.testHooks = false; });
    auto user = server.signedIn();
    for (const char* hook : {"test_notify", "test_drop"}) {
        // The caller is signed in, so the answer is about the id alone: 404 with code 5, just as
        // for an RPC that never existed.
        const auto reply = user->rpc(hook, R"({"user_id":"x","subject":"s","content":"{}"})");
        EXPECT_EQ(reply.status, 404) << hook;
        EXPECT_EQ(reply.errorCode(), 5) << hook;
    }
}

}  // namespace
}  // namespace server::test
