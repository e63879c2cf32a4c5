/*
 * Drives localized labels through a real manager and node tree and checks what the label's text
 * component ends up showing. A label registers in the manager's initiatedTexts when it is shown
 * and takes its text, font and direction at that moment; a language switch then rewrites the
 * registered labels and raises onLanguageChanged. Hiding or destroying a label takes it off that
 * list, so the tests read the list and the text side by side. Destruction is delayed to the end of
 * a frame, which is why some tests call runFrame before they look.
 */
#include "LocalizationFixture.h"
#include "engine/Ui.h"
#include "localization/LocalizationText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using localization_test::LocalizationFixture;
using localization_test::LocalizationManager;
using localization_test::LTR_FONT;
using localization_test::RTL_FONT;
using QuorvexUtilities::Localization::LocalizationText;

// A label node: a Text with layout values, then the localized binding.
struct Label {
    // Plain pointers into the scene, which owns the objects. After node->destroy() and the next
    // frame they dangle, so a test must read text and localized before that frame.
    engine::Node* node;
    engine::Text* text;
    LocalizationText* localized;
};

// The Text is added before the LocalizationText, because the binding looks for a Text on its own
// node as soon as it is added. Under a hidden parent the binding stays unregistered.
Label makeLabel(engine::Node& parent, const std::string& name, const std::string& textId) {
    auto& node = parent.addChild(name);
    auto& text = node.add<engine::Text>();
    // A value that no language holds, so a label that was never localized cannot be mistaken for
    // one that was.
    text.text = "layout text";
    auto& localized = node.add<LocalizationText>(textId);
    return {&node, &text, &localized};
}

class LocalizationTextTest : public testing::Test {
protected:
    // Members are built in this order: the fixture first, then the manager, then the screen.
    // Labels made in a test body therefore find a manager already in place, and need no frame to
    // get their text.
    LocalizationFixture f;
    LocalizationManager& manager = f.createManager();
    engine::Node& screen = f.scene().createRoot("Screen");
};

TEST_F(LocalizationTextTest, AShownLabelTakesTheTextFontAndDirectionOfTheLanguage) {
    const auto label = makeLabel(screen, "Title", "greeting");
    EXPECT_EQ(label.localized->textField, label.text);
    EXPECT_EQ(label.text->text, "Hello");
    EXPECT_EQ(label.text->font, LTR_FONT);
    EXPECT_FALSE(label.text->rightToLeft);
    EXPECT_EQ(manager.initiatedTexts, std::vector<LocalizationText*>{label.localized});
}

TEST_F(LocalizationTextTest, SwitchingLanguageUpdatesEveryShownLabelAndRaisesTheChange) {
    const std::vector<Label> labels{makeLabel(screen, "A", "greeting"), makeLabel(screen, "B", "farewell"),
                                    makeLabel(screen, "C", "greeting")};
    // Filled inside the handler, so it records what the labels showed at the moment of the event.
    // Arabic words in it prove that the labels are rewritten before onLanguageChanged is raised;
    // English ones would mean the event came first.
    std::vector<std::string> textsWhenRaised;
    manager.onLanguageChanged.subscribe(&textsWhenRaised, [&](const auto&) {
        for (const auto& l : labels) textsWhenRaised.push_back(l.text->text);
    });

    manager.setLanguage("arabic");
    for (const auto& l : labels) {
        EXPECT_TRUE(l.text->rightToLeft) << l.node->name();
        EXPECT_EQ(l.text->font, RTL_FONT) << l.node->name();
    }
    // Logical order, unshaped: the front end shapes and orders the script.
    EXPECT_EQ(labels[0].text->text, "مرحبا");
    EXPECT_EQ(labels[1].text->text, "مع السلامة");
    EXPECT_EQ(labels[2].text->text, "مرحبا");
    EXPECT_EQ(textsWhenRaised, (std::vector<std::string>{"مرحبا", "مع السلامة", "مرحبا"}));

    manager.setLanguage("english");
    EXPECT_EQ(labels[1].text->text, "Goodbye");
    EXPECT_FALSE(labels[1].text->rightToLeft);
    EXPECT_EQ(labels[1].text->font, LTR_FONT);
}

TEST_F(LocalizationTextTest, AMissingOrEmptyIdShowsTheIdAndLogsIt) {
    const auto missing = makeLabel(screen, "Missing", "no_such_text");
    const auto blank = makeLabel(screen, "Blank", "blank");
    EXPECT_EQ(missing.text->text, "no_such_text");
    EXPECT_EQ(blank.text->text, "blank");
    // Compares the whole list, so the order of the two errors and the absence of further ones
    // count too. An unknown id and a known id with an empty value get different messages, though
    // both show the id.
    EXPECT_EQ(f.errors(), (std::vector<std::string>{"ID:no_such_text not found in english the id was returned.",
                                                    "ID:blank found in english but has no value. the id was returned."}));
}

