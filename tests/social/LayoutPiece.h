#pragma once
// One panel of a scene's layout file, as a layout of its own, so that a test builds exactly the
// nodes the scene shows.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace socialtest {

// The node `name` of a layout file, as a layout of its own.
inline std::string layoutPiece(const std::filesystem::path& file, const std::string& name) {
    std::ifstream in(file);
    std::stringstream text;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("//", 0) != 0) text << line << '\n';
    const auto layout = nlohmann::json::parse(text.str());
    for (const auto& n : layout["nodes"][0]["children"])
        if (n["name"] == name) {
            nlohmann::json piece = {{"scene", layout["scene"]}, {"canvas", layout["canvas"]}, {"nodes", {n}}};
            return piece.dump();
        }
    return {};
}

}  // namespace socialtest
