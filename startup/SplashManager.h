#pragma once
// The first screen: while the loading bar fills, the server selection and the version check run;
// then either an update panel holds the player (a forced update has no way past it, a recommended
// one can be put off) or the app connects. Once the bar is full and the link is up, a first-time
// player goes to onboarding and everybody else, with the profile fetched, to the main menu.

#include "engine/Component.h"
#include "engine/Ui.h"
#include "protocol/records/UserRecords.h"

#include <string>

class UpdateManager;

class SplashManager : public engine::Component {
public:
    struct Settings {
        std::string mainMenuScene = "MainMenu";
        std::string onBoardingScene = "Onboarding";
        double loadingTime = 2.0;       // seconds for an empty bar to fill
        double connectPatience = 61.0;  // seconds without a link before the connection is tried again
    };
    struct References {
        UpdateManager* updateManager = nullptr;
        engine::Node* updatePanel = nullptr;  // forced update
        engine::Node* offerPanel = nullptr;   // recommended update
        engine::Text* serverText = nullptr;
        engine::Text* versionText = nullptr;
        engine::Text* statusText = nullptr;  // what the splash is doing
        engine::Text* noticeText = nullptr;  // why a start-up answer was not used; stays up
        engine::Image* loadingBar = nullptr;
        engine::Button* updateButton = nullptr;       // on updatePanel
        engine::Button* offerUpdateButton = nullptr;  // on offerPanel
        engine::Button* laterButton = nullptr;        // on offerPanel
    };
    Settings settings;
    References refs;

    std::string updateURL;
    bool isReady = false;

    void onServerReceived(const std::string& server);
    void onVersionCompleted(const std::string& url);  // forced update
    void onUpdateOffered(const std::string& url);     // recommended update
    void updateButton();
    void laterButton();
    void loadingCompleted();
    void loginCallback();
    void loadMenu(const QuorvexUtilities::ServerLink::User& user);

protected:
    void start() override;
    void update(float deltaTime) override;
    void onDisable() override;

private:
    void onServerSelectionRefused(const std::string& why);
    void onVersionRefused(const std::string& why);
    void connect();
    engine::Routine watchConnection();
    [[nodiscard]] bool held() const;
    void say(engine::Text* label, const std::string& textId, const std::string& after = "");
    engine::Subscriptions subscriptions_;
    bool connecting_ = false;
    bool profileAsked_ = false;
    bool leaving_ = false;
};
