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

// Claims are read without judging expiry: "exp":1 lies in 1970 and the token is still accepted.
TEST(SessionClaims, ReadsUidAndUsnAndRefusesTokensWithoutAUser) {
    const auto claims = readSessionClaims(sessionToken(R"({"uid":"u-1","usn":"zed","exp":1})"));
    ASSERT_TRUE(claims.has_value());
    EXPECT_EQ(claims->userId, "u-1");
    EXPECT_EQ(claims->username, "zed");
    // In order: no parts, two parts instead of three, a payload that is not base64url, then
    // payloads that are an array, have a number as uid, have an empty uid, or are not JSON.
    for (const std::string& bad : {std::string("no-dots"), std::string("a.b"), std::string("a.%%%.c"),
                                   sessionToken("[1]"), sessionToken(R"({"uid":7})"), sessionToken(R"({"uid":""})"),
                                   sessionToken("not json")}) {
        EXPECT_FALSE(readSessionClaims(bad).has_value()) << bad;
    }
}

// The integer code decides whether a body is an API error at all; the HTTP status is passed
// through as given.
TEST(HttpWire, ApiErrorRecordNeedsAnIntegerCode) {
    const auto full = readApiError(409, R"({"error":"linked","code":6,"message":"already linked"})");
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->httpStatus, 409);
    EXPECT_EQ(full->code, 6);
    EXPECT_EQ(full->message, "already linked");
    // Without a "message" the text falls back to "error".
    const auto onlyError = readApiError(500, R"({"error":"boom","code":13})");
    ASSERT_TRUE(onlyError.has_value());
    EXPECT_EQ(onlyError->message, "boom");
    // A code in quotes counts as no code, so "6" is refused like a missing one.
    for (const char* body : {"", "boom", "{}", R"({"code":"6"})", R"({"message":"x"})", "[]"})
        EXPECT_FALSE(readApiError(400, body).has_value()) << body;
}

// Both sides are compared as parsed JSON, so key order is free. The rpc payload must stay a string
// holding JSON, not become a nested object.
TEST(SocketEnvelope, RpcAndPingEnvelopesHaveTheProtocolsShape) {
    EXPECT_EQ(json::parse(rpcEnvelope("4", "join", R"({"a":1})")),
              (json{{"cid", "4"}, {"rpc", {{"id", "join"}, {"payload", R"({"a":1})"}}}}));
    EXPECT_EQ(json::parse(pingEnvelope("5")), (json{{"cid", "5"}, {"ping", json::object()}}));
}

// Each kind of frame fills its own optional part of the envelope. A pong has none of its own: it
// shows as a cid with neither rpc nor error.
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
    // Valid JSON, but an envelope has to be an object.
    EXPECT_FALSE(readEnvelope("\"text\"").has_value());
}

TEST(SocketEnvelope, AFrameNestedDeeperThanSixtyFourLevelsIsNoEnvelope) {
    // A hostile server's content, which would be written back as text level by level.
    const auto deep = [](std::size_t depth) {
        // The frame itself takes four levels before the content: the outer object, the
        // notifications object, its array and the notification. A depth of 60 therefore lands
        // exactly on the limit of 64.
        return R"({"notifications":{"notifications":[{"subject":"S","content":)" + std::string(depth, '[') +
               std::string(depth, ']') + "}]}}";
    };
    // So deep that a reader recursing once per level without a limit could run out of stack.
    EXPECT_FALSE(readEnvelope(deep(200000)).has_value());
    const auto within = readEnvelope(deep(60));
    ASSERT_TRUE(within.has_value());
    ASSERT_EQ(within->notifications.size(), 1u);
    EXPECT_EQ(within->notifications[0].content, std::string(60, '[') + std::string(60, ']'));
}

TEST(SocketEnvelope, ANotificationWithContentAsAnObjectKeepsItsText) {
    // The stray 7 in the list is skipped and does not cost the frame its other notification.
    const auto envelope = readEnvelope(R"({"notifications":{"notifications":[{"subject":"S","content":{"a":1}}, 7]}})");
    ASSERT_TRUE(envelope.has_value());
    ASSERT_EQ(envelope->notifications.size(), 1u);
    EXPECT_EQ(json::parse(envelope->notifications[0].content), (json{{"a", 1}}));
}

