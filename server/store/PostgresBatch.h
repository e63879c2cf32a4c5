#pragma once
// A batch of ledger writes folded into what it ends as, for PostgreSQL: one delta per account,
// one final amount per stake, one reward state per user, each set sent as arrays in a single
// statement. A batch costs a few round trips to the server instead of several per write. The
// ledger checked every write in order before, so only the end of the batch is checked again.

#include "server/store/Database.h"
#include "server/store/LedgerWrite.h"

#include <span>
#include <string>
#include <vector>

namespace server {

struct PostgresBatchSql {
    explicit PostgresBatchSql(const AccountTable& accounts);
    std::string updateBalances;
};

// Inside the caller's transaction. Throws DatabaseError when an account is missing or would fall
// below zero: the caller rolls back.
void applyPostgresBatch(Database& db, const PostgresBatchSql& sql, std::span<const LedgerWrite> batch);

// PostgreSQL's text form of an array of text, each element quoted.
[[nodiscard]] std::string postgresTextArray(const std::vector<std::string>& items);

}  // namespace server
