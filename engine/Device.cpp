/*
 * Fills a DeviceInfo from the caller's facts and an id kept in the data folder. load makes the
 * folder, then ownerOnlyId reads the id from its file or, when none there is plausible, makes and
 * stores a new one. Storing goes through a temporary file and a rename, so the old content stays
 * in place until the new one is complete.
 */
#include "Device.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

std::string makeUuid() { return boost::uuids::to_string(boost::uuids::random_generator()()); }

const char* platformWord(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::Android: return "android";
        case RuntimePlatform::IPhonePlayer: return "ios";
        case RuntimePlatform::Desktop: return "desktop";
    }
    return "desktop";
}

std::string languageFromLocale(const std::string& locale) {
    // Cuts at the first separator: "ar_EG.UTF-8" gives "ar". Without a separator find_first_of
    // returns npos and the whole string is the code.
    const std::string code = locale.substr(0, locale.find_first_of("_-.@"));
    if (code == "ar") return "Arabic";
    return "English";
}

namespace {
bool plausibleId(const std::string& id) {
    // A UUID in text form has 36 characters and passes; an empty line does not, and ownerOnlyId
    // then makes a new id.
    if (id.size() < 10 || id.size() > 128) return false;
    for (char c : id)
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F) return false;
    return true;
}
// The id alone signs in, so nobody but the owner may read it; a file stored by an older build
// with wider permissions is narrowed.
void ownerOnly(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
}

void writeOwnerOnly(const std::string& temp, const std::string& text, const std::filesystem::path& file) {
    const auto fail = [&] {
        // Takes errno first, as unlink may overwrite it.
        std::error_code ec(errno, std::generic_category());
        ::unlink(temp.c_str());
        throw std::runtime_error("cannot store " + file.string() + ": " + ec.message());
    };
    ::unlink(temp.c_str());
    // O_EXCL refuses a path that already exists, and the mode applies from creation, so the text
    // is not first written under wider permissions and narrowed later.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) fail();
    // A short write counts as a failure. fsync comes before the rename in writeOwnerOnlyFile, so
    // the data is flushed before the file takes its final name.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    // close may change errno, which fail reports.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    if (!written) fail();
}
}  // namespace

DeviceInfo DeviceInfo::load(const std::filesystem::path& dataFolder, std::string appVersion, RuntimePlatform platform,
                            std::string systemLanguage) {
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    if (ec) throw std::runtime_error("cannot create the data folder " + dataFolder.string() + ": " + ec.message());

    DeviceInfo info;
    info.appVersion = std::move(appVersion);
    info.platform = platform;
    info.systemLanguage = std::move(systemLanguage);
    info.dataFolder = dataFolder;

    info.deviceId = ownerOnlyId(dataFolder / "device-id");
    return info;
}

std::string ownerOnlyId(const std::filesystem::path& file) {
    std::string id;
    if (std::ifstream in(file); in) {
        std::getline(in, id);
        if (plausibleId(id)) {
            ownerOnly(file);
            return id;
        }
    }
    id = makeUuid();
    writeOwnerOnlyFile(file, id + '\n');
    return id;
}

void writeOwnerOnlyFile(const std::filesystem::path& file, const std::string& text) {
    // In the same folder as the target, so that rename can replace it in one step.
    const auto temp = file.string() + ".tmp";
    writeOwnerOnly(temp, text, file);
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) throw std::runtime_error("cannot store " + file.string() + ": " + ec.message());
}

}  // namespace engine
