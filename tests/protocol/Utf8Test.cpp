// The one UTF-8 check, and the repair that profile texts go through on the backend.

#include "protocol/wire/Utf8.h"

#include <gtest/gtest.h>

namespace QuorvexUtilities::ServerLink::wire {
namespace {

const std::string kReplacement = "\xef\xbf\xbd";

TEST(Utf8, WellFormedTextPassesAndEveryBrokenByteBecomesOneReplacement) {
    struct Case {
        std::string text;
        std::string repaired;
    };
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7", "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7"},  // Arabic
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},                                                      // outside the basic plane
        {"a\xff" "b", "a" + kReplacement + "b"},                                                       // never a UTF-8 byte
        {"\x80", kReplacement},                                                                        // continuation alone
        {"ab\xc3", "ab" + kReplacement},                                                               // cut short
        {"\xe2\x82", kReplacement + kReplacement},                                                     // cut short, two bytes
        {"\xc0\xaf", kReplacement + kReplacement},                                                     // overlong
        {"\xed\xa0\x80", kReplacement + kReplacement + kReplacement},                                  // surrogate
        {"\xf4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},               // past U+10FFFF
        {"x\xe2\x82\xacy\xff", "x\xe2\x82\xacy" + kReplacement},  // a good sequence next to a broken byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isUtf8(c.text), c.text == c.repaired) << testing::PrintToString(c.text);
        EXPECT_EQ(repairedUtf8(c.text), c.repaired) << testing::PrintToString(c.text);
        EXPECT_TRUE(isUtf8(repairedUtf8(c.text)));
    }
}

}  // namespace
}  // namespace QuorvexUtilities::ServerLink::wire
