#pragma once
// The money writer's store on the server's SQLite file: a connection of its own, whose commits
// also run the WAL's checkpoints.

#include "server/store/Database.h"
#include "server/store/MoneyStore.h"

#include <filesystem>

namespace server {

class SqliteMoneyStore : public MoneyStore {
public:
    // The database must be migrated already. Throws DatabaseError when it does not open, and
    // std::invalid_argument for an accounts table whose names are not plain identifiers.
    SqliteMoneyStore(const std::filesystem::path& path, const AccountTable& accounts);
    void commit(std::span<const LedgerWrite> batch) override;

    static OpenMoneyStore opener(std::filesystem::path path, AccountTable accounts);

private:
    Database db_;
    LedgerSql sql_;
    MergedWrites merged_;
};

}  // namespace server
