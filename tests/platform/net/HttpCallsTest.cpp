// The client's HTTP calls against the scripted server: what goes on the wire, what comes back,
// and how every kind of failure is told.

#include "TransportTestSupport.h"

#include <nlohmann/json.hpp>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <gmock/gmock.h>

namespace transporttest {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;

// Each test gets its own server, waiter and session. Clients are locals of the test body, so they
// are destroyed before these members, which their configuration was built from.
class HttpCalls : public ::testing::Test {
protected:
    std::unique_ptr<BackendClient> makeClient(TransportTimings timings = {}) {
        return makeBackendClient(configFor(server, waiter), timings);
    }

    FakeServer server;
    Waiter waiter;
    Session session = testSession();
};

// Runs the same exchange with `create` on and off. Each round has its own server, so exactly one
// request must be recorded in it.
TEST_F(HttpCalls, DeviceAuthenticationSendsTheProtocolsRequestAndReadsTheSession) {
    struct Case {
        bool create;
        std::string target;
    };
    for (const Case& c : {Case{true, "/v2/account/authenticate/device?create=true"},
                          Case{false, "/v2/account/authenticate/device?create=false"}}) {
        SCOPED_TRACE(c.target);
        FakeServer backend;
        // The user id and name expected below appear only in these claims, not beside the token in
        // the answer, so the client has to read them out of the token itself.
        const std::string token = sessionToken(R"({"uid":"5f0c-uid","usn":"player77","exp":4102444800})");
        // The script is registered under the bare path, while the request arrives with a
        // `?create=` query. The query is checked separately through `target`.
        backend.script("/v2/account/authenticate/device",
                       {200, json{{"created", c.create}, {"token", token}, {"refresh_token", "refresh-1"}}.dump()});
        auto client = makeBackendClient(configFor(backend, waiter), {});

        auto result = client->authenticateDevice("device-0123456789", c.create);
        ASSERT_TRUE(waiter.done(result));
        const Session got = result.get();
        EXPECT_EQ(got.token, token);
        EXPECT_EQ(got.refreshToken, "refresh-1");
        EXPECT_EQ(got.userId, "5f0c-uid");
        EXPECT_EQ(got.username, "player77");
        EXPECT_EQ(got.created, c.create);

        const auto requests = backend.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].target, c.target);
        // Basic authorization encodes a user name and password joined by a colon. The server key
        // takes the user name's place and the password is empty, so the colon stays at the end.
        EXPECT_EQ(requests[0].header("authorization"), "Basic " + QuorvexUtilities::ServerLink::encoding::base64Encode(std::string(kServerKey) + ":"));
        // Both sides are compared as parsed JSON, so spacing and key order in the body are free to
        // change.
        EXPECT_EQ(json::parse(requests[0].body), (json{{"id", "device-0123456789"}}));
        EXPECT_EQ(requests[0].header("host"), "127.0.0.1:" + std::to_string(backend.port()));
    }
}

TEST_F(HttpCalls, BasicAuthorizationIsTheServerKeyWithAColon) {
    // Spelled out once, so that the encoder is not checked only against itself.
    EXPECT_EQ(QuorvexUtilities::ServerLink::encoding::base64Encode("defaultkey:"), "ZGVmYXVsdGtleTo=");
}

TEST_F(HttpCalls, AnAuthenticationAnswerWithoutAUsableTokenIsANetworkError) {
    // Each body arrives with status 200, so the failure has to come from reading it. The `***`
    // token does have three dot-separated parts, but `*` is outside the base64url alphabet, so it
    // gets past a count of the parts and fails at decoding.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"no token", R"({"created":true})"},
        {"token that is not a JWT", R"({"token":"opaque"})"},
        {"claims without uid", json{{"token", sessionToken(R"({"usn":"x"})")}}.dump()},
        {"claims not base64url", R"({"token":"aGVhZA.***.c2ln"})"},
        {"not JSON", "<html>oops</html>"},
        {"JSON but not an object", "[1,2]"},
    };
    for (const auto& [name, body] : cases) {
        SCOPED_TRACE(name);
        FakeServer backend;
        backend.script("/v2/account/authenticate/device", {200, body});
        auto client = makeBackendClient(configFor(backend, waiter), {});
        auto result = client->authenticateDevice("device-0123456789", true);
        ASSERT_TRUE(waiter.done(result));
        errorOf<NetworkError>(result);
    }
}

