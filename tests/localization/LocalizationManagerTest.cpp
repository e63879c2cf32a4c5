/*
 * Checks the manager that loads the language documents, picks the current language and font, and
 * verifies the documents against a list of ids. The starting language follows the system language,
 * and setLanguage() falls back to the first loaded document, with an error, when an id is unknown.
 * A document that cannot be used is skipped and does not stop the rest. Most tests go through the
 * shared fixture, while the one about two runs builds its own engines over one folder.
 */
#include "LocalizationFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using localization_test::LocalizationFixture;
using localization_test::LocalizationManager;
using localization_test::LTR_FONT;
using localization_test::RTL_FONT;
using QuorvexUtilities::Localization::Language;

struct Start {
    const char* name;
    std::string systemLanguage;
    std::string language;
    std::string font;
};
void PrintTo(const Start& c, std::ostream* os) { *os << c.name; }

class StartingLanguage : public testing::TestWithParam<Start> {};

TEST_P(StartingLanguage, FollowsTheSystemLanguage) {
    LocalizationFixture f(GetParam().systemLanguage);
    auto& manager = f.createManager();
    // Instance is static, so it must point at the manager of this test and not at one left by an
    // earlier case.
    EXPECT_EQ(LocalizationManager::Instance, &manager);
    EXPECT_EQ(manager.currentLanguage.id, GetParam().language);
    EXPECT_EQ(manager.currentFont, GetParam().font);
    EXPECT_EQ(manager.currentLanguage.getValueById("greeting"), GetParam().language == "arabic" ? "مرحبا" : "Hello");
    // Starting in English on a French system is a normal choice and not a failed lookup, so it
    // logs nothing.
    EXPECT_TRUE(f.errors().empty());
}

