// Sign-in for a first-time player.

#include "Scenes.h"

#include "app/scenes/LocalizedLabels.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "startup/onboarding/OnboardingManager.h"

namespace app {

void registerOnboardingScene(engine::Engine& engine, const SceneContext& context) {
    // The context is captured by copy because the builder runs when the scene is loaded, after
    // this function has returned.
    engine.registerScene(context.settings.scenes.onBoarding, [context](engine::Scene& scene) {
        const auto layout = engine::loadLayout(scene, context.assetRoot / "layouts/Onboarding.json");
        // A layout can have several roots, and labels in all of them need binding, though the
        // manager goes on one.
        for (engine::Node* root : layout.roots) localizeLabels(*root);
        auto& root = *scene.find("Onboarding");
        auto& onboarding = root.add<OnboardingManager>(OnboardingManager::Settings{context.settings.scenes.mainMenu});
        // The path is the manager's own constant, which the layout has to match.
        onboarding.googlePlayButton = &root.child(OnboardingManager::GOOGLE_PLAY_BUTTON);
    });
}

}  // namespace app