TEST_F(LocalizationTextTest, AHiddenLabelIsNotRegisteredAndShowsTheNewLanguageWhenShownAgain) {
    const auto label = makeLabel(screen, "Title", "greeting");
    label.node->setActive(false);
    EXPECT_TRUE(manager.initiatedTexts.empty());

    manager.setLanguage("arabic");
    // Off the list, the label is not reached by the switch and keeps its English word. It catches
    // up when it is shown again, because showing it applies the current language.
    EXPECT_EQ(label.text->text, "Hello");

    label.node->setActive(true);
    EXPECT_EQ(label.text->text, "مرحبا");
    EXPECT_TRUE(label.text->rightToLeft);
    EXPECT_EQ(manager.initiatedTexts.size(), 1u);
}

TEST_F(LocalizationTextTest, SwitchIdShowsNothingNewUntilTheNextLanguageChangeOrShow) {
    const auto first = makeLabel(screen, "First", "greeting");
    first.localized->switchID("farewell");
    EXPECT_EQ(first.text->text, "Hello");
    // English is already the current language. Setting it again still refreshes the labels, and
    // this is what brings the new id onto the screen.
    manager.setLanguage("english");
    EXPECT_EQ(first.text->text, "Goodbye");

    const auto second = makeLabel(screen, "Second", "greeting");
    second.localized->switchID("farewell");
    // Hiding and showing is the second way to apply a switched id, with no language change
    // involved.
    second.node->setActive(false);
    second.node->setActive(true);
    EXPECT_EQ(second.text->text, "Goodbye");
}

TEST_F(LocalizationTextTest, ADestroyedLabelLeavesTheListAndLaterChangesSkipIt) {
    const auto gone = makeLabel(screen, "Gone", "greeting");
    const auto kept = makeLabel(screen, "Kept", "greeting");
    gone.node->destroy();
    // The node is freed at the end of this frame, and its label leaves the list with it. Only the
    // kept label may remain for the switch that follows.
    f.engine().runFrame(0.1f);
    EXPECT_EQ(manager.initiatedTexts, std::vector<LocalizationText*>{kept.localized});
    manager.setLanguage("arabic");
    EXPECT_EQ(kept.text->text, "مرحبا");
}

TEST_F(LocalizationTextTest, ALabelMarkedForDestructionInThisFrameIsSkipped) {
    const auto label = makeLabel(screen, "Going", "greeting");
    label.node->destroy();  // freed at the end of the frame; still listed until then
    manager.setLanguage("arabic");
    // Reading the text is still valid here, since the node lives until the frame below ends.
    EXPECT_EQ(label.text->text, "Hello");
    f.engine().runFrame(0.1f);
    EXPECT_TRUE(manager.initiatedTexts.empty());
}

TEST_F(LocalizationTextTest, ACopyFromATemplateKeepsItsIdAndRegistersWhenShown) {
    auto& templ = screen.addChild("Template");
    templ.setActive(false);
    // Its parent is hidden, so this label does not register. The list size of 1 at the end
    // therefore counts the copy alone.
    makeLabel(templ, "Caption", "farewell");
    manager.setLanguage("arabic");

    auto& copy = f.engine().instantiate(templ, screen);
    copy.setActive(true);
    EXPECT_EQ(copy.child("Caption").require<engine::Text>().text, "مع السلامة");
    EXPECT_EQ(manager.initiatedTexts.size(), 1u);
}

TEST_F(LocalizationTextTest, TextsSetByCodeGetOnlyTheText) {
    auto& status = screen.addChild("Status").add<engine::Text>();
    status.font = "fonts/status.ttf";
    manager.setLanguage("arabic");
    // Text fetched by hand is the bare string: without a LocalizationText on the node, nothing
    // sets the font or the direction, and a later language switch would not touch it.
    status.text = LocalizationManager::Instance->currentLanguage.getValueById("greeting");
    EXPECT_EQ(status.text, "مرحبا");
    EXPECT_EQ(status.font, "fonts/status.ttf");
    EXPECT_FALSE(status.rightToLeft);
}

TEST_F(LocalizationTextTest, ALabelWithoutATextComponentSaysSoAndStaysOutOfTheList) {
    auto& node = screen.addChild("Bare");
    node.add<LocalizationText>("greeting");
    EXPECT_TRUE(manager.initiatedTexts.empty());
    ASSERT_EQ(f.errors().size(), 1u);
    // The error carries the node's path, parent first, so the faulty label can be found in the
    // scene.
    EXPECT_NE(f.errors()[0].find("Screen/Bare"), std::string::npos) << f.errors()[0];
}

TEST_F(LocalizationTextTest, ALabelRegisteredWithAManagerThatIsGoneIsLeftAlone) {
    const auto label = makeLabel(screen, "Title", "greeting");
    manager.node().destroy();
    f.engine().runFrame(0.1f);
    EXPECT_EQ(LocalizationManager::Instance, nullptr);
    label.node->setActive(false);  // must not reach into the freed manager
    // Showing the label again makes it look for a manager, and Instance is null by now. It logs an
    // error and leaves the old text in place.
    label.node->setActive(true);
    EXPECT_EQ(label.text->text, "Hello");
    EXPECT_NE(f.errors().back().find("before LocalizationManager exists"), std::string::npos);
}

}  // namespace
