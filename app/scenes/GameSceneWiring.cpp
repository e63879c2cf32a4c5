#include "GameSceneWiring.h"

#include "engine/Scene.h"
#include "social/FriendsPanel.h"
#include "table/GameManager.h"
#include "table/hud/ExitPanel.h"
#include "table/hud/GameHUD.h"
#include "table/hud/MenuPanel.h"
#include "table/hud/ProfilePanel.h"
#include "table/hud/RulesPanel.h"
#include "table/hud/SettingsPanel.h"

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
    auto& profile = game.child("ProfilePanel").add<ProfilePanel>();
    auto& media = game.child("SettingsPanel").add<SettingsPanel>();
    engine::Node& friendsNode = game.child("FriendsPanel");
    QuorvexUtilities::Friends::addFriendsScreen(friendsNode, settings.product.shareNote);

    auto& hud = game.child("HUD").add<GameHUD>();
    hud.menuPanel = &menu;
    hud.rulesPanel = &rules;
    hud.exitPanel = &exit;
    hud.profilePanel = &profile.node();
    hud.friendsPanel = &friendsNode;
    hud.settingsPanel = &media.node();
    wired.table.gameManager->references.gameHUD.profilePanel = &profile;
    hud.callDisconnectIcon = &game.child("HUD/CallDisconnectIcon");
    wired.table.gameManager->references.gameHUD.callDisconnectIcon = hud.callDisconnectIcon;
    wired.hud = &hud;
    return wired;
}

}  // namespace app
