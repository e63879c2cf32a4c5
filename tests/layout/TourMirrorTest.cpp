// The screen tour's Arabic screens against its English ones at every size class: each node a
// layout marks "mirror" has its children mirrored. Reads what the tour left in build/screens/.

#include "MirrorCheck.h"
#include "NodeBoxes.h"
#include "SizeClasses.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> everyMirroredNode() {
    std::vector<std::string> nodes;
    for (const auto& file : std::filesystem::directory_iterator(ZEMBRIK_LAYOUTS_DIR))
        if (file.path().extension() == ".json")
            for (auto& node : layout_audit::mirroredNodes(file.path())) nodes.push_back(std::move(node));
    return nodes;
}

TEST(TourMirror, TheArabicScreensMirrorEveryMirroredNode) {
    const auto mirrored = everyMirroredNode();
    for (const auto& size : layout_audit::sizeClasses()) {
        const auto folder = std::filesystem::path(ZEMBRIK_SCREENS_DIR) / size.name;
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder << ": the tour has not run";
        int pairs = 0;
        for (const auto& file : std::filesystem::directory_iterator(folder)) {
            const std::string name = file.path().filename().string();
            const std::string arabicEnd = "-ar.boxes";
            if (name.size() <= arabicEnd.size() || name.compare(name.size() - arabicEnd.size(), arabicEnd.size(), arabicEnd) != 0)
                continue;
            const std::string shot = name.substr(0, name.size() - arabicEnd.size());
            // Shot mid-animation: the turning wheel's box follows its angle, which differs between
            // the two languages' shots. The same panel at rest is compared as "WheelPanel".
            if (shot == "WheelPanel-turning") continue;
            const auto english = folder / (shot + ".boxes");
            if (!std::filesystem::exists(english)) {
                ADD_FAILURE() << shot << " at " << size.name << " was shot in Arabic only";
                continue;
            }
            ++pairs;
            for (const auto& f : layout_audit::checkMirror(layout_audit::readBoxes(english), layout_audit::readBoxes(file.path()),
                                                           mirrored))
                ADD_FAILURE() << shot << " at " << size.name << " in Arabic: not mirrored: " << f.path << ": " << f.detail;
        }
        EXPECT_GT(pairs, 10) << "the tour left few screens at " << size.name;
    }
}

}  // namespace
