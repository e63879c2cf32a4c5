#include "app/settings/Settings.h"
#include "app/settings/Url.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace app {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

TEST(BackendUrl, AcceptsHttpAndHttpsWithHostAndPort) {
    struct Case {
        const char* url;
        const char* scheme;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"http://127.0.0.1:7350", "http", "127.0.0.1", 7350},
        {"https://backend.example:9443", "https", "backend.example", 9443},
        {"http://localhost:1/", "http", "localhost", 1},
        {"https://backend.example", "https", "backend.example", 443},
        {"http://backend.example", "http", "backend.example", 80},
        {"http://[::1]:65535", "http", "::1", 65535},
        {"HTTPS://Backend.Example:8443", "https", "Backend.Example", 8443},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto backend = parseBackendUrl(c.url, "--backend");
        EXPECT_EQ(backend.scheme, c.scheme);
        EXPECT_EQ(backend.host, c.host);
        EXPECT_EQ(backend.port, c.port);
    }
}

TEST(BackendUrl, RefusesEverythingElseSayingWhy) {
    struct Case {
        const char* url;
        const char* reason;
    };
    const Case cases[] = {
        {"", "expected scheme://host"},
        {"127.0.0.1:7350", "expected scheme://host"},
        {"://h:1", "expected scheme://host"},
        {"ftp://h:21", "the scheme must be http or https, got \"ftp\""},
        {"ws://h:7350", "the scheme must be http or https, got \"ws\""},
        {"http://", "the host is missing"},
        {"http://:7350", "the host is missing"},
        {"http://h:", "the port must be a number from 1 to 65535, got \"\""},
        {"http://h:0", "the port must be a number from 1 to 65535, got \"0\""},
        {"http://h:65536", "the port must be a number from 1 to 65535, got \"65536\""},
        {"http://h:80x", "the port must be a number from 1 to 65535, got \"80x\""},
        {"http://h:1:2", "the port must be a number from 1 to 65535, got \"1:2\""},
        {"http://h h:1", "has characters a host name cannot have"},
        {"http://[::1:7350", "the IPv6 address has no closing ']'"},
        {"http://[]:7350", "the IPv6 address is not valid"},
        {"http://[::1]7350", "unexpected text after the IPv6 address"},
        {"http://h:7350/v2", "must not have a path, query or fragment, got \"/v2\""},
        {"http://h:7350?x=1", "must not have a path, query or fragment, got \"?x=1\""},
        {"http://h:7350#top", "must not have a path, query or fragment, got \"#top\""},
        {"http://admin:hunter2@h:7350", "must not carry a user name or password"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        try {
            (void)parseBackendUrl(c.url, "--backend");
            ADD_FAILURE() << "accepted";
        } catch (const SettingsError& e) {
            const std::string message = e.what();
            EXPECT_THAT(message, StartsWith("--backend: "));
            EXPECT_THAT(message, HasSubstr(c.reason));
            EXPECT_THAT(message, HasSubstr("expected http://HOST:PORT or https://HOST:PORT"));
            EXPECT_THAT(message, Not(HasSubstr("hunter2")));
        }
    }
}

TEST(Url, SplitAndJoinGiveTheSameAddressBack) {
    const char* urls[] = {
        "http://127.0.0.1:7350/startup/server?version=",
        "wss://[::1]:9001/signaling",
        "https://user@host.example/x#y",
        "http://h",
    };
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        const auto parts = splitUrl(url);
        ASSERT_TRUE(parts.has_value());
        EXPECT_EQ(joinUrl(*parts), url);
    }
}

TEST(Url, CredentialsAreHiddenFromShownAddresses) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"turn://alice:s3cret@turn.example:3478", "turn://***@turn.example:3478"},
        {"turn:alice:s3cret@turn.example:3478", "turn:***@turn.example:3478"},
        {"https://bob@h.example/path@x", "https://***@h.example/path@x"},
        {"stun:stun.example:3478", "stun:stun.example:3478"},
        {"http://h.example/a@b", "http://h.example/a@b"},
        {"no address", "no address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(withoutCredentials(c.text), c.shown);
    }
}

}  // namespace
}  // namespace app
