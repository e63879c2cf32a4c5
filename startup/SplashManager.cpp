/*
 * Takes the player from launch to the first real scene. Two things run side by side: update()
 * fills the loading bar, while a chain of events picks the server, checks the version and
 * connects. They meet in loginCallback(), which goes on only once the bar is full and no update
 * panel is open; it then loads the onboarding scene or requests the profile, whose arrival loads
 * the menu. The flags leaving_ and profileAsked_ keep these last steps from happening twice.
 */
#include "SplashManager.h"

#include "engine/Engine.h"
#include "localization/LocalizationManager.h"
#include "menu/MyUtilities.h"
#include "server_link/NetworkManager.h"
#include "startup/UpdateManager.h"

#include <algorithm>

using QuorvexUtilities::Localization::LocalizationManager;
using QuorvexUtilities::ServerLink::User;

void SplashManager::start() {
    engine().log().info("Splash shown, app v" + engine().device().appVersion);
    if (refs.versionText) refs.versionText->text = "v" + engine().device().appVersion;
    say(refs.statusText, "splash_loading");
    auto* network = NetworkManager::Instance;
    if (!network || !refs.updateManager) {
        engine().log().error("The splash screen has no NetworkManager or UpdateManager: the game cannot start");
        return;
    }
    subscriptions_.on(network->onConnectionSuccess, this, &SplashManager::loginCallback);
    subscriptions_.on(network->proxyManager.userProxy.onUserReceived, this, &SplashManager::loadMenu);
    auto& updates = *refs.updateManager;
    subscriptions_.on(updates.onSelectServerDataReceived, this, &SplashManager::onServerReceived);
    subscriptions_.on(updates.onUpToDate, this, &SplashManager::connect);
    subscriptions_.on(updates.onHardUpdate, this, &SplashManager::onVersionCompleted);
    subscriptions_.on(updates.onSoftUpdate, this, &SplashManager::onUpdateOffered);
    subscriptions_.on(updates.onServerSelectionRefused, this, &SplashManager::onServerSelectionRefused);
    subscriptions_.on(updates.onVersionRefused, this, &SplashManager::onVersionRefused);
    if (refs.updateButton) refs.updateButton->onClick.subscribe(this, &SplashManager::updateButton);
    if (refs.offerUpdateButton) refs.offerUpdateButton->onClick.subscribe(this, &SplashManager::updateButton);
    if (refs.laterButton) refs.laterButton->onClick.subscribe(this, &SplashManager::laterButton);
    // Comes after all the subscriptions, so even an answer raised during this call reaches its
    // handler.
    updates.getServer();
}

void SplashManager::onDisable() { subscriptions_.clear(); }

void SplashManager::update(float deltaTime) {
    if (isReady || !refs.loadingBar) return;
    auto& bar = *refs.loadingBar;
    // With a loadingTime of 4 and frames of 0.02 s, each frame adds 0.005, so the bar takes about
    // 200 frames. The cap stops it at exactly 1, and the frame after that completes the loading.
    if (bar.fillAmount < 1) bar.fillAmount = std::min(1.0f, bar.fillAmount + deltaTime / static_cast<float>(settings.loadingTime));
    else loadingCompleted();
}

void SplashManager::onServerReceived(const std::string& server) {
    auto& network = *NetworkManager::Instance;
    // "dev" keeps the server the settings chose.
    if (server != "dev") {
        // The server is switched before the version check and the connection, both of which come
        // later in the chain.
        network.setProduction(true);
        network.setBasicInfo();
    }
    say(refs.serverText, "splash_server", server);
    refs.updateManager->getVersion();
}

// A refusal does not stop the start: the server from the settings stays, its name is shown, and
// the version check follows as usual.
void SplashManager::onServerSelectionRefused(const std::string& /*why*/) {
    say(refs.noticeText, "splash_server_refused");
    say(refs.serverText, "splash_server", NetworkManager::Instance->settings.isProduction ? "prod" : "dev");
    refs.updateManager->getVersion();
}

void SplashManager::onVersionRefused(const std::string& /*why*/) {
    say(refs.noticeText, "splash_version_refused");
    // Without a version answer the player is let through as if up to date.
    connect();
}

