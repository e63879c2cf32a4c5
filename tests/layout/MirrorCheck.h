#pragma once
// Rows laid out for Arabic readers: a layout node with "mirror": true has, in Arabic, each child
// where the English one sits reflected about the node's centre line.

#include "NodeBoxes.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace layout_audit {

// The paths of a layout file's nodes that carry "mirror": true ("Root/Header/Tabs").
std::vector<std::string> mirroredNodes(const std::filesystem::path& layoutFile);

struct MirrorFinding {
    std::string path;    // the child that is not where it should be
    std::string detail;
};

// Each shown child of each mirrored node shown in both languages, within a pixel.
std::vector<MirrorFinding> checkMirror(const std::map<std::string, Box>& english, const std::map<std::string, Box>& arabic,
                                       const std::vector<std::string>& mirrored);

}  // namespace layout_audit
