/*
 * Checks the lookup of a text by id in a single language, without a manager or an engine. A hit
 * returns the value, while a miss or an empty value returns the id itself and logs an error that
 * tells the two cases apart. A table of lookups runs against one fixed list of fields.
 */
#include "engine/Log.h"
#include "localization/Language.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using QuorvexUtilities::Localization::Field;
using QuorvexUtilities::Localization::Language;

struct Lookup {
    const char* name;
    std::string textId;
    std::string expected;
    // Compared with the whole list of errors, so a case also fails if a message is logged twice.
    std::string error;  // empty: none logged
};
void PrintTo(const Lookup& c, std::ostream* os) { *os << c.name; }

class LanguageLookup : public testing::TestWithParam<Lookup> {};

TEST_P(LanguageLookup, GivesTheTextOrTheIdWithTheError) {
    engine::Log log;
    std::vector<std::string> errors;
    log.messageReceived.subscribe(&errors, [&](const std::string& message, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Error) errors.push_back(message);
    });
    Language language;
    language.id = "english";
    // Holds a normal entry, an empty one and two duplicated ids. No field has an empty id, so
    // looking up "" ends as not found.
    language.fields = {{"greeting", "Hello"}, {"blank", ""}, {"twice", "First"}, {"twice", "Second"}, {"nothing", ""},
                       {"nothing", "Too late"}};
    language.setLog(&log);

    EXPECT_EQ(language.getValueById(GetParam().textId), GetParam().expected);
    if (GetParam().error.empty())
        EXPECT_TRUE(errors.empty());
    else
        EXPECT_EQ(errors, std::vector<std::string>{GetParam().error});
}

// For "missing_id" no field matches, so the id comes back unchanged with the "not found" message.
// For "blank" a field matches but holds no text, so the id comes back with the "has no value"
// message.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageLookup,
    testing::Values(
        Lookup{"Hit", "greeting", "Hello", ""},
        Lookup{"Missing", "missing_id", "missing_id", "ID:missing_id not found in english the id was returned."},
        Lookup{"CaseSensitive", "Greeting", "Greeting", "ID:Greeting not found in english the id was returned."},
        Lookup{"EmptyValue", "blank", "blank", "ID:blank found in english but has no value. the id was returned."},
        Lookup{"FirstOfTwoWins", "twice", "First", ""},
        // The first field decides even when it is empty and a later one has a value.
        Lookup{"FirstEmptyWins", "nothing", "nothing", "ID:nothing found in english but has no value. the id was returned."},
        Lookup{"EmptyId", "", "", "ID: not found in english the id was returned."}),
    [](const auto& p) { return std::string(p.param.name); });

// A miss normally writes to the log. With none set, the lookup must skip the message and still
// return the id.
TEST(Language, ConstructedEmptyAndWithoutALogStillReturnsTheId) {
    const Language language;
    EXPECT_TRUE(language.fields.empty());
    EXPECT_FALSE(language.isRTL);
    EXPECT_EQ(language.getValueById("table_status_ask"), "table_status_ask");
}

}  // namespace