// The chain ends here: connect() is not called, and the open panel makes held() true, so
// loginCallback() cannot pass either.
void SplashManager::onVersionCompleted(const std::string& url) {
    updateURL = url;
    if (refs.updatePanel) refs.updatePanel->setActive(true);
    say(refs.statusText, "splash_update_required_status");
}

void SplashManager::onUpdateOffered(const std::string& url) {
    updateURL = url;
    if (refs.offerPanel) refs.offerPanel->setActive(true);
    // The link comes up behind the panel, so putting the update off costs no wait.
    connect();
}

void SplashManager::updateButton() {
    // Both update buttons lead here, and the address is whatever the last update event carried,
    // possibly nothing.
    if (updateURL.empty()) {
        engine().log().warning("No store address to open: the version check gave none for this platform");
        return;
    }
    engine().systemServices().openUrl(updateURL);
}

void SplashManager::laterButton() {
    // Hidden first, because held() would otherwise still stop loginCallback() on the next line. If
    // the bar or the connection is not finished yet, that event makes the call later.
    if (refs.offerPanel) refs.offerPanel->setActive(false);
    if (isReady && NetworkManager::Instance->isConnected()) loginCallback();
}

void SplashManager::connect() {
    // The flag is not reset here, so the connection and its watcher start once, whichever version
    // outcome arrives first; a second watcher would double the retries.
    if (connecting_) return;
    connecting_ = true;
    say(refs.statusText, "splash_connecting");
    NetworkManager::Instance->connect();
    startRoutine(watchConnection());
}

engine::Routine SplashManager::watchConnection() {
    for (;;) {
        // Waits before the first check to give connect() its time. With a patience of 10 s,
        // retries come at about 10 s, 20 s and so on; the first check that finds a connection ends
        // the routine, and later drops are not watched here.
        co_await engine::seconds(settings.connectPatience);
        auto& network = *NetworkManager::Instance;
        if (network.isConnected()) co_return;
        engine().log().warning("Cannot reach the game server at " + network.serverAddress() + "; trying again");
        say(refs.statusText, "splash_connect_retry");
        network.reconnect();
    }
}

void SplashManager::loadingCompleted() {
    // Stops update() from coming back here, and must precede loginCallback(), which returns early
    // while it is false.
    isReady = true;
    if (NetworkManager::Instance && NetworkManager::Instance->isConnected()) loginCallback();
}

bool SplashManager::held() const {
    // A panel that is not set counts as closed and holds nothing back.
    const auto shown = [](const engine::Node* panel) { return panel && panel->activeSelf(); };
    return shown(refs.updatePanel) || shown(refs.offerPanel);
}

void SplashManager::loginCallback() {
    if (leaving_ || profileAsked_) return;
    say(refs.statusText, "splash_connected");
    // A call that comes too early only changes the status text. If the link is up after 2 s and
    // the bar needs 4 s, the first call ends here and loadingCompleted() makes the one that
    // passes.
    if (!isReady || held()) return;
    if (MyUtilities::isFirstEntry(engine().preferences())) {
        if (engine().hasScene(settings.onBoardingScene)) {
            leaving_ = true;
            engine().loadScene(settings.onBoardingScene);
            return;
        }
        engine().log().warning("No onboarding scene '" + settings.onBoardingScene +
                               "' in this build: the first-time player goes to the main menu");
    }
    say(refs.statusText, "splash_profile");
    // Set before the request, since loadMenu() ignores a user that arrives while it is false.
    profileAsked_ = true;
    NetworkManager::Instance->proxyManager.userProxy.requestUserProfile();
}

void SplashManager::loadMenu(const User& /*user*/) {
    // Users received before the profile was requested must not open the menu early, and a second
    // one must not load it again.
    if (leaving_ || !profileAsked_) return;
    leaving_ = true;
    engine().log().info("SPLASH USER");
    engine().loadScene(settings.mainMenuScene);
}

void SplashManager::say(engine::Text* label, const std::string& textId, const std::string& after) {
    if (!label) return;
    auto* localization = LocalizationManager::Instance;
    // Without localization the id itself is shown, and the addition is joined untranslated with no
    // space: "splash_server" and "prod" give "splash_serverprod".
    label->text = (localization ? localization->currentLanguage.getValueById(textId) : textId) + after;
    label->rightToLeft = localization && localization->currentLanguage.isRTL;
    // A language without a font of its own leaves the label's font as it was.
    if (localization && !localization->currentFont.empty()) label->font = localization->currentFont;
}
