// Session tokens and the encodings under them.

#include "protocol/encoding/Base64.h"
#include "server/auth/Digest.h"
#include "server/auth/Jwt.h"
#include "server/auth/SessionTokens.h"
#include "server/core/ServerClock.h"

#include <gtest/gtest.h>

namespace server {
namespace {

using QuorvexUtilities::ServerLink::encoding::base64UrlDecode;
using QuorvexUtilities::ServerLink::encoding::base64UrlEncode;

// 27 bytes, above the sixteen that Jwt demands.
constexpr const char* kSecret = "unit-test-secret-0123456789";

TEST(Jwt, SignsTheClaimsAndReadsThemBack) {
    const Jwt jwt(kSecret);
    const auto token = jwt.sign({"user-1", "name", 2000, 0});
    // 1999 is the last second at which a token expiring at 2000 is still accepted.
    const auto claims = jwt.verify(token, 1999);
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->userId, "user-1");
    EXPECT_EQ(claims->username, "name");
    EXPECT_EQ(claims->expiresAt, 2000);
    // Cuts out what lies between the two dots: in "aa.bbb.c" they are at 2 and 6, so three
    // characters from position 3 are taken.
    const auto payload = base64UrlDecode(token.substr(token.find('.') + 1, token.rfind('.') - token.find('.') - 1));
    // Compares the exact text, which fixes the key names and their order and shows that a
    // generation of 0 is written too.
    EXPECT_EQ(payload, R"({"exp":2000,"gen":0,"uid":"user-1","usn":"name"})");
    EXPECT_EQ(jwt.verify(jwt.sign({"user-1", "name", 2000, 7}), 1999)->generation, 7);
}

std::string part(const std::string& json) { return base64UrlEncode(json); }

TEST(Jwt, RefusesEveryTokenThatIsNotOursAndCurrent) {
    const Jwt jwt(kSecret);
    const auto good = jwt.sign({"user-1", "name", 2000});
    // Hand-made tokens reuse this genuine header, so a refusal must come from their payload or
    // signature.
    const auto header = good.substr(0, good.find('.'));
    const auto signature = good.substr(good.rfind('.') + 1);
    // Signs any header and body correctly for the given secret, so a case built with kSecret can
    // only be refused for what it says.
    auto signedWith = [](const std::string& secret, const std::string& head, const std::string& body) {
        const std::string unsigned_ = head + "." + body;
        return unsigned_ + "." + base64UrlEncode(hmacSha256(secret, unsigned_));
    };
    std::string flipped = good;
    // An 'A' becomes 'B' and anything else becomes 'A', so the character is sure to change.
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
    const struct {
        const char* name;
        std::string token;
    } cases[] = {
        {"empty", ""},
        {"one part", "abc"},
        {"four parts", good + ".x"},
        {"a flipped character", flipped},
        {"another secret", Jwt("another-secret-0123456789").sign({"user-1", "name", 2000})},
        {"expired", jwt.sign({"user-1", "name", 1000})},
        {"expiring now", jwt.sign({"user-1", "name", 1500})},
        {"alg none, unsigned", part(R"({"alg":"none"})") + "." + part(R"({"exp":2000,"uid":"u","usn":"n"})") + "."},
        {"alg HS512, our key", signedWith(kSecret, part(R"({"alg":"HS512"})"), part(R"({"exp":2000,"uid":"u","usn":"n"})"))},
        {"no uid", signedWith(kSecret, header, part(R"({"exp":2000,"usn":"n"})"))},
        {"uid not a string", signedWith(kSecret, header, part(R"({"exp":2000,"uid":5,"usn":"n"})"))},
        {"no exp", signedWith(kSecret, header, part(R"({"uid":"u","usn":"n"})"))},
        {"exp a string", signedWith(kSecret, header, part(R"({"exp":"3000","uid":"u","usn":"n"})"))},
        {"payload not JSON", signedWith(kSecret, header, part("{"))},
        {"signature of another token", header + "." + part(R"({"exp":9999,"uid":"u","usn":"n"})") + "." + signature},
    };
    // At 1500 a token with exp 2000 is still current and must fail for its own defect; exp 1500
    // shows that the expiry second itself is already too late.
    for (const auto& c : cases) EXPECT_FALSE(jwt.verify(c.token, 1500)) << c.name;
    // The counter-check: a hand-signed token with sound claims passes, even with an unknown field
    // and no "gen". Without it, a broken signedWith() would make the refusals above pass for
    // nothing.
    EXPECT_TRUE(jwt.verify(signedWith(kSecret, header, part(R"({"exp":2000,"uid":"u","usn":"n","x":1})")), 1500));
}

TEST(Jwt, WantsASecretOfSixteenBytes) {
    EXPECT_THROW(Jwt("short"), std::invalid_argument);
}

TEST(SessionTokens, ARefreshTokenIsNoSessionToken) {
    const ServerClock clock;
    const SessionTokens tokens(kSecret, clock, std::chrono::seconds(60), std::chrono::seconds(600));
    const auto issued = tokens.issue("user-1", "name", 3);
    const auto claims = tokens.verifySession(issued.token);
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->expiresAt, clock.unixSeconds() + 60);
    EXPECT_EQ(claims->generation, 3);
    // Both tokens come from one issue() call, yet only the first may open a session.
    EXPECT_FALSE(tokens.verifySession(issued.refreshToken));
}

TEST(SessionTokens, ExpireWithTheClock) {
    ServerClock clock;
    const SessionTokens tokens(kSecret, clock, std::chrono::seconds(60), std::chrono::seconds(600));
    const auto issued = tokens.issue("user-1", "name", 0);
    // The shifts add up: at 59 of the 60 seconds the token holds, at 60 it is refused. They come
    // after the token was issued, so verifySession() has to consult the clock at each check.
    clock.shift(std::chrono::seconds(59));
    EXPECT_TRUE(tokens.verifySession(issued.token));
    clock.shift(std::chrono::seconds(1));
    EXPECT_FALSE(tokens.verifySession(issued.token));
}

}  // namespace
}  // namespace server
