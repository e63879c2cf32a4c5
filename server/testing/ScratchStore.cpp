/*
 * Gives a test its own database: a file path, or a new PostgreSQL database when the environment
 * names a server. name_ is filled only in the second case and tells the destructor whether there
 * is anything to drop.
 */
#include "server/testing/ScratchStore.h"

#include "server/store/Database.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>

namespace server::testing {

namespace {
// The process id separates test processes and the serial separates calls within one, as in
// "zt_4120_0_53817".
std::string newDatabaseName() {
    static std::atomic<unsigned> serial{0};
    std::random_device random;
    return "zt_" + std::to_string(::getpid()) + "_" + std::to_string(serial.fetch_add(1)) + "_" +
           std::to_string(random() % 1000000);
}
}  // namespace

std::optional<std::string> ScratchStore::postgresSocketFolder() {
    const char* folder = std::getenv("ZEMBRIK_TEST_POSTGRES");
    if (!folder || !*folder) return std::nullopt;
    return std::string(folder);
}

std::string ScratchStore::postgresTarget(const std::string& socketFolder, const std::string& name) {
    // The host part stays empty because the socket folder contains slashes; it goes in as a
    // parameter instead.
    return "postgresql:///" + name + "?host=" + socketFolder + "&user=postgres";
}

ScratchStore::ScratchStore(const std::filesystem::path& folder, std::string_view fileName) {
    const auto socketFolder = postgresSocketFolder();
    if (!socketFolder) {
        target_ = folder / fileName;
        return;
    }
    name_ = newDatabaseName();
    // A new database has to be created over a connection to an existing one, here "postgres".
    server::Database admin(postgresTarget(*socketFolder, "postgres"));
    // The name is made here of digits and letters, never outside input.
    admin.execScript(("CREATE DATABASE " + name_).c_str());
    target_ = postgresTarget(*socketFolder, name_);
}

ScratchStore::~ScratchStore() {
    if (name_.empty()) return;
    try {
        server::Database admin(postgresTarget(*postgresSocketFolder(), "postgres"));
        // FORCE ends sessions still connected, which would otherwise make the drop fail.
        admin.execScript(("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)").c_str());
    } catch (...) {
        // The test server goes away with its folder at the end of the run.
    }
}

}  // namespace server::testing
