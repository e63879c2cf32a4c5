/*
 * Runs the language panel against a real localization manager with an English and an Arabic
 * document. The fixture builds a hidden row template, lets the panel make one row per language and
 * leaves the panel hidden, so tests begin with show(). Tapping a row changes only the panel's
 * selectedID; confirm() passes the pick to the manager, and hide() alone drops it. Highlights are
 * read from the rows' selected frames.
 */
#include "LocalizationFixture.h"
#include "engine/Ui.h"
#include "localization/LanguagePanel.h"
#include "localization/LanguageRow.h"
#include "localization/LocalizationText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using localization_test::LocalizationFixture;
using localization_test::LocalizationManager;
using localization_test::LTR_FONT;
using localization_test::RTL_FONT;

class LanguagePanelTest : public testing::Test {
protected:
    // The template and the parent for the rows must be assigned before createRows(), which copies
    // one under the other. The template needs the button, label and frame that the rows are later
    // asked for.
    LanguagePanelTest() {
        auto& templ = menu.addChild("RowTemplate");
        templ.setActive(false);
        templ.add<engine::Button>();
        templ.addChild(LanguagePanel::LABEL).add<engine::Text>();
        templ.addChild(LanguagePanel::SELECTED_FRAME).add<engine::Image>();
        panel.rowTemplate = &templ;
        panel.rowsParent = &panelNode.addChild("Rows");
        panel.createRows();
        panel.hide();
    }

    // Which rows show their selected frame, by language id.
    std::vector<std::string> highlighted() const {
        std::vector<std::string> ids;
        for (const LanguageRow* row : panel.rows)
            if (row->selectedFrame->activeSelf()) ids.push_back(row->languageID);
        return ids;
    }
    // Rows are named after their language id, which makes the id usable as a child path.
    engine::Button& rowButton(const std::string& id) const {
        return panel.rowsParent->child(id).require<engine::Button>();
    }

    // The members below are initialised in this order: the manager loads the languages before the
    // panel exists, and the constructor body then uses them all.
    LocalizationFixture f;
    LocalizationManager& manager = f.createManager();
    engine::Node& menu = f.scene().createRoot("MainMenu");
    engine::Node& panelNode = menu.addChild("LanguagePanel");
    LanguagePanel& panel = panelNode.add<LanguagePanel>();
};

TEST_F(LanguagePanelTest, MakesOneRowPerLanguageFromTheTemplateNamedInItsOwnLanguage) {
    ASSERT_EQ(panel.rows.size(), 2u);
    EXPECT_EQ(panel.rowsParent->children().size(), 2u);
    struct Expected {
        std::string id, name, font;
        bool rtl;
    };
    // Rows follow the order of the documents, and the names are each document's own
    // "language_name" value.
    const std::vector<Expected> expected{{"english", "English", LTR_FONT, false}, {"arabic", "العربية", RTL_FONT, true}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const LanguageRow& row = *panel.rows[i];
        EXPECT_EQ(row.languageID, expected[i].id);
        EXPECT_EQ(&row.node(), &panel.rowsParent->child(expected[i].id));
        // The template is hidden and copies keep that flag, so the panel has to activate every row
        // itself.
        EXPECT_TRUE(row.node().activeSelf());
        const auto& label = row.node().child(LanguagePanel::LABEL).require<engine::Text>();
        EXPECT_EQ(label.text, expected[i].name);
        EXPECT_EQ(label.font, expected[i].font);
        EXPECT_EQ(label.rightToLeft, expected[i].rtl);
        EXPECT_EQ(row.selectedFrame, &row.node().child(LanguagePanel::SELECTED_FRAME));
    }
    EXPECT_FALSE(menu.child("RowTemplate").activeSelf());
    // Index 1 is the selected frame, added after the label. It must still be active here, since
    // highlighting may switch only the frames of the copies.
    EXPECT_TRUE(menu.child("RowTemplate").children()[1]->activeSelf()) << "the template itself is untouched";
}

