#pragma once
// A ledger on a migrated database in a fresh temp folder, removed at the end. Its accounts live
// in a "balances" table of the test's own, where openAccount can create any user.

#include "server/store/Database.h"
#include "server/store/MoneyWriter.h"
#include "server/store/Schema.h"
#include "server/store/SqliteLedger.h"
#include "server/store/MoneyStores.h"
#include "server/testing/ScratchFolder.h"
#include "server/testing/ScratchStore.h"

#include <filesystem>

namespace zembrik::server::test {

inline const AccountTable kScratchAccounts{"balances", "user_id", "balance"};

// The folder of one ledger's database file, and the database (that file, or one on the test
// PostgreSQL server).
class ScratchFolder : public testing::ScratchFolder {
public:
    ScratchFolder() : testing::ScratchFolder("zembrik-ledger"), store_(path(), "backend.sqlite") {}
    [[nodiscard]] const std::filesystem::path& file() const { return store_.target(); }

private:
    testing::ScratchStore store_;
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

// The same, writing through a money writer of its own, as the server does.
class WriterScratchLedger : private ScratchFolder, private ScratchDatabase, public SqliteLedger {
public:
    WriterScratchLedger()
        : ScratchDatabase(ScratchFolder::file()),
          SqliteLedger(static_cast<ScratchDatabase&>(*this), kScratchAccounts),
          writer_(moneyStoreFor(static_cast<ScratchDatabase&>(*this), ScratchFolder::file(), kScratchAccounts), {}) {
        writeThrough(writer_);
    }
    MoneyWriter& writer() { return writer_; }

private:
    MoneyWriter writer_;
};

}  // namespace zembrik::server::test
