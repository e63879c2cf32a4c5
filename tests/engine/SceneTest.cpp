/*
 * Checks how scenes are loaded, stacked, replaced and unloaded, and how nodes are copied and
 * looked up. Scenes are registered as builder functions, and a load request takes effect in the
 * next frame, so the tests request, run a frame and then inspect. Probe components write their
 * lifecycle events into a shared journal as "name.event", which shows what awoke, started or was
 * destroyed. Nodes marked to be kept alive move to a separate long-lived scene and escape
 * replacement.
 */
#include "Probe.h"

#include "engine/Ui.h"
#include "engine/headless/TestEngine.h"

#include <gtest/gtest.h>

namespace {

using enginetest::Probe;
using Journal = std::vector<std::string>;

struct SceneTest : ::testing::Test {
    Journal journal;  // outlives the engine, whose shutdown still writes to it
    // Also declared before the engine, because the log callback writes to it for as long as the
    // engine can still log.
    std::vector<std::string> errors;
    engine::headless::TestEngine t;
    engine::Engine& e = t.engine();

    void SetUp() override {
        e.log().messageReceived.subscribe(this, [this](const std::string& m, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error) errors.push_back(m);
        });
        // The builder runs when the scene is loaded, not here, so registering leaves the journal
        // empty.
        e.registerScene("Menu", [this](engine::Scene& s) { s.createRoot("Root").add<Probe>(&journal, "menu"); });
        e.registerScene("Overlay", [this](engine::Scene& s) { s.createRoot("Root").add<Probe>(&journal, "overlay"); });
    }
};

TEST_F(SceneTest, SceneLoadArrivesAtTheNextFrame) {
    e.loadScene("Menu");
    // Looked up before a frame has run, when the request is still only queued.
    EXPECT_EQ(e.findScene("Menu"), nullptr);
    e.runFrame(0.1f);
    ASSERT_NE(e.findScene("Menu"), nullptr);
    EXPECT_EQ(journal, (Journal{"menu.awake", "menu.enable", "menu.start"}));
}

TEST_F(SceneTest, AdditiveLoadArrivesOneFrameLaterOnTopOfTheLoadedScenes) {
    e.loadScene("Menu");
    e.runFrame(0.1f);
    e.loadScene("Overlay", engine::LoadSceneMode::Additive);
    EXPECT_EQ(e.loadedScenes(), (std::vector<std::string>{"Menu"}));
    e.runFrame(0.1f);
    EXPECT_EQ(e.loadedScenes(), (std::vector<std::string>{"Menu", "Overlay"}));
    // The scene added last becomes the active one, so new roots made through activeScene() land in
    // Overlay and not in Menu.
    EXPECT_EQ(&e.activeScene(), e.findScene("Overlay"));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "menu.destroy"), 0);
}

TEST_F(SceneTest, SingleLoadReplacesEveryLoadedSceneButKeepsLongLivedNodes) {
    e.loadScene("Menu");
    e.runFrame(0.1f);
    e.loadScene("Overlay", engine::LoadSceneMode::Additive);
    e.runFrame(0.1f);
    // Created in Overlay, the active scene, which the single load below removes. Only the move
    // made by keepAlive saves this node.
    auto& keeper = e.activeScene().createRoot("Keeper");
    keeper.add<Probe>(&journal, "keeper");
    e.keepAlive(keeper);
    e.loadScene("Menu");
    e.runFrame(0.1f);
    // The old Menu is replaced as well, so the name appears once and not twice.
    EXPECT_EQ(e.loadedScenes(), (std::vector<std::string>{"Menu"}));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "overlay.destroy"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "keeper.destroy"), 0);
    EXPECT_NE(e.longLivedScene().find("Keeper"), nullptr);
}

TEST_F(SceneTest, UnloadRemovesOnlyTheNamedScene) {
    e.loadScene("Menu");
    // Both requests are made before the same frame and both are honoured in it, since a single
    // frame is enough to have Overlay there to unload.
    e.loadScene("Overlay", engine::LoadSceneMode::Additive);
    e.runFrame(0.1f);
    e.unloadScene("Overlay");
    e.runFrame(0.1f);
    EXPECT_EQ(e.loadedScenes(), (std::vector<std::string>{"Menu"}));
}

