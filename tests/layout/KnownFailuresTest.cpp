// The known list against what the audit saw: unlisted findings and listed ones that did not
// occur are both named.

#include "KnownFailures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using layout_audit::KnownFailure;
using layout_audit::Seen;

// The sizes each comparison runs over, so an entry with size "*" has to occur at both.
const std::vector<std::string> sizes{"small", "wide"};

// Rule and detail are the same for each finding, so the cases differ only in shot, size, path and
// language.
Seen seen(const char* shot, const char* size, const char* path) { return {shot, size, "text does not fit", path, "measures"}; }

struct Case {
    const char* name;
    std::vector<Seen> seen;
    std::vector<KnownFailure> known;
    std::size_t unlisted;
    std::vector<std::string> fixed;  // the start of each line said fixed
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// One mismatch can count twice: in "ListedForAnotherPath" the finding on M/Label has no entry and
// the entry for M/Other has no finding. In "ListedForTheOtherLanguage" the English entry neither
// covers the Arabic finding nor counts as fixed.
const Case cases[] = {
    {"NothingSeenNothingListed", {}, {}, 0, {}},
    {"SeenAndListedForEverySize",
     {seen("menu", "small", "M/Label"), seen("menu", "wide", "M/Label")},
     {{"menu", "*", "*", "text does not fit", "M/Label", "helper x"}},
     0,
     {}},
    {"SeenButNotListed", {seen("menu", "small", "M/Label")}, {}, 1, {}},
    {"ListedForAnotherPath",
     {seen("menu", "small", "M/Label")},
     {{"menu", "*", "small", "text does not fit", "M/Other", "helper x"}},
     1,
     {"menu at small in Arabic: text does not fit: M/Other (helper x)"}},
    {"ListedForEverySizeButGoneAtOne",
     {seen("menu", "small", "M/Label")},
     {{"menu", "*", "*", "text does not fit", "M/Label", "helper x"}},
     0,
     {"menu at wide in Arabic"}},
    {"ListedForOneSize",
     {seen("menu", "wide", "M/Label")},
     {{"menu", "Arabic", "wide", "text does not fit", "M/Label", "helper x"}},
     0,
     {}},
    {"ListedForTheOtherLanguage",
     {seen("menu", "small", "M/Label")},
     {{"menu", "English", "small", "text does not fit", "M/Label", "helper x"}},
     1,
     {}},
    {"ListedForAShotNotTaken", {}, {{"table", "*", "*", "text does not fit", "T/Label", "helper x"}}, 0, {}},
};

class KnownFailures : public ::testing::TestWithParam<Case> {};

TEST_P(KnownFailures, NameWhatIsNewAndWhatWasFixed) {
    const auto verdict = layout_audit::compare(GetParam().seen, {"menu"}, "Arabic", sizes, GetParam().known);
    EXPECT_EQ(verdict.unlisted.size(), GetParam().unlisted);
    // Stops the test on a different count, since the loop below indexes both lists with one index.
    ASSERT_EQ(verdict.fixed.size(), GetParam().fixed.size());
    for (std::size_t i = 0; i < verdict.fixed.size(); ++i)
        EXPECT_THAT(verdict.fixed[i], ::testing::StartsWith(GetParam().fixed[i]));
}

// The case names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Lists, KnownFailures, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& c) { return std::string(c.param.name); });

// Pins the full text of a line, which the cases above check only by number.
TEST(KnownFailuresSaid, AnUnlistedFindingNamesTheShotSizeLanguageRuleAndNode) {
    const auto verdict = layout_audit::compare({seen("menu", "wide", "M/Label")}, {"menu"}, "English", sizes, {});
    ASSERT_EQ(verdict.unlisted.size(), 1u);
    EXPECT_EQ(verdict.unlisted[0], "menu at wide in English: text does not fit: M/Label: measures");
}

}  // namespace
