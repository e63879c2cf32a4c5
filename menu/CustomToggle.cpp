/*
 * Finds a switch's button, label and check mark on first use and keeps them in step with its
 * state. Pointers already set are kept, so a layout may supply its own.
 */
#include "menu/CustomToggle.h"

#include "engine/LayoutBinding.h"
#include "engine/Node.h"

namespace QuorvexUtilities {

void CustomToggle::findElements() {
    if (found_) return;
    // Set before the search, so missing elements are not searched for again.
    found_ = true;
    if (!button) button = node().get<engine::Button>();
    if (!button) engine::layout::reportMissing(*this, "", "Button");
    if (!text) text = engine::layout::element<engine::Text>(*this, LABEL, "Text");
    if (!checkMark) checkMark = engine::layout::nodeAt(*this, CHECK_MARK);
}

void CustomToggle::manuelSwitch(bool on, const engine::Color& color) {
    findElements();
    isOn = on;
    // The label may be missing; the state is stored all the same.
    if (text) text->color = color;
    engine::layout::show(checkMark, on);
}

bool CustomToggle::click() {
    findElements();
    return button && button->click();
}

}  // namespace QuorvexUtilities