// The payload is text inside JSON in both directions. On the way out it is quoted and escaped
// once, and on the way back one layer is taken off, so {"Balance":50000} reaches the caller as
// plain text, not as a parsed object.
TEST_F(HttpCalls, RpcSendsThePayloadAsAJsonStringAndReturnsTheAnswersPayload) {
    struct Case {
        std::string payload;
        std::string wireBody;
    };
    const std::vector<Case> cases = {
        {"{}", R"("{}")"},
        {R"({"a":"b","n":1})", R"("{\"a\":\"b\",\"n\":1}")"},
        {"", R"("")"},
        {"caf\xc3\xa9 \"q\"", "\"caf\xc3\xa9 \\\"q\\\"\""},
    };
    // One script answers all the calls in the loop, so every round expects the same id and payload
    // whatever it sent.
    server.script("/v2/rpc/user_profile", {200, R"({"id":"user_profile","payload":"{\"Balance\":50000}"})"});
    auto client = makeClient();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].payload);
        auto result = client->rpc(session, "user_profile", cases[i].payload);
        ASSERT_TRUE(waiter.done(result));
        const RpcAnswer answer = result.get();
        EXPECT_EQ(answer.id, "user_profile");
        EXPECT_EQ(answer.payload, R"({"Balance":50000})");
        const auto requests = server.requests();
        // The server's record grows across the loop, so round i must find i + 1 requests. A call
        // that was sent twice, or not at all, shows up here.
        ASSERT_EQ(requests.size(), i + 1);
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].target, "/v2/rpc/user_profile");
        EXPECT_EQ(requests[i].header("authorization"), "Bearer " + session.token);
        EXPECT_EQ(requests[i].body, cases[i].wireBody);
    }
}

TEST_F(HttpCalls, AnRpcAnswerMayLeaveOutEmptyFields) {
    server.script("/v2/rpc/quiet", {200, "{}"});
    auto client = makeClient();
    auto result = client->rpc(session, "quiet", "{}");
    ASSERT_TRUE(waiter.done(result));
    // With no id in the answer, the client fills in the id the call was made with; a missing
    // payload becomes an empty string.
    EXPECT_EQ(result.get().id, "quiet");
    EXPECT_EQ(result.get().payload, "");
}

TEST_F(HttpCalls, AnRpcIdIsEscapedInThePath) {
    // The slash has to become %2F, or the id would be split into two path segments, and the space
    // becomes %20. The id in the answer is compared in its plain form, since escaping belongs to
    // the path alone.
    server.script("/v2/rpc/odd%20id%2Fx", {200, R"({"id":"odd id/x","payload":""})"});
    auto client = makeClient();
    auto result = client->rpc(session, "odd id/x", "{}");
    ASSERT_TRUE(waiter.done(result));
    EXPECT_EQ(result.get().id, "odd id/x");
}

