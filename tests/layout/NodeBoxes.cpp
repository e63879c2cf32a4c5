/*
 * Writes node boxes as lines of tab-separated text and reads them back into a map by path.
 */
#include "NodeBoxes.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace layout_audit {

void writeBoxes(const std::filesystem::path& file, const std::vector<NodeBox>& boxes) {
    std::ofstream out(file);
    for (const auto& [path, b] : boxes) out << path << '\t' << b.x << '\t' << b.y << '\t' << b.width << '\t' << b.height << '\n';
    // A file that did not open leaves the stream failed, so this one check covers that too.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::map<std::string, Box> readBoxes(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::map<std::string, Box> boxes;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const auto tab = line.find('\t');
        // Only the first tab ends the path, so names may hold spaces. A line without a tab gives
        // an empty stream, and reading x from it fails.
        std::istringstream numbers(tab == std::string::npos ? std::string() : line.substr(tab + 1));
        Box b;
        if (!(numbers >> b.x >> b.y >> b.width >> b.height))
            throw std::runtime_error(file.string() + ":" + std::to_string(number) + ": not a node's box: " + line);
        boxes.emplace(line.substr(0, tab), b);
    }
    return boxes;
}

}  // namespace layout_audit
