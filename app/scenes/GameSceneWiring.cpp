#include "GameSceneWiring.h"

#include "engine/Scene.h"
#include "table/GameManager.h"
#include "table/hud/ExitPanel.h"
#include "table/hud/GameHUD.h"
#include "table/hud/MenuPanel.h"
#include "table/hud/RulesPanel.h"

namespace app {

namespace {

TableAssets tableAssets(const Settings& s) {
    TableAssets a;
    a.cardsFolder = s.assets.pictures.cards;
    a.iconsFolder = s.assets.pictures.icons;
    const auto& c = s.assets.sounds;
    a.clips = {c.dealClip, c.betClip, c.foldClip, c.challengeClip, c.offerClip, c.acceptOfferClip, c.winClip};
    return a;
}

TableTimings tableTimings(const Settings& s) {
    TableTimings t;
    t.turnDuration = static_cast<float>(s.table.turnDuration);
    t.readyDelay = s.table.readyDelay;
    t.reportCooldown = s.table.reportCooldown;
    t.restartCheckTime = s.video.restartCheckTime;
    t.restartDelay = s.video.restartDelay;
    t.minBet = s.table.minBet;
    t.maxBet = s.table.maxBet;
    t.sliderStep = static_cast<float>(s.table.sliderStep);
    t.animationTime = static_cast<float>(s.table.animationTime);
    t.delay = static_cast<float>(s.table.delay);
    return t;
}

}  // namespace

WiredGameScene wireGameScene(engine::Scene& scene, const Settings& settings) {
    WiredGameScene wired;
    wired.table = bindGameScene(scene, tableAssets(settings), tableTimings(settings));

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
