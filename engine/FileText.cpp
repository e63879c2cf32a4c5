/*
 * Copies a file's bytes through a binary stream, so line endings stay as they are; `text` is
 * assigned only when Done is returned.
 */
#include "engine/FileText.h"

#include <fstream>
#include <sstream>

namespace engine {

FileRead readFileText(const std::filesystem::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return FileRead::CannotOpen;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return FileRead::CannotRead;
    text = std::move(buffer).str();
    return FileRead::Done;
}

}  // namespace engine
