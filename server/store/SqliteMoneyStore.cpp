/*
 * Applies each batch of ledger writes in one transaction on the store's own connection.
 */
#include "server/store/SqliteMoneyStore.h"

namespace server {

SqliteMoneyStore::SqliteMoneyStore(const std::filesystem::path& path, const AccountTable& accounts)
    : db_(path), sql_(accounts) {}

void SqliteMoneyStore::commit(std::span<const LedgerWrite> batch) {
    merged_.assign(batch);
    Database::Transaction txn(db_);
    applyLedgerWrites(db_, sql_, merged_);
    txn.commit();
}

OpenMoneyStore SqliteMoneyStore::opener(std::filesystem::path path, AccountTable accounts) {
    // The closure holds its own path and accounts, so it can run after opener() returns, and more
    // than once.
    return [path = std::move(path), accounts = std::move(accounts)]() -> std::unique_ptr<MoneyStore> {
        return std::make_unique<SqliteMoneyStore>(path, accounts);
    };
}

}  // namespace server
