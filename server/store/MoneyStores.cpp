/*
 * Picks the engine for the money writer's store from the form of the target: a PostgreSQL
 * connection string gives a PostgresMoneyStore, anything else a SQLite one.
 */
#include "server/store/MoneyStores.h"

#include "server/store/PostgresMoneyStore.h"
#include "server/store/SqliteMoneyStore.h"
#include "server/store/StoreTarget.h"

namespace server {

OpenMoneyStore moneyStoreOpener(const std::filesystem::path& target, const AccountTable& accounts) {
    if (postgresConnectionString(target.string())) return PostgresMoneyStore::opener(target.string(), accounts);
    return SqliteMoneyStore::opener(target, accounts);
}

OpenMoneyStore moneyStoreFor(Database& loopDb, const std::filesystem::path& target, const AccountTable& accounts) {
    // SQLite keeps this setting per connection, so only `loopDb` stops checkpointing.
    if (!postgresConnectionString(target.string())) loopDb.execScript("PRAGMA wal_autocheckpoint=0");
    return moneyStoreOpener(target, accounts);
}

}  // namespace server