TEST_F(HttpCalls, FriendAndSocialCallsSendTheProtocolsRequests) {
    struct Case {
        std::string name;
        // The client is a parameter because this table is built before the client exists.
        std::function<engine::AsyncResult<>(BackendClient&, const Session&)> call;
        std::string method;
        std::string target;
        std::string body;  // empty: no body
    };
    // Several ids repeat the `ids` parameter. An `&` inside an id must go out as %26, otherwise
    // "u&3" would end one parameter and begin another. For the import, an unset `reset` leaves the
    // query out altogether, which is a different request from `reset=false`.
    const std::vector<Case> cases = {
        {"add one", [](BackendClient& c, const Session& s) { return c.addFriends(s, {"u-2"}); }, "POST",
         "/v2/friend?ids=u-2", ""},
        {"add two, escaped", [](BackendClient& c, const Session& s) { return c.addFriends(s, {"u 2", "u&3"}); },
         "POST", "/v2/friend?ids=u%202&ids=u%263", ""},
        {"delete", [](BackendClient& c, const Session& s) { return c.deleteFriends(s, {"u-9"}); }, "DELETE",
         "/v2/friend?ids=u-9", ""},
        {"link and import", [](BackendClient& c, const Session& s) { return c.linkFacebook(s, "fb-token", true); },
         "POST", "/v2/account/link/facebook?sync=true", R"({"token":"fb-token"})"},
        {"link only", [](BackendClient& c, const Session& s) { return c.linkFacebook(s, "fb-token", false); }, "POST",
         "/v2/account/link/facebook?sync=false", R"({"token":"fb-token"})"},
        {"import, reset unset",
         [](BackendClient& c, const Session& s) { return c.importFacebookFriends(s, "fb", std::nullopt); }, "POST",
         "/v2/friend/facebook", R"({"token":"fb"})"},
        {"import, reset false",
         [](BackendClient& c, const Session& s) { return c.importFacebookFriends(s, "fb", false); }, "POST",
         "/v2/friend/facebook?reset=false", R"({"token":"fb"})"},
    };
    // Adding and deleting friends share one path, and a script is chosen by path without the
    // method, so three scripts cover all the cases.
    for (const char* path : {"/v2/friend", "/v2/account/link/facebook", "/v2/friend/facebook"})
        server.script(path, {200, "{}"});
    auto client = makeClient();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        auto result = cases[i].call(*client, session);
        ASSERT_TRUE(waiter.done(result));
        EXPECT_NO_THROW(result.get());
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), i + 1);
        EXPECT_EQ(requests[i].method, cases[i].method);
        EXPECT_EQ(requests[i].target, cases[i].target);
        EXPECT_EQ(requests[i].header("authorization"), "Bearer " + session.token);
        // An empty string is not valid JSON and parsing it would throw, so a missing body is
        // compared as text and only a real one is parsed.
        if (cases[i].body.empty())
            EXPECT_EQ(requests[i].body, "");
        else
            EXPECT_EQ(json::parse(requests[i].body), json::parse(cases[i].body));
    }
}

