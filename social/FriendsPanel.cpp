/*
 * Opening and closing the friends screen only switches its node's active flag. A separate builder
 * puts the row, the panel, the manager and the tabs on a node, wires them together and returns the
 * manager.
 */
#include "social/FriendsPanel.h"

#include "engine/LayoutBinding.h"
#include "engine/Node.h"
#include "social/FriendRow.h"
#include "social/FriendsManager.h"

namespace QuorvexUtilities::Friends {

void FriendsPanel::awake() { engine::layout::onButton(*this, CLOSE_BUTTON, [this] { hide(); }); }

void FriendsPanel::show() { node().setActive(true); }
void FriendsPanel::hide() { node().setActive(false); }

FriendsManager& addFriendsScreen(engine::Node& panel, const std::string& shareNote) {
    auto& row = panel.child(FriendsManager::ROW_TEMPLATE).add<FriendRow>();
    panel.add<FriendsPanel>();
    auto& manager = panel.add<FriendsManager>();
    manager.rowTemplate = &row;
    // Friends goes in before requests, which fixes the tabs' order in `toggles`.
    for (const char* tab : {FriendsManager::FRIENDS_TAB, FriendsManager::REQUESTS_TAB})
        manager.toggles.push_back(&panel.child(tab).add<CustomToggle>());
    manager.shareNote = shareNote;
    return manager;
}

}  // namespace QuorvexUtilities::Friends
