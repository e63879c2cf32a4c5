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
    for (std::size_t i = 0; i < manager->displayLogs.size(); ++i) {
        engine::Node& copy = engine().instantiate(text->node(), parent);
        auto* line = copy.get<engine::Text>();
        line->text = manager->displayLogs[i];
        copy.setActive(true);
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
