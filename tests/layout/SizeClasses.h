#pragma once
// The screens the game is played on, as the screen tour and its audit take them.

#include <string>
#include <vector>

namespace layout_audit {

// Its pixels and its device pixel ratio: the window is width / ratio by height / ratio in Qt's units.
struct SizeClass {
    std::string name;  // the folder of its pictures
    int width = 0;
    int height = 0;
    int ratio = 1;
};

// 16:9, 19.5:9 and 4:3, and 16:9 at ratio 2.
inline const std::vector<SizeClass>& sizeClasses() {
    static const std::vector<SizeClass> sizes{
        {"1280x720", 1280, 720, 1},
        {"2340x1080", 2340, 1080, 1},
        {"1024x768", 1024, 768, 1},
        {"2560x1440@2x", 2560, 1440, 2},
    };
    return sizes;
}

}  // namespace layout_audit