TEST_F(SceneTest, UnknownSceneIsAnErrorAndChangesNothing) {
    e.loadScene("Menu");
    e.runFrame(0.1f);
    e.loadScene("Nowhere");
    e.runFrame(0.1f);
    // The failed request uses the default load mode, which would replace Menu. The name must
    // therefore be resolved before anything is unloaded.
    EXPECT_EQ(e.loadedScenes(), (std::vector<std::string>{"Menu"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Nowhere"), std::string::npos);
}

TEST_F(SceneTest, EveryNodeOfASceneExistsBeforeAnyComponentAwakes) {
    engine::Node* foundAtAwake = nullptr;
    // Looks for a sibling root during awake and stores the result through the pointer, so the
    // answer outlives the callback.
    struct Finder : engine::Component {
        engine::Node** out;
        explicit Finder(engine::Node** o) : out(o) {}
        void awake() override { *out = node().scene().find("Later"); }
    };
    e.registerScene("Order", [&](engine::Scene& s) {
        // "Later" does not exist yet when this component is added. If awake ran from add() and not
        // after the whole builder, the lookup would give null.
        s.createRoot("First").add<Finder>(&foundAtAwake);
        s.createRoot("Later");
    });
    e.loadScene("Order");
    e.runFrame(0.1f);
    EXPECT_NE(foundAtAwake, nullptr);
}

TEST_F(SceneTest, InstantiateCopiesATemplateWithItsElementsUnderAParent) {
    auto& root = e.activeScene().createRoot("Panel");
    auto& line = root.addChild("Line");
    line.add<engine::Text>().text = "template";
    line.addChild("Icon").add<engine::Image>().fillAmount = 0.5f;
    line.position = {10, 20};
    // Hidden on purpose: a copy takes over the template's own active flag, so whoever instantiates
    // a hidden template has to activate the copy.
    line.setActive(false);

    auto& copy = e.instantiate(line, root);
    EXPECT_EQ(root.children().size(), 2u);
    EXPECT_EQ(copy.require<engine::Text>().text, "template");
    EXPECT_FLOAT_EQ(copy.child("Icon").require<engine::Image>().fillAmount, 0.5f);
    EXPECT_EQ(copy.position, (engine::Vec2{10, 20}));
    EXPECT_FALSE(copy.activeSelf());
    // Changing the copy must not reach the template, which shows that the elements were duplicated
    // and not shared.
    copy.require<engine::Text>().text = "changed";
    EXPECT_EQ(line.require<engine::Text>().text, "template");
}

TEST_F(SceneTest, InstantiateRefusesABehaviourThatCannotBeCopied) {
    auto& root = e.activeScene().createRoot("Root");
    auto& tmpl = root.addChild("Tmpl");
    // Probe is a behaviour that does not support copying, so the whole instantiation throws
    // instead of yielding a node without it.
    tmpl.add<Probe>(nullptr);
    EXPECT_THROW(e.instantiate(tmpl, root), std::logic_error);
}

TEST_F(SceneTest, FindByPath) {
    auto& root = e.activeScene().createRoot("Game");
    root.addChild("HUD").addChild("Menu");
    EXPECT_EQ(e.activeScene().find("Game/HUD/Menu")->path(), "Game/HUD/Menu");
    // A scene lookup starts at a root's name and gives null for a miss, while child() takes a path
    // relative to its node and throws.
    EXPECT_EQ(e.activeScene().find("Game/HUD/Nope"), nullptr);
    EXPECT_THROW((void)root.child("HUD/Nope"), std::out_of_range);
}

}  // namespace

namespace {

// Leaves its scene in the middle of that scene's awake pass, so the list of roots changes while it
// is being worked through.
struct MovesItself : engine::Component {
    void awake() override { engine().keepAlive(node()); }
};

TEST_F(SceneTest, EveryRootAwakesEvenWhenAnEarlierOneMovesToTheLongLivedScene) {
    e.registerScene("Boot", [this](engine::Scene& s) {
        s.createRoot("Services").add<MovesItself>();
        s.createRoot("Next").add<Probe>(&journal, "next");
    });
    e.loadScene("Boot");
    e.runFrame(0.1f);
    EXPECT_NE(e.longLivedScene().find("Services"), nullptr);
    // A walk by index over the shrinking list would skip "Next": once "Services" at index 0 is
    // gone, "Next" moves from 1 to 0. Exactly one start also rules out a second visit.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "next.start"), 1);
}

}  // namespace