TEST_F(LanguagePanelTest, CreatingRowsAgainReplacesThem) {
    panel.createRows();
    // Destroyed nodes leave at the end of a frame, so the old rows can be counted out only after
    // one has run.
    f.engine().runFrame(0.1f);
    EXPECT_EQ(panel.rows.size(), 2u);
    EXPECT_EQ(panel.rowsParent->children().size(), 2u);
}

TEST_F(LanguagePanelTest, ShowHighlightsTheCurrentLanguage) {
    // The language changes while the panel is hidden, so show() has to read the current one
    // afresh.
    manager.setLanguage("arabic");
    panel.show();
    EXPECT_TRUE(panelNode.activeSelf());
    EXPECT_EQ(panel.selectedID, "arabic");
    EXPECT_EQ(highlighted(), std::vector<std::string>{"arabic"});
}

TEST_F(LanguagePanelTest, TappingARowPicksItWithoutChangingTheLanguage) {
    panel.show();
    ASSERT_TRUE(rowButton("arabic").click());
    EXPECT_EQ(panel.selectedID, "arabic");
    EXPECT_EQ(highlighted(), std::vector<std::string>{"arabic"});
    // The pick is provisional: the manager keeps English until confirm() is called.
    EXPECT_EQ(manager.currentLanguage.id, "english");
}

TEST_F(LanguagePanelTest, ConfirmSwitchesTheLanguageAndHides) {
    auto& title = panelNode.addChild("Title");
    title.add<engine::Text>();
    // The argument is a text id, not the text itself; the component fills the Text element next to
    // it from the current language.
    title.add<QuorvexUtilities::Localization::LocalizationText>("greeting");
    panel.show();
    EXPECT_EQ(title.require<engine::Text>().text, "Hello");

    rowButton("arabic").click();
    panel.confirm();
    EXPECT_EQ(manager.currentLanguage.id, "arabic");
    EXPECT_EQ(manager.currentFont, RTL_FONT);
    EXPECT_FALSE(panelNode.activeSelf());

    // confirm() has hidden the panel and the title with it, so the panel is shown again before the
    // translated text and its direction are checked.
    panel.show();
    EXPECT_EQ(title.require<engine::Text>().text, "مرحبا");
    EXPECT_TRUE(title.require<engine::Text>().rightToLeft);
}

TEST_F(LanguagePanelTest, HidingWithoutConfirmDropsThePickAndTheNextShowStartsFromTheCurrentLanguage) {
    panel.show();
    rowButton("arabic").click();
    panel.hide();
    EXPECT_EQ(manager.currentLanguage.id, "english");

    panel.show();
    // The dropped pick must not survive in selectedID, or a later confirm() would apply a choice
    // the user had abandoned.
    EXPECT_EQ(panel.selectedID, "english");
    EXPECT_EQ(highlighted(), std::vector<std::string>{"english"});
}

TEST_F(LanguagePanelTest, AnIdWithoutARowHighlightsNothing) {
    panel.show();
    // The id is stored even though no row matches, and the highlight is removed from the row that
    // had it.
    panel.select("klingon");
    EXPECT_TRUE(highlighted().empty());
    EXPECT_EQ(panel.selectedID, "klingon");
}

TEST_F(LanguagePanelTest, ADestroyedRowLeavesThePanel) {
    // The panel holds plain pointers to its rows, so a destroyed row has to be taken out of the
    // list, or the next show() would touch a dead object.
    panel.rows[0]->node().destroy();
    f.engine().runFrame(0.1f);
    ASSERT_EQ(panel.rows.size(), 1u);
    EXPECT_EQ(panel.rows[0]->languageID, "arabic");
    panel.show();
    // English is still the current language, but its row is gone, so nothing is highlighted and
    // Arabic is not picked in its place.
    EXPECT_TRUE(highlighted().empty());
}

}  // namespace
