#pragma once
// After a social sign-in the backend knows the account, not how the social network shows the
// player: the name from its "/me" answer and the picture at its picture path go to the profile
// with "update_user_infos", so seats, friends and the menu show them.

class CustomFacebookManager;
namespace QuorvexUtilities::ServerLink {
class UserProxy;
}

namespace menu {

// Sends what the social network said of the player, when it said anything and the session it
// was said for is still up (after a sign-in that moved the device to another player, that
// player's profile already has them). True when sent.
bool sendSocialProfile(const CustomFacebookManager* social, QuorvexUtilities::ServerLink::UserProxy& user, bool sessionUp);

}  // namespace menu
