/*
 * Rebuilds the on-screen lines from LogManager's records each time the panel is enabled. The
 * hidden template found in awake is cloned once per record, and the clones go both into `lines`,
 * which clear() later destroys, and to the scroller, which places them. The full records are
 * joined into `fullText` in the same pass, so copying gives what was read then, even if the
 * manager has been emptied since.
 */
#include "diagnostics/LogsPanel.h"

#include "diagnostics/LogManager.h"
#include "engine/Engine.h"
#include "engine/LayoutBinding.h"
#include "engine/Node.h"
#include "engine/Ui.h"

#include <algorithm>

void LogsPanel::awake() {
    if (!text) text = engine::layout::element<engine::Text>(*this, LINE_TEMPLATE, "Text");
    if (text) text->node().setActive(false);
    engine::layout::onButton(*this, COPY_BUTTON, [this] { copyLogs(); });
    engine::layout::onButton(*this, CLEAR_BUTTON, [this] { clearLogs(); });
    engine::layout::onButton(*this, CLOSE_BUTTON, [this] { closePanel(); });
    scroll_.upButton = node().find(SCROLL_UP);
    scroll_.downButton = node().find(SCROLL_DOWN);
    if (scroll_.upButton) engine::layout::onButton(*this, SCROLL_UP, [this] { scroll_.scrollBy(-1); });
    if (scroll_.downButton) engine::layout::onButton(*this, SCROLL_DOWN, [this] { scroll_.scrollBy(1); });
}

namespace {

// Cuts at the fifth line break or at 240 bytes, whichever comes first. LogManager's short record
// has four breaks before its message, so the fifth is the first break inside the message. After
// the loop `at` is one past that break, or npos when there are fewer.
std::string shortened(const std::string& record) {
    std::size_t breaks = 0, at = 0;
    while (breaks < LogsPanel::SHOWN_BREAKS && (at = record.find('\n', at)) != std::string::npos) ++breaks, ++at;
    if (at != std::string::npos && at < record.size() && at - 1 < LogsPanel::SHOWN_BYTES)
        return record.substr(0, at - 1) + "\u2026";
    if (record.size() <= LogsPanel::SHOWN_BYTES) return record;
    // The record is longer than 240 bytes here, so record[end] exists. A three-byte character at
    // bytes 239 to 241 moves `end` back to 239 and is left out whole.
    std::size_t end = LogsPanel::SHOWN_BYTES;
    while (end > 0 && (static_cast<unsigned char>(record[end]) & 0xC0) == 0x80) --end;  // not inside a character
    return record.substr(0, end) + "\u2026";
}

}  // namespace

void LogsPanel::displayText() {
    // The old lines go before the checks, so without a manager or a template the panel is empty
    // and so is the text to copy.
    clear();
    const LogManager* manager = LogManager::Instance;
    if (!manager) {
        engine().log().warning("LogsPanel: there is no LogManager whose records could be shown");
        return;
    }
    if (!text) return;
    engine::Node& parent = *text->node().parent();
    // Like a console: opened at the newest record, at the bottom of the area; older ones are
    // scrolled to (all are copied).
    const std::size_t count = manager->displayLogs.size();
    const float step = text->node().size->y;
    const float half = parent.size->y / 2;
    std::vector<engine::Node*> nodes;
    for (std::size_t i = 0; i < count; ++i) {
        engine::Node& copy = engine().instantiate(text->node(), parent);
        auto* line = copy.get<engine::Text>();
        line->text = shortened(manager->displayLogs[i]);
        copy.setActive(true);
        lines.push_back(line);
        nodes.push_back(&copy);
        fullText += manager->fullLogs[i];
    }
    // Whole rows that fit the area: a height of 400 and a step of 30 give 13. The first visible
    // row is then centred at 200 - 15 - 360 = -175 and the thirteenth at 185, half a row from the
    // edge.
    const auto fit = step > 0 && half > 0 ? static_cast<std::size_t>(2 * half / step) : 0;
    const std::size_t shown = fit == 0 ? count : std::min(fit, count);
    const float top = half - step / 2 - step * static_cast<float>(shown > 0 ? shown - 1 : 0);
    scroll_.setRows(std::move(nodes), {text->node().position->x, top}, step, fit);
    scroll_.scrollToEnd();
}

void LogsPanel::clear() {
    // The scroller was given pointers to these nodes, so it lets go of them before they are
    // destroyed.
    scroll_.setRows({}, {}, 0, 0);
    fullText.clear();
    for (auto* line : lines) line->node().destroy();
    lines.clear();
}

void LogsPanel::copyLogs() { engine().systemServices().setClipboardText(fullText); }

// Both lists are emptied together because displayText() reads them with one index.
void LogsPanel::clearLogs() {
    if (!LogManager::Instance) return;
    LogManager::Instance->fullLogs.clear();
    LogManager::Instance->displayLogs.clear();
}

void LogsPanel::closePanel() { node().setActive(false); }
