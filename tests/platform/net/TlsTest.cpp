// HTTPS and WSS against a server with a certificate made for the test: verification is on,
// the server name is sent, and the certificate must name the host.

#include "TestCertificate.h"
#include "TransportTestSupport.h"

#include <gmock/gmock.h>

namespace transporttest {
namespace {

using ::testing::HasSubstr;

// The server scripts this token as its answer, and the first test expects the client's user id to
// be its uid, "tls-user".
const std::string kGoodToken = sessionToken(R"({"uid":"tls-user","usn":"secure"})");

class Tls : public ::testing::Test {
protected:
    // Starts from the plain HTTP configuration, which already holds the fake server's port and the
    // waiter's wake, and changes just what TLS needs. The host is a parameter because the
    // certificate is checked against it.
    BackendClientConfig tlsConfig(const FakeServer& server, const std::string& host, const std::string& caFile) {
        auto config = configFor(server, waiter);
        config.scheme = "https";
        config.host = host;
        config.caFile = caFile;
        return config;
    }

    static void scriptAuthentication(FakeServer& server) {
        server.script("/v2/account/authenticate/device", {200, R"({"token":")" + kGoodToken + R"("})"});
    }

    // The clients' wake callback points at this waiter. As a fixture member it outlives the
    // clients, which are locals of the test bodies.
    Waiter waiter;
};

TEST_F(Tls, HttpsWithATrustedCertificateWorksAndSendsTheServerName) {
    const auto certificate = makeSelfSignedCertificate("DNS:localhost,IP:127.0.0.1");
    const CaFile ca(certificate);
    struct Case {
        std::string host;
        std::string serverName;  // none for an address
    };
    for (const Case& c : {Case{"localhost", "localhost"}, Case{"127.0.0.1", ""}}) {
        SCOPED_TRACE(c.host);
        FakeServer server(certificate);
        scriptAuthentication(server);
        auto client = makeBackendClient(tlsConfig(server, c.host, ca.path()), {});
        auto result = client->authenticateDevice("device-0123456789", true);
        ASSERT_TRUE(waiter.done(result));
        EXPECT_EQ(result.get().userId, "tls-user");
        EXPECT_EQ(server.serverName(), c.serverName);
    }
}

TEST_F(Tls, ACertificateThatCannotBeTrustedIsRefused) {
    struct Case {
        std::string name;
        std::string altNames;
        std::string host;
        bool trusted;
    };
    // The first row matches the host but withholds the CA file, so trust is what fails. The other
    // two hand over the CA file and use a name or an address that the certificate does not list,
    // so the host check is what fails.
    const std::vector<Case> cases = {
        {"not in any trust store", "DNS:localhost", "localhost", false},
        {"made for another name", "DNS:other.example", "localhost", true},
        {"made for a name, reached by address", "DNS:localhost", "127.0.0.1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto certificate = makeSelfSignedCertificate(c.altNames);
        const CaFile ca(certificate);
        FakeServer server(certificate);
        scriptAuthentication(server);
        auto client = makeBackendClient(tlsConfig(server, c.host, c.trusted ? ca.path() : ""), {});
        auto result = client->authenticateDevice("device-0123456789", true);
        ASSERT_TRUE(waiter.done(result));
        const auto error = errorOf<NetworkError>(result);
        ASSERT_TRUE(error.has_value());
        EXPECT_THAT(error->what(), HasSubstr("TLS"));
        // The refusal has to come during the handshake, before the request with its credentials is
        // sent.
        EXPECT_TRUE(server.requests().empty());
    }
}

TEST_F(Tls, AnUnreadableCaFileFailsEachCall) {
    FakeServer server;
    // The message must name the configured path, which tells this failure apart from a refused
    // connection or handshake.
    auto client = makeBackendClient(tlsConfig(server, "localhost", "/nonexistent/ca.pem"), {});
    auto result = client->authenticateDevice("device-0123456789", true);
    ASSERT_TRUE(waiter.done(result));
    const auto error = errorOf<NetworkError>(result);
    ASSERT_TRUE(error.has_value());
    EXPECT_THAT(error->what(), HasSubstr("/nonexistent/ca.pem"));
    auto socket = client->createSocket();
    auto connected = socket->connect(testSession(), true, std::chrono::seconds(5));
    ASSERT_TRUE(waiter.done(connected));
    // The returned error is not needed: errorOf itself fails the test when the connect succeeded
    // or failed with another type.
    errorOf<NetworkError>(connected);
}

TEST_F(Tls, TheSocketRunsOverTls) {
    const auto certificate = makeSelfSignedCertificate("DNS:localhost");
    const CaFile ca(certificate);
    FakeServer server(certificate);
    auto client = makeBackendClient(tlsConfig(server, "localhost", ca.path()), {});
    auto socket = client->createSocket();
    std::vector<std::string> subjects;
    // The handler appends inside note(), under the same mutex that until() holds while it
    // evaluates its predicate, so the size check below does not race with the push.
    socket->addNotificationHandler(&subjects, [&](const Notification& n) { waiter.note([&] { subjects.push_back(n.subject); }); });
    auto connected = socket->connect(testSession(), true, std::chrono::seconds(5));
    ASSERT_TRUE(waiter.done(connected));
    ASSERT_NO_THROW(connected.get());
    // The notification is pushed once the server has its end of the socket, as the client's
    // connect result alone does not say that.
    ASSERT_TRUE(server.waitForSocket());
    EXPECT_EQ(server.serverName(), "localhost");
    server.push(R"({"notifications":{"notifications":[{"subject":"SECURE","content":"{}"}]}})");
    ASSERT_TRUE(waiter.until([&] { return subjects.size() == 1; }));
    EXPECT_EQ(subjects[0], "SECURE");
    socket->close();
    EXPECT_TRUE(server.waitForSocketEnd());
}

}  // namespace
}  // namespace transporttest
