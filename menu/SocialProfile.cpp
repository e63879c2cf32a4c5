/*
 * Sends the social network's name and picture address to the player's profile, once a login and a
 * session exist and at least one of the two has content.
 */
#include "menu/SocialProfile.h"

#include "server_link/UserProxy.h"
#include "startup/signin/CustomFacebookManager.h"

namespace menu {

namespace {

constexpr std::size_t kMaxDisplayName = 64;  // what the backend takes

// At most `limit` bytes, cut between two characters.
std::string cutUtf8(std::string text, std::size_t limit) {
    if (text.size() <= limit) return text;
    // Steps back while the first byte to be dropped continues a character: if a two-byte character
    // fills bytes 63 and 64, a limit of 64 cuts at 63.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
    text.resize(end);
    return text;
}

}  // namespace

bool sendSocialProfile(const CustomFacebookManager* social, QuorvexUtilities::ServerLink::UserProxy& user, bool sessionUp) {
    if (!social || !sessionUp || !social->isLoggedIn()) return false;
    const std::string name = cutUtf8(social->facebookUsername, kMaxDisplayName);
    const bool blank = name.find_first_not_of(" \t") == std::string::npos;
    if (blank && social->avatarUrl.empty()) return false;
    // A blank name goes out empty, so the picture can still be sent alone.
    user.updateUser(blank ? std::string{} : name, social->avatarUrl, "", "", "");
    return true;
}

}  // namespace menu