TEST_F(HttpCalls, TheBackendsErrorRecordBecomesAnApiErrorWithItsStatus) {
    // `call` makes one kind of request and hands back its ApiError, or nothing, so that one loop
    // can check calls whose results have different types.
    struct Case {
        std::string name;
        std::string path;
        std::function<std::optional<ApiError>(BackendClient&, const Session&, Waiter&)> call;
        int status;
        int code;
        std::string message;
    };
    // If the result is not done in time this returns nullopt, and the has_value check in the loop
    // then reports the failure. The three lambdas after it follow the same pattern.
    auto viaRpc = [](BackendClient& c, const Session& s, Waiter& w) {
        auto r = c.rpc(s, "no_such_rpc", "{}");
        return w.done(r) ? errorOf<ApiError>(r) : std::nullopt;
    };
    auto viaLink = [](BackendClient& c, const Session& s, Waiter& w) {
        auto r = c.linkFacebook(s, "fb", true);
        return w.done(r) ? errorOf<ApiError>(r) : std::nullopt;
    };
    auto viaFriends = [](BackendClient& c, const Session& s, Waiter& w) {
        auto r = c.addFriends(s, {"ghost"});
        return w.done(r) ? errorOf<ApiError>(r) : std::nullopt;
    };
    auto viaAuthentication = [](BackendClient& c, const Session&, Waiter& w) {
        auto r = c.authenticateDevice("short", true);
        return w.done(r) ? errorOf<ApiError>(r) : std::nullopt;
    };
    // The HTTP status and the record's `code` are independent numbers, for example 409 with 6. The
    // scripted body holds only the code and the message, so the client must take the status from
    // the response itself.
    const std::vector<Case> cases = {
        {"unknown rpc", "/v2/rpc/no_such_rpc", viaRpc, 404, 5, "rpc not found"},
        {"bad token", "/v2/rpc/no_such_rpc", viaRpc, 401, 16, "token expired"},
        {"linked elsewhere", "/v2/account/link/facebook", viaLink, 409, 6, "linked to another user"},
        {"unknown friend", "/v2/friend", viaFriends, 404, 5, "user not found"},
        {"bad device id", "/v2/account/authenticate/device", viaAuthentication, 400, 3, "device id too short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh server for each case is needed because two cases script the same RPC path with
        // different answers.
        FakeServer backend;
        backend.script(c.path,
                       {c.status, json{{"error", c.message}, {"code", c.code}, {"message", c.message}}.dump()});
        auto client = makeBackendClient(configFor(backend, waiter), {});
        const auto error = c.call(*client, session, waiter);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->httpStatus, c.status);
        EXPECT_EQ(error->code, c.code);
        EXPECT_EQ(error->message, c.message);
        EXPECT_THAT(error->what(), HasSubstr(c.message));
    }
}

