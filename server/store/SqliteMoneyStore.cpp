#include "server/store/SqliteMoneyStore.h"

namespace server {

SqliteMoneyStore::SqliteMoneyStore(const std::filesystem::path& path, const AccountTable& accounts)
    : db_(path), sql_(accounts) {}

void SqliteMoneyStore::commit(std::span<const LedgerWrite> batch) {
    Database::Transaction txn(db_);
    for (const LedgerWrite& write : batch) applyLedgerWrite(db_, sql_, write);
    txn.commit();
}

OpenMoneyStore SqliteMoneyStore::opener(std::filesystem::path path, AccountTable accounts) {
    return [path = std::move(path), accounts = std::move(accounts)]() -> std::unique_ptr<MoneyStore> {
        return std::make_unique<SqliteMoneyStore>(path, accounts);
    };
}

}  // namespace server
