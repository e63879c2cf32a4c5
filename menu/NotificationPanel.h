#pragma once
// The pop-up of an invitation to a table: who invites, the table's bets and the pictures of its
// players. It shows one invitation, the latest it was given. Joining stays open until the table
// scene comes; declining closes it.
//
// Layout, under the panel's node: RawImage "ProfilePic", Texts "TitleText" and "SubTitleText",
// RawImages "Players/Player0".."Player4", Buttons "JoinButton" and "DeclineButton".

#include "engine/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class RawImage;
class Text;
struct Texture;
}  // namespace engine

class NotificationPanel : public engine::Component {
public:
    static constexpr const char* JOIN_BUTTON = "JoinButton";
    static constexpr const char* DECLINE_BUTTON = "DeclineButton";

    engine::RawImage* profilePic = nullptr;
    engine::Text* titleText = nullptr;
    engine::Text* subTitleText = nullptr;
    std::int32_t lobbyCode = 0;
    std::string inviterID;
    std::vector<engine::RawImage*> players;

    void init(const std::string& inviterID, const std::string& name, int min, int max,
              const std::vector<std::string>& avatarUrls, std::int32_t lobbyCode);
    void join();
    void hide();
    // The invitation this pop-up last answered: a profile asked for before the backend heard the
    // answer still lists it, and must not bring it back.
    [[nodiscard]] bool answered(const std::string& inviter, std::int32_t code) const {
        return inviter == answeredInviter_ && code == answeredCode_;
    }
    void forgetAnswer() { answeredInviter_.clear(); }

protected:
    void awake() override;

private:
    std::string answeredInviter_;
    std::int32_t answeredCode_ = 0;
    // The pictures back to the empty one, and their downloads stopped.
    void clear();
    void close();
    std::shared_ptr<const engine::Texture> emptyProfileSprite;  // the picture the layout gave
    bool emptyKept_ = false;
};
