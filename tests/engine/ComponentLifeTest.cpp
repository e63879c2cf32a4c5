/*
 * Drives a real engine by hand and checks when components get their callbacks and what becomes of
 * long-lived services. Probe components write each callback into a journal, and the tests compare
 * that journal with the exact order expected after node changes and runFrame calls. Some callbacks
 * come at once, inside add or setActive, while start, update and destruction need a frame, so
 * where a test calls runFrame is part of what it checks. The second half loads scenes whose
 * services claim a static Instance, and checks which copy holds it under each duplicate policy and
 * after the engine has gone.
 */
#include "Probe.h"

#include "engine/LongLived.h"
#include "engine/headless/TestEngine.h"

#include <gtest/gtest.h>

namespace {

using enginetest::Probe;
using Journal = std::vector<std::string>;

struct ComponentLife : ::testing::Test {
    Journal journal;  // outlives the engine, whose shutdown still writes to it
    engine::headless::TestEngine t;
    // Refers into t, so it has to be declared after it.
    engine::Engine& e = t.engine();
};

TEST_F(ComponentLife, FollowsTheLifeOrderFromCreationToDestruction) {
    auto& node = e.activeScene().createRoot("n");
    auto& p = node.add<Probe>(&journal);
    EXPECT_EQ(journal, (Journal{"probe.awake", "probe.enable"}));
    e.runFrame(0.5f);
    // Adding the component ran awake and enable at once; start waited for this first frame, which
    // also delivered the first update.
    EXPECT_EQ(journal, (Journal{"probe.awake", "probe.enable", "probe.start"}));
    EXPECT_EQ(p.updates, 1);
    EXPECT_FLOAT_EQ(p.lastDelta, 0.5f);
    node.setActive(false);
    e.runFrame(0.5f);
    EXPECT_EQ(p.updates, 1);  // hidden components are not updated
    node.setActive(true);
    e.runFrame(0.5f);
    EXPECT_EQ(p.updates, 2);
    node.destroy();
    EXPECT_EQ(journal.back(), "probe.enable");  // destruction waits for the end of the frame
    e.runFrame(0.5f);
    // Showing the node again gave a second enable but no second awake or start: those two come
    // once in a component's life. A shown component is disabled before it is destroyed.
    EXPECT_EQ(journal, (Journal{"probe.awake", "probe.enable", "probe.start", "probe.disable", "probe.enable",
                                "probe.disable", "probe.destroy"}));
    EXPECT_EQ(e.activeScene().find("n"), nullptr);
}

TEST_F(ComponentLife, ComponentOnAHiddenNodeAwakesOnlyWhenFirstShown) {
    auto& parent = e.activeScene().createRoot("parent");
    auto& child = parent.addChild("child");
    // The parent is hidden before the probe is added; on a shown node, add itself would already
    // have run awake.
    parent.setActive(false);
    child.add<Probe>(&journal);
    e.runFrame(0.1f);
    EXPECT_TRUE(journal.empty());
    parent.setActive(true);
    // Both callbacks come inside setActive, with no frame in between.
    EXPECT_EQ(journal, (Journal{"probe.awake", "probe.enable"}));
}

TEST_F(ComponentLife, HidingAParentDisablesShownDescendantsOnly) {
    auto& root = e.activeScene().createRoot("root");
    auto& a = root.addChild("a");
    auto& b = root.addChild("b");
    a.add<Probe>(&journal, "a");
    b.add<Probe>(&journal, "b");
    b.setActive(false);
    // Drops the awake, enable and b.disable entries of the setup, so that only the effect of
    // hiding the root is compared.
    journal.clear();
    root.setActive(false);
    EXPECT_EQ(journal, (Journal{"a.disable"}));
    journal.clear();
    root.setActive(true);
    // b was hidden by its own flag, so it heard nothing when the root went, and showing the root
    // does not bring it back.
    EXPECT_EQ(journal, (Journal{"a.enable"}));
    EXPECT_FALSE(b.activeInHierarchy());
}

TEST_F(ComponentLife, PauseAndResumeReachShownComponents) {
    auto& shown = e.activeScene().createRoot("shown").add<Probe>(&journal, "shown");
    auto& hiddenNode = e.activeScene().createRoot("hidden");
    hiddenNode.add<Probe>(&journal, "hidden");
    hiddenNode.setActive(false);
    journal.clear();
    e.setApplicationPaused(true);
    EXPECT_TRUE(shown.paused);
    e.setApplicationPaused(false);
    EXPECT_EQ(journal, (Journal{"shown.pause", "shown.resume"}));
}

TEST_F(ComponentLife, EngineShutdownDestroysEverything) {
    // Declared outside the block because the probe still writes to it while the inner engine is
    // being destroyed.
    Journal j;
    {
        engine::headless::TestEngine other;
        other.engine().activeScene().createRoot("n").add<Probe>(&j);
    }
    EXPECT_EQ(j.back(), "probe.destroy");
}

// The first copy to wake keeps Instance; a later one is destroyed together with its node.
struct KeepFirstService : engine::LongLived<KeepFirstService, engine::DuplicatePolicy::KeepFirst> {
    int afterClaim = 0;
    bool claimed = false;
    void awake() override {
        claimed = claimInstance();
        ++afterClaim;  // runs for a duplicate too
    }
};

// Each newcomer becomes Instance, and the copy before it is not destroyed.
struct TakeOverService : engine::LongLived<TakeOverService, engine::DuplicatePolicy::TakeOver> {
    void awake() override { claimInstance(); }
};

TEST_F(ComponentLife, KeepFirstServiceDestroysASecondCopyThatComesWithALaterScene) {
    e.registerScene("First", [](engine::Scene& s) { s.createRoot("Services").add<KeepFirstService>(); });
    e.registerScene("Second", [](engine::Scene& s) { s.createRoot("Services").add<KeepFirstService>(); });
    e.loadScene("First");
    e.runFrame(0.1f);
    KeepFirstService* first = KeepFirstService::Instance;
    ASSERT_NE(first, nullptr);
    // Claiming moved the node out of scene First, which is how the service outlives the next scene
    // load.
    EXPECT_EQ(&first->node().scene(), &e.longLivedScene());

    e.loadScene("Second");
    // Node destruction waits for the end of a frame, so the newcomer can only be gone after this
    // one.
    e.runFrame(0.1f);
    EXPECT_EQ(KeepFirstService::Instance, first);
    EXPECT_EQ(e.findScene("Second")->find("Services"), nullptr);  // the newcomer's node is gone
    EXPECT_EQ(e.longLivedScene().roots().size(), 1u);
}

TEST_F(ComponentLife, TakeOverServiceHandsInstanceToTheNewcomer) {
    e.registerScene("A", [](engine::Scene& s) { s.createRoot("Loc").add<TakeOverService>(); });
    e.loadScene("A");
    e.runFrame(0.1f);
    TakeOverService* first = TakeOverService::Instance;
    // The same scene is built a second time, giving a second service while the first still lives
    // in the long-lived scene.
    e.loadScene("A");
    e.runFrame(0.1f);
    EXPECT_NE(TakeOverService::Instance, first);
    EXPECT_NE(TakeOverService::Instance, nullptr);
    // Both nodes remain, so first is still a live object and the pointer comparison above is
    // meaningful.
    EXPECT_EQ(e.longLivedScene().roots().size(), 2u);
}

TEST_F(ComponentLife, InstanceIsClearedWhenTheEngineGoes) {
    {
        engine::headless::TestEngine other;
        other.engine().activeScene().createRoot("S").add<KeepFirstService>();
        ASSERT_NE(KeepFirstService::Instance, nullptr);
    }
    // Instance is static and would otherwise point into a destroyed engine when the next one
    // starts.
    EXPECT_EQ(KeepFirstService::Instance, nullptr);
}

}  // namespace
