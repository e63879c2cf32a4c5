/*
 * Passes the server's SQL to the engine chosen when the Database is opened, so callers use the
 * same Statement and Transaction on both. prepare lends out the connection's cached cursor, and
 * the Statement's destructor resets it so that the same text can be prepared again. Transactions
 * send their own BEGIN, SAVEPOINT, COMMIT and ROLLBACK along that path.
 */
#include "server/store/Database.h"

#include "server/store/Connection.h"
#include "server/store/PostgresConnection.h"
#include "server/store/SqliteConnection.h"
#include "server/store/StoreTarget.h"

#include <sqlite3.h>

namespace server {

// The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067
// & 0xff is 19, SQLITE_CONSTRAINT.
bool DatabaseError::isConstraint() const { return (code & 0xff) == SQLITE_CONSTRAINT; }

Statement& Statement::bind(int index, std::int64_t value) {
    cursor_->bindInt64(index, value);
    return *this;
}

Statement& Statement::bind(int index, double value) {
    cursor_->bindDouble(index, value);
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    cursor_->bindText(index, text);
    return *this;
}

Statement& Statement::bindKept(int index, std::string_view text) {
    cursor_->bindTextKept(index, text);
    return *this;
}

Statement& Statement::bind(int index, const std::optional<std::string>& textOrNull) {
    // An empty string is still bound as text; only a missing one becomes NULL.
    return textOrNull ? bind(index, std::string_view(*textOrNull)) : bindNull(index);
}

Statement& Statement::bindNull(int index) {
    cursor_->bindNull(index);
    return *this;
}

bool Statement::step() { return cursor_->step(); }

void Statement::run() {
    while (step()) {
    }
}

bool Statement::isNull(int column) const { return cursor_->isNull(column); }
std::int64_t Statement::int64(int column) const { return cursor_->int64(column); }
int Statement::int32(int column) const { return static_cast<int>(cursor_->int64(column)); }
double Statement::real(int column) const { return cursor_->real(column); }
std::string Statement::text(int column) const { return cursor_->text(column); }
std::string Statement::blob(int column) const { return cursor_->blob(column); }

Statement::~Statement() {
    // A moved-from handle has no cursor, so only the last owner resets it.
    if (cursor_) cursor_->reset();
}

Database::Database(const std::filesystem::path& target) {
    if (const auto postgres = postgresConnectionString(target.string())) {
        connection_ = std::make_unique<detail::PostgresConnection>(*postgres);
    } else {
        connection_ = std::make_unique<detail::SqliteConnection>(target);
    }
}

Database::~Database() = default;

Statement Database::prepare(std::string_view sql) {
    detail::Cursor& cursor = connection_->prepare(sql);
    // Handles of one text share one cursor, so a second would overwrite the first one's bindings
    // and position.
    if (cursor.busy()) throw DatabaseError(SQLITE_MISUSE, "prepare: a statement with the same text is still in use");
    return Statement(cursor);
}

void Database::execScript(const char* sql) { connection_->execScript(sql); }

std::int64_t Database::changes() const { return connection_->changes(); }

bool Database::inTransaction() const { return connection_->inTransaction(); }

void Database::holdRole(StoreRole role, std::chrono::milliseconds patience) {
    const std::string name = role == StoreRole::Loop ? "event loop" : "money writer";
    // The role's enum value is the key itself, so changing it would stop processes with old and
    // new values from excluding each other.
    if (!connection_->holdSole(static_cast<std::int64_t>(role), name, patience)) {
        throw DatabaseError(SQLITE_BUSY, "another backend process uses this database (its " + name +
                                             " connection is open); one process per database");
    }
}

Database::Transaction::Transaction(Database& db) : db_(db), nested_(db.inTransaction()) {
    // The temporary Statement ends with this line, which frees the text for a further nested
    // transaction to prepare.
    db_.prepare(nested_ ? "SAVEPOINT nested" : db_.connection().begin()).run();
}

Database::Transaction::~Transaction() {
    if (!open_) return;
    try {
        if (nested_) {
            // ROLLBACK TO undoes the work but keeps the savepoint, so RELEASE must follow to
            // remove it. Nested levels can share one name because both engines pick the most
            // recent savepoint of that name.
            db_.prepare("ROLLBACK TO nested").run();
            db_.prepare("RELEASE nested").run();
        } else {
            db_.prepare("ROLLBACK").run();
        }
    } catch (...) {
        // Nothing better to do from a destructor; closing the connection rolls back.
    }
}

void Database::Transaction::commit() {
    db_.prepare(nested_ ? "RELEASE nested" : "COMMIT").run();
    // Reached only when the commit did not throw; otherwise the destructor still rolls back.
    open_ = false;
}

}  // namespace server
