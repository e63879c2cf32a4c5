// Envelopes written as text read back as the same values a JSON tree would give, and text that
// is not UTF-8 is left to the tree's writer.
#include "server/realtime/EnvelopeText.h"

#include "protocol/wire/JsonWriter.h"
#include "protocol/wire/Path.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace server::test {
namespace {

struct TextCase {
    const char* name;
    std::string text;
    bool plain;  // written as text; otherwise left to the tree
};

class EnvelopeTextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(EnvelopeTextCases, ReadBackAsWrittenOrRefused) {
    const TextCase& c = GetParam();
    const auto first = envelope::notificationTail(c.text, R"({"a":1})", 7, "2026-01-01T00:00:00Z");
    ASSERT_EQ(first.has_value(), c.plain);
    // The body is a field of the notification too: the same rules hold for it.
    ASSERT_EQ(envelope::notificationTail("subject", c.text, 0, "2026-01-01T00:00:00Z").has_value(), c.plain);
    const auto answer = envelope::rpcAnswer(c.text, "rpc-id", c.text);
    ASSERT_EQ(answer.has_value(), c.plain);
    // Appended to a buffer that tails share, the same text; refused, the buffer as it was.
    std::string shared = "before";
    ASSERT_EQ(envelope::appendNotificationTail(shared, "subject", c.text, 0, "2026-01-01T00:00:00Z"), c.plain);
    EXPECT_EQ(shared, c.plain ? "before" + *envelope::notificationTail("subject", c.text, 0, "2026-01-01T00:00:00Z")
                              : "before");
    if (!c.plain) return;
    const auto second = envelope::notificationTail("second", "{}", 0, "2026-01-01T00:00:00Z");
    ASSERT_TRUE(second);
    std::string list;
    envelope::appendNotification(list, "id-1", *first);
    envelope::appendNotification(list, "id-2", *second);
    const auto whole = nlohmann::json::parse(std::string(envelope::kNotificationsHead) + list +
                                             std::string(envelope::kNotificationsTail));
    const auto& items = whole["notifications"]["notifications"];
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]["subject"], c.text);
    EXPECT_EQ(items[0]["content"], R"({"a":1})");
    EXPECT_EQ(items[0]["code"], 7);
    EXPECT_EQ(items[0]["persistent"], false);
    EXPECT_EQ(items[0]["id"], "id-1");
    EXPECT_TRUE(list.starts_with(R"({"id":"id-1","subject":)")) << list;  // the fields keep their order
    EXPECT_EQ(items[1]["id"], "id-2");
    // Byte for byte what the protocol's writer makes of the same fields.
    QuorvexUtilities::ServerLink::wire::detail::JsonWriter writer;
    const auto path = QuorvexUtilities::ServerLink::wire::detail::Path::root(typeid(TextCase));
    writer.beginObject();
    writer.key("cid");
    writer.string(c.text, path);
    writer.key("rpc");
    writer.beginObject();
    writer.key("id");
    writer.string("rpc-id", path);
    writer.key("payload");
    writer.string(c.text, path);
    writer.endObject();
    writer.endObject();
    EXPECT_EQ(*answer, writer.take());
    const auto reply = nlohmann::json::parse(*answer);
    EXPECT_EQ(reply["cid"], c.text);
    EXPECT_EQ(reply["rpc"]["payload"], c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnvelopeTextCases,
                         ::testing::Values(TextCase{"Plain", "player-turn", true},
                                           TextCase{"QuotesAndBackslashes", R"(say "hi" \ bye)", true},
                                           TextCase{"ControlCharacters", std::string("a\nb\tc\x01", 6) + "d", true},
                                           TextCase{"UnitSeparatorAndDelete", "\x1f<\x7f>", true},
                                           TextCase{"Arabic", "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7", true},
                                           TextCase{"CutSequence", "ab\xd9", false},
                                           TextCase{"StrayContinuation", "\x80x", false}),
                         [](const auto& named) { return std::string(named.param.name); });

TEST(EnvelopeText, AnAnswerWithoutCidHasNone) {
    const auto answer = envelope::rpcAnswer(std::nullopt, "ping", "{}");
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, R"({"rpc":{"id":"ping","payload":"{}"}})");
}

}  // namespace
}  // namespace server::test
