/*
 * Checks with tables of texts that parsing gives a version's numeric parts or nothing, and that
 * comparing two parsed versions gives 1, 0 or -1.
 */
#include "startup/Version.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using QuorvexUtilities::Startup::compareVersions;
using QuorvexUtilities::Startup::parseVersion;

// Leading zeros vanish, so "01.10" gives 1 and 10, and a part may be as large as 64 unsigned bits
// allow.
TEST(VersionTest, WellFormedVersionsSplitIntoTheirParts) {
    const struct {
        const char* text;
        std::vector<std::uint64_t> parts;
    } cases[] = {
        {"1", {1}}, {"1.4.2", {1, 4, 2}}, {"0.0.0", {0, 0, 0}}, {"01.10", {1, 10}}, {"18446744073709551615", {18446744073709551615u}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseVersion(c.text), c.parts) << c.text;
}

// The last text is one above the largest 64-bit value: it must be refused, not wrapped round to 0.
TEST(VersionTest, AnythingElseIsNotAVersion) {
    for (const char* text : {"", ".", "1.", ".1", "1..2", "1.x", "v1.2", "1.-2", "-1", "+1", " 1", "1 ", "1.2b", "1,2",
                             "18446744073709551616"})
        EXPECT_EQ(parseVersion(text), std::nullopt) << '"' << text << '"';
}

TEST(VersionTest, VersionsComparePartByPartAndMorePartsIsNewer) {
    const struct {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"1.10", "1.9", 1}, {"1.9", "1.10", -1}, {"1.2.0", "1.2", 1}, {"2", "2.0", -1}, {"1.3.0", "1.3.0", 0},
        {"1.3", "1.3.1", -1}, {"1.3.0", "1.2", 1}, {"2.0", "10.0", -1}, {"01.2", "1.2", 0},
    };
    // The results are dereferenced unchecked, so each text in this table has to be a well-formed
    // version.
    for (const auto& c : cases)
        EXPECT_EQ(compareVersions(*parseVersion(c.a), *parseVersion(c.b)), c.expected) << c.a << " vs " << c.b;
}

}  // namespace
