/*
 * Wires the two buttons of the camera question: closing only hides the panel, while allowing shows
 * the camera background and reports the choice.
 */
#include "video/PermissionPanel.h"

#include "diagnostics/AnalyticsManager.h"
#include "diagnostics/DesignEventsManager.h"
#include "engine/Engine.h"
#include "engine/LayoutBinding.h"
#include "engine/Node.h"

void PermissionPanel::awake() {
    engine::layout::onButton(*this, ALLOW_BUTTON, [this] { allow(); });
    engine::layout::onButton(*this, CLOSE_BUTTON, [this] { hide(); });
}

void PermissionPanel::show() { node().setActive(true); }

void PermissionPanel::hide() { node().setActive(false); }

void PermissionPanel::allow() {
    // The panel stays up here; VideoBackground hides it when the system's question is answered.
    if (videoBackground) videoBackground->setActive(true);
    else engine().log().error("PermissionPanel on '" + node().path() + "' has no camera background to show");
    AnalyticsManager::sendDesignEvent(engine().log(), DesignEventsManager::ALLOW);
}
