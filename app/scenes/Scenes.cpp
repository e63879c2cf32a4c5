/*
 * Gathers the scenes' separate registration functions behind one call that hands each of them the
 * same engine and context.
 */
#include "Scenes.h"

namespace app {

// Declared here instead of in a header, so each definition must keep this signature in namespace
// app or the program will not link.
void registerBootScene(engine::Engine& engine, const SceneContext& context);
void registerSplashScene(engine::Engine& engine, const SceneContext& context);
void registerDisconnectScene(engine::Engine& engine, const SceneContext& context);
void registerOnboardingScene(engine::Engine& engine, const SceneContext& context);
void registerMainMenuScene(engine::Engine& engine, const SceneContext& context);
void registerGameScene(engine::Engine& engine, const SceneContext& context);

void registerScenes(engine::Engine& engine, const SceneContext& context) {
    registerBootScene(engine, context);
    registerSplashScene(engine, context);
    registerOnboardingScene(engine, context);
    registerMainMenuScene(engine, context);
    registerGameScene(engine, context);
    registerDisconnectScene(engine, context);
}

}  // namespace app
