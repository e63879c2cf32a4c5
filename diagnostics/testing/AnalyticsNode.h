#pragma once
// For tests: an "Analytics" root with its AnalyticsManager and the DesignEventsManager it sends
// through, awoken in the order the boot scene gives them.

#include "diagnostics/AnalyticsManager.h"
#include "diagnostics/DesignEventsManager.h"
#include "engine/Node.h"
#include "engine/Scene.h"

inline AnalyticsManager& addAnalyticsNode(engine::Scene& scene) {
    auto& root = scene.createRoot("Analytics");
    root.setActive(false);
    auto& child = root.addChild("DesignEvents");
    child.setActive(false);
    auto& design = child.add<DesignEventsManager>();
    auto& analytics = root.add<AnalyticsManager>();
    analytics.designEvents = &design;
    root.setActive(true);
    return analytics;
}
