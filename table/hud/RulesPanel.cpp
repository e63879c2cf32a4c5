#include "table/hud/RulesPanel.h"

#include "engine/Node.h"
#include "table/hud/LayoutBinding.h"

void RulesPanel::awake() { hud::onButton(*this, CLOSE_BUTTON, [this] { hide(); }); }

void RulesPanel::hide() { node().setActive(false); }
