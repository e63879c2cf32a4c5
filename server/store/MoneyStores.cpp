#include "server/store/MoneyStores.h"

#include "server/store/PostgresMoneyStore.h"
#include "server/store/SqliteMoneyStore.h"
#include "server/store/StoreTarget.h"

namespace zembrik::server {

OpenMoneyStore moneyStoreFor(Database& loopDb, const std::filesystem::path& target, const AccountTable& accounts) {
    if (postgresConnectionString(target.string())) return PostgresMoneyStore::opener(target.string(), accounts);
    loopDb.execScript("PRAGMA wal_autocheckpoint=0");
    return SqliteMoneyStore::opener(target, accounts);
}

}  // namespace zembrik::server
