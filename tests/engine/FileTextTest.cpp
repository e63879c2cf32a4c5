// Reading a whole file: every byte as it is on disk, and which failure it was.
#include "engine/FileText.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(FileText, ReadsEveryByteAndTellsAMissingFileApart) {
    const fs::path file = fs::temp_directory_path() / ("zembrik-filetext-" + std::to_string(::getpid()));
    const std::string bytes("line\r\nzero\0byte\xff", 16);
    {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }
    std::string text = "left over";
    EXPECT_EQ(engine::readFileText(file, text), engine::FileRead::Done);
    EXPECT_EQ(text, bytes);
    fs::remove(file);

    text = "kept";
    EXPECT_EQ(engine::readFileText(file, text), engine::FileRead::CannotOpen);
    EXPECT_EQ(text, "kept") << "a failed read leaves the text alone";
}

}  // namespace
