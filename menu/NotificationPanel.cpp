/*
 * Shows one invitation and sends the player's answer to the backend. init replaces the earlier
 * invitation's pictures and starts the new downloads; join and hide both record the invitation as
 * answered, which lets answered() recognise it when it is listed again. Declining closes the panel
 * at once, while joining leaves it open unless the backend refuses.
 */
#include "menu/NotificationPanel.h"

#include "diagnostics/DesignEventsManager.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Ui.h"
#include "menu/MainMenuManager.h"
#include "menu/MenuTexts.h"
#include "menu/MyUtilities.h"
#include "server_link/NetworkManager.h"

void NotificationPanel::awake() {
    node().child(JOIN_BUTTON).require<engine::Button>().onClick.subscribe(this, &NotificationPanel::join);
    // The decline button runs hide, so hiding is itself an answer to the inviter.
    node().child(DECLINE_BUTTON).require<engine::Button>().onClick.subscribe(this, &NotificationPanel::hide);
}

void NotificationPanel::init(const std::string& inviter, const std::string& name, int min, int max,
                             const std::vector<std::string>& avatarUrls, std::int32_t code) {
    // One invitation at a time, the latest. The one shown, heard again, is left as it is; another
    // replaces it whole, so that no picture of the earlier one stays or lands late.
    if (node().activeSelf() && inviter == inviterID && code == lobbyCode) return;
    // The layout's picture is kept once, before clear() first writes it back and before a download
    // can replace it.
    if (!emptyKept_) {
        if (profilePic) emptyProfileSprite = profilePic->texture;
        emptyKept_ = true;
    }
    clear();
    // Bets of 5 and 10 reach the text as the argument 5/$10.
    if (titleText)
        menu::show(*titleText, name + menu::text("mainmenu_invite_title", std::to_string(min) + "/$" + std::to_string(max)));
    inviterID = inviter;
    lobbyCode = code;
    node().setActive(true);
    if (avatarUrls.empty()) return;
    startRoutine(MyUtilities::downloadImage(profilePic, avatarUrls[0]));
    // The first address is the inviter's, so player i takes address i + 1. With three addresses,
    // players 0 and 1 appear and the rest stay hidden, as clear() left them.
    for (std::size_t i = 0; i + 1 < avatarUrls.size() && i < players.size(); ++i) {
        startRoutine(MyUtilities::downloadImage(players[i], avatarUrls[i + 1]));
        players[i]->node().setActive(true);
    }
}

void NotificationPanel::join() {
    NetworkManager* network = NetworkManager::Instance;
    if (!network) return;
    // Copied so that a refusal names the code that was answered, even if init has since stored
    // another.
    const std::int32_t code = lobbyCode;
    answeredInviter_ = inviterID;
    answeredCode_ = code;
    // The invitation may have gone stale (the table ended, the inviter left): say so and close.
    network->proxyManager.userProxy.answerInvite(std::to_string(code), inviterID, true, nullptr, guard([this, code] {
        close();
        if (MainMenuManager* menu = MainMenuManager::Instance)
            menu->showMessage(menu::text("mainmenu_invite_refused", std::to_string(code)));
    }));
    // Counts the attempt to join; the backend's answer is not awaited.
    if (MainMenuManager* menu = MainMenuManager::Instance) menu->sendDesignEvent(DesignEventsManager::JOINFROMINVITE);
}

void NotificationPanel::hide() {
    answeredInviter_ = inviterID;
    answeredCode_ = lobbyCode;
    // close() leaves lobbyCode and inviterID in place, so the refusal below can still send them.
    close();
    if (NetworkManager* network = NetworkManager::Instance)
        network->proxyManager.userProxy.answerInvite(std::to_string(lobbyCode), inviterID, false);
}

void NotificationPanel::clear() {
    // Downloads stop before the pictures are reset; one still running could otherwise put an old
    // picture back.
    stopAllRoutines();
    if (profilePic) profilePic->texture = emptyProfileSprite;
    for (engine::RawImage* player : players) {
        player->texture = emptyProfileSprite;
        player->node().setActive(false);
    }
}

void NotificationPanel::close() {
    clear();
    node().setActive(false);
}
