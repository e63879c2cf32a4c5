#pragma once
// Persistent integer preferences, kept in one file in the data folder. save() writes a new file
// and renames it over the old one, so a crash while saving leaves the previous file whole.

#include <filesystem>
#include <map>
#include <string>

namespace engine {

class Log;

class Preferences {
public:
    // Reads the file when it exists. An unreadable file is set aside (renamed with ".corrupt")
    // and reported through `log`; the preferences then start empty.
    Preferences(std::filesystem::path file, Log& log);

    [[nodiscard]] int getInt(const std::string& key, int defaultValue = 0) const;
    void setInt(const std::string& key, int value);
    [[nodiscard]] bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    // Writes the file. Returns false (and logs an error) when it cannot be written; the old
    // file then stays as it was.
    bool save();

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    Log* log_;
    std::map<std::string, int> values_;
};

}  // namespace engine
