#pragma once
// Who must hear that a user's sessions were ended (`handle_login` moved the user's devices to
// another player): every socket opened under them closes. The composition root adds the hooks.

#include <functional>
#include <string>
#include <vector>

namespace server {

struct SessionEnds {
    using Hook = std::function<void(const std::string& userId)>;

    void ended(const std::string& userId) const {
        for (const auto& hook : hooks) hook(userId);
    }

    std::vector<Hook> hooks;
};

}  // namespace server
