#pragma once
// A whole file read into memory, bytes unchanged. Client side only: the backend reads no files
// whole, and engine/ is the part every client layer already links.

#include <filesystem>
#include <string>

namespace engine {

enum class FileRead { Done, CannotOpen, CannotRead };

FileRead readFileText(const std::filesystem::path& file, std::string& text);

}  // namespace engine
