#include "table/hud/RulesPanel.h"

#include "engine/Node.h"
#include "engine/LayoutBinding.h"

void RulesPanel::awake() { engine::layout::onButton(*this, CLOSE_BUTTON, [this] { hide(); }); }

void RulesPanel::hide() { node().setActive(false); }
