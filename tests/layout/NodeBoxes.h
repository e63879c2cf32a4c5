#pragma once
// Where each shown node sat in the window, as the screen tour writes it beside each picture
// (screens/<size>/<name>.boxes): one line a node, its path and its box in window units.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace layout_audit {

struct Box {
    double x = 0, y = 0, width = 0, height = 0;
};

struct NodeBox {
    std::string path;
    Box box;
};

void writeBoxes(const std::filesystem::path& file, const std::vector<NodeBox>& boxes);
// By path; a path met twice (two shown siblings of one name) keeps the first. Throws
// std::runtime_error on a file that cannot be read or a line that is not a box.
std::map<std::string, Box> readBoxes(const std::filesystem::path& file);

}  // namespace layout_audit
