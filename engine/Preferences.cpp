/*
 * Holds integers in a map that the constructor fills from a JSON object and save writes back
 * whole; setInt and deleteKey change only memory until then. Loading is all or nothing: one bad
 * entry discards the rest. Saving goes to a temporary file that is flushed and then renamed, and
 * any failure before the rename leaves the old file untouched.
 */
#include "Preferences.h"

#include "FileText.h"
#include "Log.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <system_error>
#include <unistd.h>

namespace engine {

Preferences::Preferences(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(&log) {
    std::string text;
    // A file that cannot be opened, as on a first run, just means no preferences, without a
    // warning.
    if (readFileText(file_, text) == FileRead::CannotOpen) return;
    try {
        const auto doc = nlohmann::json::parse(text);
        if (!doc.is_object()) throw std::runtime_error("not a JSON object");
        for (const auto& [key, value] : doc.items()) {
            if (!value.is_number_integer()) throw std::runtime_error("\"" + key + "\" is not an integer");
            const auto v = value.get<long long>();
            // 2147483648 is refused here; the cast below would otherwise change its value.
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                throw std::runtime_error("\"" + key + "\" is out of range");
            values_[key] = static_cast<int>(v);
        }
    } catch (const std::exception& e) {
        // Entries before the bad one may already be in the map.
        values_.clear();
        std::error_code ec;
        std::filesystem::rename(file_, file_.string() + ".corrupt", ec);
        log_->warning("Preferences in " + file_.string() + " could not be read (" + e.what() +
                      "); set aside as " + file_.string() + ".corrupt");
    }
}

int Preferences::getInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void Preferences::setInt(const std::string& key, int value) { values_[key] = value; }

bool Preferences::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void Preferences::deleteKey(const std::string& key) { values_.erase(key); }

bool Preferences::save() {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) doc[key] = value;
    const std::string text = doc.dump(1) + "\n";
    const std::string temp = file_.string() + ".tmp";

    std::error_code ec;
    // The result is not checked: if the folder is really absent, the open below fails.
    std::filesystem::create_directories(file_.parent_path(), ec);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    // write may take only part of the text, so the loop goes on from the bytes already written.
    for (std::size_t written = 0; ok && written < text.size();) {
        const auto n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) ok = false;
        else written += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename makes it the preferences file.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (fd >= 0) ::close(fd);
    if (ok) {
        std::filesystem::rename(temp, file_, ec);
        ok = !ec;
    }
    if (!ok) {
        std::filesystem::remove(temp, ec);
        log_->error("Preferences could not be saved to " + file_.string());
    }
    return ok;
}

}  // namespace engine
