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
#include <optional>
#include <string>

namespace server::test {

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

// A fresh connection's view of the database, as a restarted server would read it.
inline std::optional<game::Coins> balanceInFile(const std::filesystem::path& file, const std::string& userId) {
    Database db(file);
    Statement row = db.prepare("SELECT balance FROM balances WHERE user_id = ?1");
    row.bind(1, userId);
    if (!row.step()) return std::nullopt;
    return row.int64(0);
}

inline LedgerWrite pay(const std::string& from, const std::string& to, game::Coins coins) {
    LedgerWrite write;
    write.tableId = "t";
    write.balances = {{from, -coins}, {to, coins}};
    return write;
}

// Accounts a and b with 1 000 coins each, for the tests of the writer.
struct TwoAccounts {
    TwoAccounts() {
        SqliteLedger ledger(db, kScratchAccounts);
        (void)ledger.openAccount("a", 1000);
        (void)ledger.openAccount("b", 1000);
    }
    ScratchFolder folder;
    ScratchDatabase db{folder.file()};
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

}  // namespace server::test