// The system name is compared exactly: "Arabic" selects Arabic, while "arabic" counts as some
// other language and gives English.
INSTANTIATE_TEST_SUITE_P(Cases, StartingLanguage,
                         testing::Values(Start{"Arabic", "Arabic", "arabic", RTL_FONT},
                                         Start{"English", "English", "english", LTR_FONT},
                                         Start{"French", "French", "english", LTR_FONT},
                                         Start{"LowerCaseArabicIsNotArabic", "arabic", "english", LTR_FONT}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(LocalizationManager, LoadsEveryDocumentInListOrderAndSurvivesSceneChanges) {
    LocalizationFixture f;
    auto& manager = f.createManager();
    ASSERT_EQ(manager.languages.size(), 2u);
    EXPECT_EQ(manager.languages[0].id, "english");
    EXPECT_EQ(manager.languages[1].id, "arabic");
    // The manager was added to the fixture's own scene, so finding it in the long-lived one shows
    // that it moved itself there.
    EXPECT_EQ(&manager.node().scene(), &f.engine().longLivedScene());
}

TEST(LocalizationManager, UnknownLanguageFallsBackToTheFirstDocumentWithTheError) {
    LocalizationFixture f("Arabic");
    // Arabic listed first, so the fallback is visibly the first document rather than English.
    auto& manager = f.createManager(f.settings({f.write("ar.json", localization_test::ARABIC_DOC),
                                                f.write("en.json", localization_test::ENGLISH_DOC)}));
    // Moves away from Arabic first; otherwise the fallback would leave the language as it was and
    // prove nothing.
    manager.setLanguage("english");
    ASSERT_EQ(manager.currentLanguage.id, "english");

    manager.setLanguage("klingon");
    EXPECT_EQ(manager.currentLanguage.id, "arabic");
    EXPECT_EQ(manager.currentFont, RTL_FONT);
    EXPECT_EQ(f.errors(), std::vector<std::string>{"Language:klingon was not found, returning the first available language"});
}

TEST(LocalizationManager, LanguageIdsMatchCaseSensitively) {
    LocalizationFixture f;
    auto& manager = f.createManager();
    manager.setLanguage("Arabic");
    // English is both the language before the call and the first document, so the error below is
    // what shows that the id failed to match.
    EXPECT_EQ(manager.currentLanguage.id, "english");
    EXPECT_EQ(f.errors(), std::vector<std::string>{"Language:Arabic was not found, returning the first available language"});
}

TEST(LocalizationManager, RaisesTheLanguageChangeAfterEveryLanguageChange) {
    LocalizationFixture f;
    auto& manager = f.createManager();
    std::vector<std::string> seen;
    // Subscribed after the manager has started, so the initial choice of language is not in the
    // list.
    manager.onLanguageChanged.subscribe(&seen, [&](const Language& language) { seen.push_back(language.id); });
    manager.setLanguage("arabic");
    manager.setLanguage("english");
    EXPECT_EQ(seen, (std::vector<std::string>{"arabic", "english"}));
}

TEST(LocalizationManager, SkipsADocumentThatCannotBeReadOrParsedAndSaysWhich) {
    LocalizationFixture f;
    // Cut off in the middle of the array, so its "english" id does not count: a document is taken
    // whole or not at all.
    const auto broken = f.write("broken.json", R"({"id":"english","fields":[)");
    const auto missing = f.dataFolder() / "missing.json";
    // The only usable document comes last, so loading must continue after both a parse failure and
    // a missing file.
    auto& manager = f.createManager(f.settings({broken, missing, f.write("ar.json", localization_test::ARABIC_DOC)}));

    ASSERT_EQ(manager.languages.size(), 1u);
    EXPECT_EQ(manager.currentLanguage.id, "arabic");
    const auto errors = f.errors();
    // One error for each unusable document, in list order, and a third because the system language
    // is English and no English document was loaded.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find(broken.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find(missing.string()), std::string::npos) << errors[1];
    EXPECT_EQ(errors[2], "Language:english was not found, returning the first available language");
}

// With nothing loaded, the current language is an empty one: lookups return the id, and its
// direction flag is false, which gives the left-to-right font.
TEST(LocalizationManager, WithoutAnyDocumentTextsShowTheirIds) {
    LocalizationFixture f;
    auto& manager = f.createManager(f.settings(std::vector<std::filesystem::path>{}));
    EXPECT_TRUE(manager.languages.empty());
    EXPECT_EQ(manager.currentLanguage.getValueById("greeting"), "greeting");
    EXPECT_EQ(manager.currentFont, LTR_FONT);
}

TEST(LocalizationManager, ALaterCopyTakesOverInstanceAndTheFirstStaysAlive) {
    LocalizationFixture f;
    auto& first = f.createManager();
    auto& second = f.createManager();
    // Gives a pending destruction the chance to take effect, so the check on the first manager
    // means something.
    f.engine().runFrame(0.1f);
    EXPECT_EQ(LocalizationManager::Instance, &second);
    EXPECT_FALSE(first.node().destroyed());
}

TEST(LocalizationManager, TheChosenLanguageIsNotKeptForTheNextRun) {
    // Shared by both runs, so anything the first one saves is there for the second to find.
    engine::headless::TempFolder folder;
    // Builds a complete engine, hands it to the callback and destroys it on return, which stands
    // for one run of the application.
    const auto runOnce = [&](const std::function<void(engine::Engine&, LocalizationManager&)>& play) {
        engine::Engine engine(engine::DeviceInfo::load(folder.path(), "1.0.0", engine::RuntimePlatform::Android, "English"));
        // The documents are written after the engine is created but before the manager that reads
        // them is added.
        std::ofstream(folder.path() / "en.json") << localization_test::ENGLISH_DOC;
        std::ofstream(folder.path() / "ar.json") << localization_test::ARABIC_DOC;
        auto& manager = engine.createScene("Splash").createRoot("Localization").add<LocalizationManager>(
            localization_test::LocalizationSettings{{}, {.LTRFont = LTR_FONT, .RTLFont = RTL_FONT}, {folder.path() / "en.json", folder.path() / "ar.json"}});
        play(engine, manager);
        // Saving explicitly makes sure that a stored choice would be on disk for the next run.
        engine.preferences().save();
    };
    runOnce([](engine::Engine& engine, LocalizationManager& manager) {
        manager.setLanguage("arabic");
        engine.runFrame(0.1f);
    });
    std::string secondStart;
    // Reads the language straight after start-up, before anything could change it; English is what
    // the system language gives.
    runOnce([&](engine::Engine&, LocalizationManager& manager) { secondStart = manager.currentLanguage.id; });
    EXPECT_EQ(secondStart, "english");
}

// The summary is the exact text returned, empty when nothing is wrong, and the error count covers
// the individual messages logged.
struct Check {
    const char* name;
    std::string ids;
    std::string summary;
    std::size_t errors;
};
void PrintTo(const Check& c, std::ostream* os) { *os << c.name; }

class VerifyLanguage : public testing::TestWithParam<Check> {};

TEST_P(VerifyLanguage, CountsEveryMissOfEveryLanguage) {
    LocalizationFixture f;
    auto& manager = f.createManager();
    // Written after the manager exists, so the list is read when verifyLanguage() is called and
    // not at start-up.
    f.write("ids.txt", GetParam().ids);
    // Leaves only what verification logs for the count below.
    f.logs.clear();
    EXPECT_EQ(manager.verifyLanguage(), GetParam().summary);
    EXPECT_EQ(f.errors().size(), GetParam().errors);
    // Verification must leave the manager with its two languages, neither adding nor dropping one.
    EXPECT_EQ(manager.languages.size(), 2u);
}

// The count is the sum over both languages. "greeting" and "farewell" followed by a line break
// split into three ids, the last one empty, and that one misses twice, giving 2. "nowhere" also
// misses in both, while "blank" misses once.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerifyLanguage,
    testing::Values(Check{"AllPresent", "greeting\nfarewell\nlanguage_name", "", 0},
                    // One empty id per language.
                    Check{"TrailingLineBreak", "greeting\nfarewell\n", "2 errors. Check editor logs for more details.", 2},
                    Check{"EmptyLineInside", "greeting\n\nfarewell", "2 errors. Check editor logs for more details.", 2},
                    // "blank" has no value in English only.
                    Check{"EmptyValueInOneLanguage", "blank", "1 errors. Check editor logs for more details.", 1},
                    Check{"MissingEverywhere", "greeting\nnowhere", "2 errors. Check editor logs for more details.", 2}),
    [](const auto& p) { return std::string(p.param.name); });

// The fixture names the id list in the settings without creating it. The returned summary has to
// name the file and is also the one error logged.
TEST(LocalizationManager, VerifyLanguageSaysWhenTheIdListIsMissing) {
    LocalizationFixture f;
    auto& manager = f.createManager();
    const auto summary = manager.verifyLanguage();
    EXPECT_NE(summary.find("ids.txt"), std::string::npos) << summary;
    EXPECT_EQ(f.errors(), std::vector<std::string>{summary});
}

}  // namespace
