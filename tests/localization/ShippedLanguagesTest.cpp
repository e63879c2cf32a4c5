// The language documents and the id list that ship with the app.

#include "LocalizationFixture.h"
#include "localization/LanguageDocument.h"
#include "localization/LanguagePanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using localization_test::LocalizationFixture;
using QuorvexUtilities::Localization::Language;
using QuorvexUtilities::Localization::parseLanguage;

// Must stay above the three paths below: constants at namespace scope in one source file are
// initialised in the order they are written, and the others are built from this one.
const std::filesystem::path ASSETS = ZEMBRIK_TEST_ASSETS_DIR;
const std::filesystem::path ENGLISH = ASSETS / "localization/english.json";
const std::filesystem::path ARABIC = ASSETS / "localization/arabic.json";
const std::filesystem::path IDS = ASSETS / "localization/ids.txt";

// Binary mode keeps line breaks as they are in the file, so a stray carriage return stays visible
// to the checks. EXPECT is used because ASSERT needs a function that returns void; a file that
// cannot be opened is reported and then read as empty text.
std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << file;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> idsOf(const Language& language) {
    std::vector<std::string> ids;
    for (const auto& field : language.fields) ids.push_back(field.id);
    return ids;
}

// True when the text holds a letter of the Arabic block (U+0600 to U+06FF: lead bytes D8 to DB).
bool hasArabicLetter(const std::string& text) {
    for (const char c : text) {
        // Where char is signed, D9 would be -39 and fail the comparison, hence the cast. UTF-8
        // continuation bytes lie between 80 and BF, so a byte in D8 to DB can only be a lead byte.
        // The letter meem, D9 85, returns true at its first byte.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0xD8 && byte <= 0xDB) return true;
    }
    return false;
}

TEST(ShippedLanguages, AreTheTwoLanguagesWithTheirDirections) {
    const auto english = parseLanguage(read(ENGLISH));
    const auto arabic = parseLanguage(read(ARABIC));
    EXPECT_EQ(english.id, "english");
    EXPECT_FALSE(english.isRTL);
    EXPECT_EQ(arabic.id, "arabic");
    EXPECT_TRUE(arabic.isRTL);
}

TEST(ShippedLanguages, HaveTheSameIdsAsTheIdListEachOnceAndNoEmptyValue) {
    const auto english = parseLanguage(read(ENGLISH));
    const auto arabic = parseLanguage(read(ARABIC));
    const auto list = read(IDS);
    std::vector<std::string> listed;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) listed.push_back(line);
    // getline gives no entry for what follows a final line break: "a\nb\n" yields just a and b,
    // the same as "a\nb". The extra break must be looked for in the raw text.
    EXPECT_FALSE(list.ends_with('\n')) << "a trailing line break adds an empty id";

    for (const Language* language : {&english, &arabic}) {
        // Compares order as well as content, so an id added to a language document has to go to
        // the same place in the list.
        EXPECT_EQ(idsOf(*language), listed) << language->id;
        // A set drops repeats: a, b, a gives 2 entries against 3 listed. As the ids of each
        // document equal the list, this covers duplicates in the documents too.
        EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), listed.size()) << "duplicate id";
        for (const auto& field : language->fields) {
            EXPECT_FALSE(field.value.empty()) << language->id << ": " << field.id;
            EXPECT_EQ(field.value.find_first_of("\r\n\t"), std::string::npos) << language->id << ": " << field.id;
        }
    }
}

TEST(ShippedLanguages, HaveEveryIdTheScreensLookUp) {
    // Seat status words, the gender caption, the report area and the language panel.
    const std::vector<std::string> used{"table_status_withdraw", "table_status_offer", "table_status_challenge",
                                        "table_status_ask",      "profile_gender_male", "profile_gender_female",
                                        "report_question",       "report_alert",        LanguagePanel::LANGUAGE_NAME_ID};
    for (const auto& file : {ENGLISH, ARABIC}) {
        // Looks ids up in each document itself rather than in the id list, so a failure names the
        // file that lacks one.
        const auto ids = idsOf(parseLanguage(read(file)));
        for (const auto& id : used)
            EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << file.filename() << " lacks " << id;
    }
}

TEST(ShippedLanguages, ArabicIsTranslated) {
    // The loop's range refers to a member of the temporary Language, which keeps that temporary
    // alive until the loop ends. One Arabic letter is enough for a value to pass, so mixed text
    // with digits or Latin words is accepted.
    for (const auto& field : parseLanguage(read(ARABIC)).fields)
        EXPECT_TRUE(hasArabicLetter(field.value)) << field.id << ": " << field.value;
}

TEST(ShippedLanguages, PassTheDevelopmentCheck) {
    LocalizationFixture f;
    auto& manager = f.createManager(QuorvexUtilities::Localization::LocalizationSettings{IDS, {.LTRFont = "ltr", .RTLFont = "rtl"}, {ENGLISH, ARABIC}});
    // An empty string is the result when the check has nothing to report.
    EXPECT_EQ(manager.verifyLanguage(), "");
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(f.errors().empty()) << f.errors().front();
}

}  // namespace
