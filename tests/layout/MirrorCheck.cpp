/*
 * Finds the nodes a layout marks as mirrored and checks that their children in the Arabic boxes
 * are the English ones reflected. mirroredNodes turns the nested JSON into slash-separated paths,
 * and checkMirror looks those paths up in two maps of boxes. Both sides must therefore build paths
 * the same way, or a node is passed over as not shown.
 */
#include "MirrorCheck.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace layout_audit {

namespace {

constexpr double slack = 1.0;

// Depth first, parents before children. A node without a string name is skipped together with
// everything below it, as no path can be built through it.
void collect(const nlohmann::json& nodes, const std::string& above, std::vector<std::string>& out) {
    if (!nodes.is_array()) return;
    for (const auto& node : nodes) {
        if (!node.is_object() || !node.contains("name") || !node["name"].is_string()) continue;
        const std::string path = above.empty() ? node["name"].get<std::string>() : above + "/" + node["name"].get<std::string>();
        if (node.value("mirror", false)) out.push_back(path);
        if (node.contains("children")) collect(node["children"], path, out);
    }
}

std::string describe(const Box& b) {
    std::ostringstream out;
    out << b.width << "x" << b.height << " at (" << b.x << ", " << b.y << ")";
    return out.str();
}

// Direct children only: "Menu/Header/Name" belongs to "Menu/Header", but "Menu/Header/Name/Icon"
// and "Menu/HeaderOld" do not.
bool isChildOf(const std::string& path, const std::string& parent) {
    return path.size() > parent.size() + 1 && path.compare(0, parent.size(), parent) == 0 && path[parent.size()] == '/' &&
           path.find('/', parent.size() + 1) == std::string::npos;
}

}  // namespace

std::vector<std::string> mirroredNodes(const std::filesystem::path& layoutFile) {
    std::ifstream in(layoutFile);
    if (!in) throw std::runtime_error("cannot read " + layoutFile.string());
    const auto layout = nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
    std::vector<std::string> out;
    if (layout.is_object() && layout.contains("nodes")) collect(layout["nodes"], "", out);
    return out;
}

std::vector<MirrorFinding> checkMirror(const std::map<std::string, Box>& english, const std::map<std::string, Box>& arabic,
                                       const std::vector<std::string>& mirrored) {
    std::vector<MirrorFinding> out;
    for (const auto& node : mirrored) {
        const auto en = english.find(node);
        const auto ar = arabic.find(node);
        if (en == english.end() || ar == arabic.end()) continue;  // not on this screen
        const double enCentre = en->second.x + en->second.width / 2;
        const double arCentre = ar->second.x + ar->second.width / 2;
        // The map is sorted by path, so all paths that begin with the node's follow it in one run,
        // and the first that does not ends the search. "Menu/Header Row" falls inside that run,
        // hence the separate child test.
        for (auto child = english.upper_bound(node); child != english.end(); ++child) {
            if (child->first.compare(0, node.size(), node) != 0) break;
            if (!isChildOf(child->first, node)) continue;
            const Box& e = child->second;
            const auto a = arabic.find(child->first);
            if (a == arabic.end()) {
                out.push_back({child->first, "shown in English, not in Arabic"});
                continue;
            }
            Box expected = e;
            // The English right edge becomes the Arabic left edge. With both centres at 960, a
            // child at x 160 and 400 wide goes to 960 - (560 - 960) = 1360.
            expected.x = arCentre - (e.x + e.width - enCentre);
            expected.y = ar->second.y + (e.y - en->second.y);
            const Box& got = a->second;
            if (std::abs(got.x - expected.x) > slack || std::abs(got.y - expected.y) > slack ||
                std::abs(got.width - expected.width) > slack || std::abs(got.height - expected.height) > slack)
                out.push_back({child->first, "in Arabic " + describe(got) + ", mirrored it would be " + describe(expected) +
                                                 " (in English " + describe(e) + ")"});
        }
    }
    return out;
}

}  // namespace layout_audit
