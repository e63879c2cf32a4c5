#include "startup/PortraitHint.h"

#include "engine/Engine.h"
#include "engine/Node.h"

void PortraitHint::awake() {
    // Over every scene for the whole run.
    engine().keepAlive(node());
}

void PortraitHint::follow() {
    if (!cover) return;
    const bool portrait = engine().screen().portrait();
    if (cover->activeSelf() != portrait) cover->setActive(portrait);
}
