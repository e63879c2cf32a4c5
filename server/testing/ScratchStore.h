#pragma once
// The database of one test: a file in the test's folder, or, when ZEMBRIK_TEST_POSTGRES names
// the socket folder of a test PostgreSQL server (scripts/postgres-scratch), a fresh database on
// it, dropped at the end. Either way target() is what --db takes.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace server::testing {

class ScratchStore {
public:
    ScratchStore(const std::filesystem::path& folder, std::string_view fileName);
    ~ScratchStore();
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

    [[nodiscard]] const std::filesystem::path& target() const { return target_; }
    [[nodiscard]] bool onPostgres() const { return !name_.empty(); }
    // The test server's socket folder, when the tests run on PostgreSQL.
    [[nodiscard]] static std::optional<std::string> postgresSocketFolder();
    // The connection string of database `name` on the test server.
    [[nodiscard]] static std::string postgresTarget(const std::string& socketFolder, const std::string& name);

private:
    std::filesystem::path target_;
    std::string name_;  // of the PostgreSQL database; empty for a file
};

}  // namespace server::testing
