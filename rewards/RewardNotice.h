#pragma once
// What the reward panels tell the player when the backend refuses or does not answer: the
// reason in the log, and a message over the menu in the player's language.

#include <string>

namespace engine {
class Component;
}
namespace QuorvexUtilities::ServerLink {
class ApiError;
}

namespace rewards {

// Logs `why` as a warning from `who` and shows the text of `textId` ("{0}" taken by `argument`).
void tell(const engine::Component& who, const std::string& why, const std::string& textId,
          const std::string& argument = "");
// A refusal of `request`: the text of `earlyTextId` for code 9 (not yet due), else the general one.
void tellRefusal(const engine::Component& who, const std::string& request, const QuorvexUtilities::ServerLink::ApiError& error,
                 const std::string& earlyTextId);

}  // namespace rewards
