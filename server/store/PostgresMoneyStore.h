#pragma once
// The money writer's store on a PostgreSQL server: a connection of its own, each batch folded
// into a few statements (PostgresBatch). A batch's commit
// also records (this writer's session, writes so far) in money_writer, so that when the
// connection is lost before the answer to COMMIT arrives, the retry first asks whether that
// batch landed: a move is then neither lost nor written twice.

#include "server/store/Database.h"
#include "server/store/MoneyStore.h"
#include "server/store/PostgresBatch.h"

#include <cstdint>
#include <string>

namespace server {

class PostgresMoneyStore : public MoneyStore {
public:
    // The database must be migrated already. Throws DatabaseError when it does not open, and
    // std::invalid_argument for an accounts table whose names are not plain identifiers.
    PostgresMoneyStore(const std::string& target, const AccountTable& accounts);
    void commit(std::span<const LedgerWrite> batch) override;

    static OpenMoneyStore opener(std::string target, AccountTable accounts);

private:
    // Whether the batch that would bring the count to `target` is already in the store.
    bool landed(std::uint64_t target);

    Database db_;
    PostgresBatchSql sql_;
    std::string session_;
    std::uint64_t written_ = 0;
    bool uncertain_ = false;  // the last commit failed, perhaps after it landed
};

}  // namespace server