// The expected values pin the conversions both parsing paths must agree on. A field of the wrong
// type reads as its default: 1.0 gives code 0, null gives empty content, 1 gives persistent false.
// A code past 32 bits keeps its low bits, so 4294967298, which is 2^32 + 2, becomes 2. Content
// that is not a string is written out again, with keys sorted and numbers normalised: 1.50 becomes
// 1.5 and -0 becomes 0.
TEST(SocketEnvelope, ReadsEveryFrameAsTheFullParserDoes) {
    // Keys given twice (the last wins), values of another type, and frames the quick path
    // leaves to the full parser: a byte-order mark, an integer past 64 bits, a NUL that ends the text.
    const struct {
        // A std::string, not a C string, because one frame carries a NUL with more bytes after it.
        std::string frame;
        int code;
        std::string content, cid;
        bool persistent;
    } cases[] = {
        {R"({"notifications":{"notifications":[{"code":1,"code":2,"content":"a","content":"b","persistent":true}]}})",
         2, "b", "", true},
        {R"({"notifications":{"notifications":[{"code":1.0,"content":null,"persistent":1}]},"cid":"1","cid":2})", 0, "", "",
         false},
        {R"({"notifications":{"notifications":[{"code":4294967298,"content":{"b":[1.50,true],"a":-0}}]},"cid":"7"})", 2,
         R"({"a":0,"b":[1.5,true]})", "7", false},
        {"\xef\xbb\xbf" R"({"notifications":{"notifications":[{"code":3,"content":"c"}]}})", 3, "c", "", false},
        {R"({"notifications":{"notifications":[{"code":123456789012345678901,"content":[1e2]}]}})", 0, "[100.0]", "", false},
        {std::string(R"({"notifications":{"notifications":[{"code":5}]}})") + '\0' + "junk", 5, "", "", false},
    };
    for (const auto& c : cases) {
        const auto envelope = readEnvelope(c.frame);
        ASSERT_TRUE(envelope && envelope->notifications.size() == 1) << c.frame;
        EXPECT_EQ(envelope->notifications[0].code, c.code) << c.frame;
        EXPECT_EQ(envelope->notifications[0].content, c.content) << c.frame;
        EXPECT_EQ(envelope->notifications[0].persistent, c.persistent) << c.frame;
        // A missing cid and one of another type both come out as the empty string here; in the
        // second case the later number 2 displaces the valid "1".
        EXPECT_EQ(envelope->cid.value_or(""), c.cid) << c.frame;
    }
    // Refused outright: nothing, an unclosed object, text after the object, an array, a surrogate
    // encoded as UTF-8, and a number too large for a double.
    for (const std::string frame : {"", "{", "{\"cid\":\"1\"} x", "[{}]", "{\"a\":\"\xed\xa0\x80\"}", "{\"a\":1e400}"})
        EXPECT_FALSE(readEnvelope(frame).has_value()) << frame;
}

// The same reader and envelope take every frame, so whatever a frame leaves out must be reset, not
// kept. The first frame fills every field to make a leftover visible.
TEST(SocketEnvelope, OneReaderLeavesNothingOfAFrameInTheNext) {
    EnvelopeReader reader;
    Envelope envelope;
    ASSERT_TRUE(reader.read(R"({"notifications":{"notifications":[{"id":"1","subject":"s","content":"long content here",)"
                            R"("sender_id":"x","create_time":"t","code":4,"persistent":true},{"id":"2"}]},)"
                            R"("cid":"9","rpc":{"id":"r","payload":"p"},"error":{"code":3,"message":"m"}})",
                            envelope));
    ASSERT_EQ(envelope.notifications.size(), 2u);
    // Two notifications shrink to one, and its slot held a full notification before.
    ASSERT_TRUE(reader.read(R"({"notifications":{"notifications":[{"subject":"t"}]}})", envelope));
    ASSERT_EQ(envelope.notifications.size(), 1u);
    const auto& n = envelope.notifications[0];
    EXPECT_EQ(n.subject, "t");
    EXPECT_TRUE(n.id.empty() && n.content.empty() && n.senderId.empty() && n.createTime.empty());
    EXPECT_EQ(n.code, 0);
    EXPECT_FALSE(n.persistent);
    EXPECT_FALSE(envelope.cid || envelope.rpc || envelope.error);
    // A frame with no notifications at all must also empty the list.
    ASSERT_TRUE(reader.read(R"({"cid":"3","pong":{}})", envelope));
    EXPECT_TRUE(envelope.notifications.empty());
    EXPECT_FALSE(reader.read("nope", envelope));
}

// Frames read one after another into one batch: each frame's notifications go after the last
// frame's, over slots that held others, and a refused frame adds nothing.
TEST(SocketEnvelope, FramesReadIntoABatchFollowEachOther) {
    EnvelopeReader reader;
    Envelope envelope;
    // Slots and count are separate: count says how many are filled, while the vector may hold old
    // entries beyond it. Four notifications arrive for three slots, so the batch also has to grow.
    std::vector<Notification> batch(3);
    batch[2].subject = "an old subject, long enough to live outside the string";
    std::size_t count = 0;
    // Each frame padded as the socket leaves it: more bytes after it, of any value.
    const auto padded = [](std::string frame) { return frame + std::string(EnvelopeReader::padding, 'x'); };
    // The view covers the frame alone, though its storage continues with padding, so the x bytes
    // must not be taken for trailing text. The storage is gone when this returns; what lands in
    // the batch and envelope must be copies.
    const auto read = [&](const std::string& frame) {
        const std::string bytes = padded(frame);
        return reader.readPadded(std::string_view(bytes).substr(0, frame.size()), envelope, batch, count);
    };
    EXPECT_TRUE(read(R"({"notifications":{"notifications":[{"subject":"a"},{"subject":"b"}]}})"));
    // "lost" is taken back when the second key replaces the list, so count goes from 2 to 3 and
    // "c" overwrites the old long subject in slot 2.
    EXPECT_TRUE(read(R"({"notifications":{"notifications":[{"subject":"lost"}]},)"
                     R"("notifications":{"notifications":[{"subject":"c"}]}})"));  // the later key wins
    EXPECT_FALSE(read("not json"));
    EXPECT_TRUE(read(R"({"cid":"4","rpc":{"id":"r","payload":"p"}})"));
    EXPECT_EQ(envelope.cid.value_or(""), "4");
    // One the full parser reads: a byte-order mark first.
    EXPECT_TRUE(read("\xef\xbb\xbf" R"({"notifications":{"notifications":[{"subject":"d","code":2}]}})"));
    // The cid "4" of the earlier frame must not survive the switch to the full parser.
    EXPECT_FALSE(envelope.cid.has_value());
    ASSERT_EQ(count, 4u);
    std::vector<std::string> subjects;
    for (std::size_t i = 0; i < count; ++i) subjects.push_back(batch[i].subject);
    EXPECT_EQ(subjects, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(batch[3].code, 2);
    // The notifications went to the batch, so the envelope's own list stays empty.
    EXPECT_TRUE(envelope.notifications.empty());
}

}  // namespace
}  // namespace transporttest