TEST_F(HttpCalls, ABrokenAnswerIsANetworkError) {
    using Delivery = ScriptedAnswer::Delivery;
    // The answer truncated on the wire is valid JSON as scripted, so only its delivery can make it
    // fail. A payload that is an object is refused, not turned back into text. For the 502 and 500
    // answers the status alone does not make an ApiError: without the backend's error record they
    // count as network errors.
    const std::vector<std::pair<std::string, ScriptedAnswer>> cases = {
        {"not JSON", {200, "<html>hello</html>", Delivery::Whole}},
        {"empty body", {200, "", Delivery::Whole}},
        {"truncated JSON", {200, R"({"id":"x","payl)", Delivery::Whole}},
        {"truncated on the wire", {200, R"({"id":"x","payload":"{}"})", Delivery::Truncated}},
        {"payload not a string", {200, R"({"id":"x","payload":{"a":1}})", Delivery::Whole}},
        {"error status without the error record", {502, "<html>bad gateway</html>", Delivery::Whole}},
        {"error status with other JSON", {500, R"({"oops":true})", Delivery::Whole}},
    };
    for (const auto& [name, answer] : cases) {
        SCOPED_TRACE(name);
        FakeServer backend;
        backend.script("/v2/rpc/x", answer);
        auto client = makeBackendClient(configFor(backend, waiter), {});
        auto result = client->rpc(session, "x", "{}");
        ASSERT_TRUE(waiter.done(result));
        errorOf<NetworkError>(result);
    }
}

// A loopback port with nobody listening: bound once, then released.
int closedPort() {
    // Port 0 lets the system pick a free port. The number is read while the acceptor is still
    // open, and the acceptor closes on return, so a later connection to that port finds no
    // listener.
    boost::asio::io_context context;
    boost::asio::ip::tcp::acceptor acceptor(context, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

TEST_F(HttpCalls, ARefusedConnectionIsANetworkErrorThatNamesTheHostButNoSecret) {
    auto config = configFor(server, waiter);
    // The port is the only setting changed; host and server key stay as configured, so the message
    // can be checked against both.
    config.port = closedPort();
    auto client = makeBackendClient(config, {});
    auto auth = client->authenticateDevice("device-0123456789", true);
    auto rpc = client->rpc(session, "x", "{}");
    ASSERT_TRUE(waiter.done(auth));
    ASSERT_TRUE(waiter.done(rpc));
    for (const auto& error : {errorOf<NetworkError>(auth), errorOf<NetworkError>(rpc)}) {
        ASSERT_TRUE(error.has_value());
        EXPECT_THAT(error->what(), HasSubstr("127.0.0.1:" + std::to_string(config.port)));
        // The first call carries the server key and the second the session token, so each message
        // is searched for both.
        EXPECT_THAT(error->what(), Not(HasSubstr(kServerKey)));
        EXPECT_THAT(error->what(), Not(HasSubstr(session.token)));
    }
}

// The time covers the whole answer: one that keeps coming a byte at a time fails like silence.
TEST_F(HttpCalls, AServerThatNeverAnswersOrNeverFinishesTimesOut) {
    // Two scripts on one path are used in order: the first call meets silence and the second the
    // slow drip.
    server.script("/v2/rpc/slow", {200, "{}", ScriptedAnswer::Delivery::Never});
    server.script("/v2/rpc/slow", {200, "{}", ScriptedAnswer::Delivery::Drip});
    TransportTimings timings;
    // The short limit keeps the test quick. The dripping answer must not push the deadline back
    // with each byte it delivers.
    timings.requestTimeout = std::chrono::milliseconds(300);
    auto client = makeClient(timings);
    std::string silent;
    for (const char* kind : {"silent", "dripping"}) {
        SCOPED_TRACE(kind);
        auto result = client->rpc(session, "slow", "{}");
        ASSERT_TRUE(waiter.done(result));
        const auto error = errorOf<NetworkError>(result);
        ASSERT_TRUE(error.has_value());
        EXPECT_THAT(error->what(), HasSubstr("timed out"));
        EXPECT_THAT(error->what(), HasSubstr("/v2/rpc/slow"));
        // The first round stores its message and the second must match it word for word, so the
        // text does not depend on how the answer failed to arrive.
        if (silent.empty()) silent = error->what();
        else EXPECT_EQ(error->what(), silent);
    }
}

TEST_F(HttpCalls, DestroyingTheClientFailsItsPendingRequests) {
    server.script("/v2/rpc/slow", {200, "{}", ScriptedAnswer::Delivery::Never});
    auto client = makeClient();
    auto inFlight = client->rpc(session, "slow", "{}");
    // Waiting until the server has the first request makes sure it is really in flight, with its
    // answer outstanding, when the client is destroyed. The second call is made behind it, so both
    // stages are covered.
    ASSERT_TRUE(server.waitForRequests(1));
    auto queued = client->rpc(session, "slow", "{}");
    client.reset();
    // Failed by the end of the destructor, not later.
    ASSERT_TRUE(inFlight.isDone());
    ASSERT_TRUE(queued.isDone());
    errorOf<NetworkError>(inFlight);
    errorOf<NetworkError>(queued);
}

TEST_F(HttpCalls, EveryResultCompletesOnceAndWakes) {
    int wakes = 0;
    auto config = configFor(server, waiter);
    // This replaces the wake that configFor set with one that counts. The count changes inside
    // waiter.note because the wake may come from another thread.
    config.wake = [&] { waiter.note([&] { ++wakes; }); };
    // One call succeeds and the other fails with the backend's error, since both outcomes must
    // wake the caller.
    server.script("/v2/rpc/a", {200, R"({"id":"a","payload":"1"})"});
    server.script("/v2/rpc/b", {404, R"({"error":"nope","code":5,"message":"nope"})"});
    auto client = makeBackendClient(config, {});
    auto a = client->rpc(session, "a", "{}");
    auto b = client->rpc(session, "b", "{}");
    ASSERT_TRUE(waiter.until([&] { return a.isDone() && b.isDone(); }));
    client.reset();  // the end must not complete them again
    // The count is read after the client has gone, so a second completion during its destruction
    // would push it above two.
    EXPECT_EQ(wakes, 2);
}

}  // namespace
}  // namespace transporttest
