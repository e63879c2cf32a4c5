#pragma once
// A fresh temp folder (owner only), removed with everything in it at the end: the database of a
// test or of a server the load driver starts.

#include <filesystem>
#include <string_view>

namespace server::testing {

class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view prefix = "zembrik-scratch");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace server::testing
