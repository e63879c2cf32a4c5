#pragma once
// The on-screen log viewer: one line per short record that LogManager keeps (the notice of
// dropped records first, when there is one), and the full records copied to the clipboard.
// What it shows is what the manager held when the panel was last shown, scrolled to the newest
// record at the bottom of the lines' area.
//
// Layout, under the panel's node: the hidden Text template "Lines/Line"; Buttons "CopyButton",
// "ClearButton" and "CloseButton"; and, if the panel has them, "ScrollUpButton" and
// "ScrollDownButton".

#include "engine/Component.h"
#include "engine/ListScroll.h"

#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class Text;
}

class LogsPanel : public engine::Component {
public:
    static constexpr const char* LINE_TEMPLATE = "Lines/Line";
    static constexpr const char* COPY_BUTTON = "CopyButton";
    static constexpr const char* CLEAR_BUTTON = "ClearButton";
    static constexpr const char* CLOSE_BUTTON = "CloseButton";
    static constexpr const char* SCROLL_UP = "ScrollUpButton";
    static constexpr const char* SCROLL_DOWN = "ScrollDownButton";
    // A line shows at most this many bytes and line breaks of its record (a notification's
    // content runs long and would spill over the next lines); the copy keeps every record whole.
    static constexpr std::size_t SHOWN_BYTES = 240;
    static constexpr std::size_t SHOWN_BREAKS = 5;

    // Found under the panel when not set.
    engine::Text* text = nullptr;
    std::vector<engine::Text*> lines;
    std::string fullText;

    void displayText();
    void clear();
    void copyLogs();
    // Empties the manager's records; the lines on screen stay until the panel is shown again.
    void clearLogs();
    void closePanel();

protected:
    void awake() override;
    void onEnable() override { displayText(); }

private:
    engine::ListScroll scroll_;
};
