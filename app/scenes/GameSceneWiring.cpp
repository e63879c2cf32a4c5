/*
 * Turns a loaded "Game" layout into a working table. bindGameScene runs first, because the
 * references it returns hold the video controllers and the display slots that the later steps
 * fill. Next come the call factory and network settings, then the panels, and last the GameHUD,
 * which is handed pointers to panels already added. The components belong to the scene's nodes;
 * the returned struct only points at them.
 */
#include "GameSceneWiring.h"

#include "engine/FileText.h"
#include "engine/ImageDecode.h"
#include "engine/Scene.h"
#include "server_link/NetworkManager.h"
#include "video/VideoConferenceController.h"
#include "social/FriendsPanel.h"
#include "table/GameManager.h"
#include "table/hud/ExitPanel.h"
#include "table/hud/GameHUD.h"
#include "table/hud/MenuPanel.h"
#include "table/hud/ProfilePanel.h"
#include "table/hud/RulesPanel.h"
#include "table/hud/SettingsPanel.h"
#include "table/hud/TableCodeBadge.h"

namespace app {

namespace {

// Null when the file can't be read or its bytes can't be decoded, so a missing picture doesn't
// stop the table from loading.
std::shared_ptr<const engine::Texture> placeholderPicture(const Settings& settings) {
    std::string bytes;
    const auto path = assetPath(settings.assets, settings.assets.table.pictures.uNoImgTexture);
    if (engine::readFileText(path, bytes) == engine::FileRead::Done)
        if (auto texture = engine::decodeImage(bytes)) return std::make_shared<engine::Texture>(std::move(*texture));
    return nullptr;
}

// The session is read when the call is made: a conference that restarts after a reconnect uses
// the new token.
video::CallFactory callFactoryFor(const CallMaker& makeCall) {
    // An empty maker gives an empty factory, which can be tested for. Wrapping it in the lambda
    // would hide that, and calling it would throw std::bad_function_call.
    if (!makeCall) return {};
    return [makeCall](const video::NetworkConfig& network) -> std::unique_ptr<video::ICall> {
        // Null when there is no NetworkManager or it has no session; whoever asks for a call must
        // expect that. `makeCall` is captured by copy, since the factory outlives this function.
        const auto* session = NetworkManager::Instance ? NetworkManager::Instance->currentSession() : nullptr;
        if (!session) return nullptr;
        return makeCall(CallRequest{network, session->token, session->userId});
    };
}

}  // namespace

WiredGameScene wireGameScene(engine::Scene& scene, const Settings& settings, const CallMaker& makeCall) {
    WiredGameScene wired;
    wired.table = bindGameScene(scene, settings.assets.table, settings.table);
    auto& references = wired.table.gameManager->references;
    references.avatars = avatarPainter(settings.assets);
    const auto placeholder = placeholderPicture(settings);
    // Both controllers get the same setup, so a value added for one must be set inside this loop
    // to reach the other. The placeholder is decoded once and shared.
    for (VideoConferenceController* video : {references.videoConferenceController, references.videoCallPrefab}) {
        video->callFactory = callFactoryFor(makeCall);
        video->network.iceServers = settings.video.iceServers;
        video->network.signalingUrl = settings.video.signallingUrl;
        video->timeOut = static_cast<float>(settings.video.timeOut);
        video->uNoImgTexture = placeholder;
    }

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
    // The display takes this panel as a node, while the game manager's references below take the
    // component itself.
    hud.profilePanel = &profile.node();
    hud.friendsPanel = &friendsNode;
    hud.settingsPanel = &media.node();
    wired.table.gameManager->references.gameHUD.profilePanel = &profile;
    hud.callDisconnectIcon = &game.child("HUD/CallDisconnectIcon");
    // The same icon node is given to both the display and the game manager.
    wired.table.gameManager->references.gameHUD.callDisconnectIcon = hud.callDisconnectIcon;
    auto& code = game.child("HUD/TableCodeBadge").add<TableCodeBadge>();
    code.shareNote = settings.product.shareNote;
    wired.hud = &hud;
    return wired;
}

}  // namespace app
