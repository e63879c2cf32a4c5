#include "GameSceneWiring.h"

#include "engine/Scene.h"
#include "table/GameManager.h"
#include "table/hud/ExitPanel.h"
#include "table/hud/GameHUD.h"
#include "table/hud/MenuPanel.h"
#include "table/hud/RulesPanel.h"

namespace app {

WiredGameScene wireGameScene(engine::Scene& scene, const Settings& settings) {
    WiredGameScene wired;
    wired.table = bindGameScene(scene, settings.assets.table, settings.table);

    engine::Node& game = *scene.find("Game");
    auto& menu = game.child("MenuPanel").add<MenuPanel>();
    menu.shareNote = settings.product.shareNote;
    auto& rules = game.child("RulesPanel").add<RulesPanel>();
    auto& exit = game.child("ExitPanel").add<ExitPanel>();
    exit.mainMenuScene = settings.scenes.mainMenu;

    auto& hud = game.child("HUD").add<GameHUD>();
    hud.menuPanel = &menu;
    hud.rulesPanel = &rules;
    hud.exitPanel = &exit;
    hud.callDisconnectIcon = &game.child("HUD/CallDisconnectIcon");
    wired.table.gameManager->references.gameHUD.callDisconnectIcon = hud.callDisconnectIcon;
    wired.hud = &hud;
    return wired;
}

}  // namespace app
