/*
 * Reports a failed reward request in the log and to the player. tellRefusal() picks the text by
 * the error's code and leaves the rest to tell().
 */
#include "rewards/RewardNotice.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "menu/MainMenuManager.h"
#include "menu/MenuTexts.h"
#include "protocol/records/ErrorCodes.h"
#include "server_link/BackendClient.h"

namespace rewards {

void tell(const engine::Component& who, const std::string& why, const std::string& textId, const std::string& argument) {
    // Logged first and without conditions: with no menu to show the message, this is the only
    // trace.
    who.engine().log().warning(why);
    const std::string text = menu::text(textId, argument);
    if (MainMenuManager::Instance) MainMenuManager::Instance->showMessage(text);
}

void tellRefusal(const engine::Component& who, const std::string& request,
                 const QuorvexUtilities::ServerLink::ApiError& error, const std::string& earlyTextId) {
    const bool early = error.code == QuorvexUtilities::ServerLink::ErrorCode::FailedPrecondition;
    tell(who, request + " refused (code " + std::to_string(error.code) + "): " + error.message,
         early ? earlyTextId : "rewards_refused", error.message);
}

}  // namespace rewards
