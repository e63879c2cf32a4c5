/*
 * Checks how a language document in JSON becomes an id, a direction flag and a list of fields.
 * Keys that are absent or null are tolerated and leave empty values, while malformed JSON or a
 * value of the wrong type raises LanguageDocumentError with the place in its message. Two
 * parameterised tables cover these two sides, one for tolerated and one for rejected input.
 */
#include "localization/LanguageDocument.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using QuorvexUtilities::Localization::Field;
using QuorvexUtilities::Localization::LanguageDocumentError;
using QuorvexUtilities::Localization::parseLanguage;

// The unknown keys "extra" and "note" are ignored, and "b" stays ahead of "a" because fields are
// not sorted.
TEST(LanguageDocument, ReadsIdDirectionAndFieldsInDocumentOrder) {
    const auto language = parseLanguage(
        R"({"id":"arabic","isRTL":true,"extra":1,"fields":[{"id":"b","value":"ب"},{"id":"a","value":"أ","note":"x"}]})");
    EXPECT_EQ(language.id, "arabic");
    EXPECT_TRUE(language.isRTL);
    EXPECT_EQ(language.fields, (std::vector<Field>{{"b", "ب"}, {"a", "أ"}}));
}

struct Lenient {
    const char* name;
    const char* json;
    std::string id;
    bool isRTL;
    std::vector<Field> fields;
};
// GoogleTest finds this through the argument's namespace and prints the case name in failure
// messages.
void PrintTo(const Lenient& c, std::ostream* os) { *os << c.name; }

class LanguageDocumentLenient : public testing::TestWithParam<Lenient> {};

TEST_P(LanguageDocumentLenient, AbsentOrNullKeysLeaveZeroValues) {
    const auto language = parseLanguage(GetParam().json);
    EXPECT_EQ(language.id, GetParam().id);
    EXPECT_EQ(language.isRTL, GetParam().isRTL);
    EXPECT_EQ(language.fields, GetParam().fields);
}

// A field without keys is kept as an entry with an empty id and value, not dropped. The last
// argument names the tests after the cases, so each name must be unique and a valid test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageDocumentLenient,
    testing::Values(Lenient{"EmptyObject", "{}", "", false, {}},
                    Lenient{"NoFields", R"({"id":"english"})", "english", false, {}},
                    Lenient{"NullEverywhere", R"({"id":null,"isRTL":null,"fields":null})", "", false, {}},
                    Lenient{"NullValue", R"({"fields":[{"id":"a","value":null}]})", "", false, {{"a", ""}}},
                    Lenient{"FieldWithoutKeys", R"({"fields":[{}]})", "", false, {{"", ""}}}),
    [](const auto& p) { return std::string(p.param.name); });

struct Broken {
    const char* name;
    const char* json;
    const char* where;  // part of the message
};
void PrintTo(const Broken& c, std::ostream* os) { *os << c.name; }

class LanguageDocumentBroken : public testing::TestWithParam<Broken> {};

TEST_P(LanguageDocumentBroken, IsRejectedSayingWhere) {
    try {
        (void)parseLanguage(GetParam().json);
        // By default FAIL() records the failure and returns, so the handler below sees only what
        // the parser throws. An exception of another type is not caught here and fails the test as
        // well.
        FAIL() << "accepted " << GetParam().json;
    } catch (const LanguageDocumentError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().where), std::string::npos) << e.what();
    }
}

// Positions count from zero: in FieldNotAnObject the string "c" is the second element, hence
// "fields[1]", and the valid first field does not save the document. An out-of-range number is
// rejected even under the otherwise ignored key "x".
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageDocumentBroken,
    testing::Values(Broken{"Empty", "", "not JSON"},
                    Broken{"Truncated", R"({"id":"english","fields":[{"id":"a")", "not JSON"},
                    Broken{"NumberOutOfRange", R"({"id":"english","x":1e999})", "not JSON"},
                    Broken{"NotAnObject", "[1,2]", "expected an object"},
                    Broken{"IdNotAString", R"({"id":7})", "document.id"},
                    Broken{"IsRtlNotABoolean", R"({"isRTL":"yes"})", "isRTL"},
                    Broken{"FieldsNotAnArray", R"({"fields":{}})", "fields"},
                    Broken{"FieldNotAnObject", R"({"fields":[{"id":"a","value":"b"},"c"]})", "fields[1]"},
                    Broken{"ValueNotAString", R"({"fields":[{"id":"a","value":5}]})", "fields[0].value"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
