/*
 * Commits each batch together with a running count in the money_writer row. After a failed commit
 * the outcome is unknown, so the next call reads that row before it writes. This relies on the
 * caller retrying the same batch, because the count looked for is written_ plus the batch's size.
 */
#include "server/store/PostgresMoneyStore.h"

#include "server/store/PostgresBatch.h"

#include <cstdio>
#include <random>

namespace server {

namespace {
std::string newSession() {
    std::random_device random;
    char text[33];
    // Four 32-bit values give 32 hex digits, and the NUL makes 33.
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", random(), random(), random(), random());
    return text;
}
}  // namespace

PostgresMoneyStore::PostgresMoneyStore(const std::string& target, const AccountTable& accounts)
    : db_(target), sql_(accounts), session_(newSession()) {
    db_.holdRole(StoreRole::MoneyWriter);
}

bool PostgresMoneyStore::landed(std::uint64_t target) {
    Statement row = db_.prepare("SELECT session, written FROM money_writer WHERE id = 1");
    // With written_ at 40 and a batch of 3 the target is 43, which the row holds under this
    // session only if the batch landed. A count left by another session does not match.
    return row.step() && row.text(0) == session_ && static_cast<std::uint64_t>(row.int64(1)) == target;
}

void PostgresMoneyStore::commit(std::span<const LedgerWrite> batch) {
    const std::uint64_t target = written_ + batch.size();
    if (uncertain_) {
        // Throws while the server is still away; the writer then tries again.
        const bool already = landed(target);
        uncertain_ = false;
        if (already) {
            written_ = target;
            return;
        }
    }
    try {
        Database::Transaction txn(db_);
        applyPostgresBatch(db_, sql_, batch);
        db_.prepare(
               "INSERT INTO money_writer (id, session, written) VALUES (1, ?1, ?2) "
               "ON CONFLICT (id) DO UPDATE SET session = excluded.session, written = excluded.written")
            .bind(1, session_)
            .bind(2, static_cast<std::int64_t>(target))
            .run();
        txn.commit();
    } catch (...) {
        // Set for failures before COMMIT too; landed() then answers false and the batch is written
        // in full.
        uncertain_ = true;
        throw;
    }
    written_ = target;
}

OpenMoneyStore PostgresMoneyStore::opener(std::string target, AccountTable accounts) {
    // Holds its own copies, because the writer runs this later on its own thread.
    return [target = std::move(target), accounts = std::move(accounts)]() -> std::unique_ptr<MoneyStore> {
        return std::make_unique<PostgresMoneyStore>(target, accounts);
    };
}

}  // namespace server
