#include "diagnostics/LogsPanel.h"

#include "diagnostics/LogManager.h"
#include "engine/Engine.h"
#include "engine/LayoutBinding.h"
#include "engine/Node.h"
#include "engine/Ui.h"

void LogsPanel::awake() {
    if (!text) text = engine::layout::element<engine::Text>(*this, LINE_TEMPLATE, "Text");
    if (text) text->node().setActive(false);
    engine::layout::onButton(*this, COPY_BUTTON, [this] { copyLogs(); });
    engine::layout::onButton(*this, CLEAR_BUTTON, [this] { clearLogs(); });
    engine::layout::onButton(*this, CLOSE_BUTTON, [this] { closePanel(); });
}

void LogsPanel::displayText() {
    clear();
    const LogManager* manager = LogManager::Instance;
    if (!manager) {
        engine().log().warning("LogsPanel: there is no LogManager whose records could be shown");
        return;
    }
    if (!text) return;
    engine::Node& parent = *text->node().parent();
    // Like a console: the newest record at the bottom of the area, older ones above it; those
    // that do not fit stay hidden (they are still copied).
    const std::size_t count = manager->displayLogs.size();
    const float step = text->node().size.y;
    const float half = parent.size.y / 2;
    for (std::size_t i = 0; i < count; ++i) {
        engine::Node& copy = engine().instantiate(text->node(), parent);
        auto* line = copy.get<engine::Text>();
        line->text = manager->displayLogs[i];
        const float y = half - step / 2 - step * static_cast<float>(count - 1 - i);
        copy.position = {text->node().position.x, y};
        copy.setActive(half <= 0 || y - step / 2 >= -half);
        lines.push_back(line);
        fullText += manager->fullLogs[i];
    }
}

void LogsPanel::clear() {
    fullText.clear();
    for (auto* line : lines) line->node().destroy();
    lines.clear();
}

void LogsPanel::copyLogs() { engine().systemServices().setClipboardText(fullText); }

void LogsPanel::clearLogs() {
    if (!LogManager::Instance) return;
    LogManager::Instance->fullLogs.clear();
    LogManager::Instance->displayLogs.clear();
}

void LogsPanel::closePanel() { node().setActive(false); }
