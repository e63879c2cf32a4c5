#pragma once
// The way to a table until the main menu exists: connect to the backend, fetch the profile, ask
// for a public table, and open the table scene when the backend seats us ("lobby-players").
// Coming back from the table, the Play button asks for a table again.

#include "engine/Component.h"
#include "engine/Ui.h"
#include "protocol/records/RoomRecords.h"
#include "protocol/records/UserRecords.h"

#include <string>

class TableEntry : public engine::Component {
public:
    struct References {
        engine::Text* status = nullptr;
        engine::Button* play = nullptr;
    };
    References refs;
    std::string gameScene = "Game";
    double connectPatience = 15;  // seconds before we say the server cannot be reached

    void play();  // the Play button

protected:
    void start() override;
    void onDestroy() override;

private:
    void connected();
    void userReceived(const QuorvexUtilities::ServerLink::User& user);
    void tableReceived(const QuorvexUtilities::ServerLink::TableInfo& table);
    void show(const std::string& text, bool canPlay);
    void connectNow();
    engine::Routine watchConnection();
    bool subscribed_ = false;
    bool wantTable_ = false;
};
