#pragma once
// A ledger on a migrated database in a fresh temp folder, removed at the end. Its accounts live
// in a "balances" table of the test's own, where openAccount can create any user.

#include "server/store/Database.h"
#include "server/store/Schema.h"
#include "server/store/SqliteLedger.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace zembrik::server::test {

inline const AccountTable kScratchAccounts{"balances", "user_id", "balance"};

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zembrik-ledger-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    [[nodiscard]] std::filesystem::path file() const { return path_ / "backend.sqlite"; }

private:
    std::filesystem::path path_;
};

// The schema plus the test's accounts table.
struct ScratchDatabase : Database {
    explicit ScratchDatabase(const std::filesystem::path& path) : Database(path) {
        migrate(*this);
        execScript(
            "CREATE TABLE IF NOT EXISTS balances (user_id TEXT PRIMARY KEY, "
            "balance INTEGER NOT NULL CHECK (balance >= 0))");
    }
};

class ScratchLedger : private ScratchFolder, private ScratchDatabase, public SqliteLedger {
public:
    ScratchLedger()
        : ScratchDatabase(ScratchFolder::file()), SqliteLedger(static_cast<ScratchDatabase&>(*this), kScratchAccounts) {}
};

}  // namespace zembrik::server::test
