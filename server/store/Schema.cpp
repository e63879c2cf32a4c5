/*
 * Brings a database up to a wanted schema version by running the engine's migration scripts that
 * its recorded count says are missing.
 */
#include "server/store/Schema.h"

#include "server/store/Connection.h"
#include "server/store/SqliteConnection.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>

namespace server {

int latestSchemaVersion() { return static_cast<int>(detail::sqliteMigrations().size()); }

int schemaVersion(Database& db) { return db.connection().schemaVersion(); }

void migrate(Database& db) { migrateTo(db, latestSchemaVersion()); }

void migrateTo(Database& db, int target) {
    detail::Connection& connection = db.connection();
    const auto migrations = connection.migrations();
    const int latest = static_cast<int>(migrations.size());
    const int current = connection.schemaVersion();
    if (current > latest) {
        throw DatabaseError(SQLITE_ERROR, "the database's schema (version " + std::to_string(current) +
                                              ") is newer than this server (version " + std::to_string(latest) + ")");
    }
    // The recorded version is also the index of the next script: at version 3 with five scripts
    // and target 9, indexes 3 and 4 run. A target at or below the current version runs none.
    for (int version = current; version < std::min(target, latest); ++version) {
        Database::Transaction transaction(db);
        db.execScript(migrations[static_cast<std::size_t>(version)]);
        // Recorded before the commit, so a failed script leaves tables and number at the previous
        // version.
        connection.recordSchemaVersion(version + 1);
        transaction.commit();
    }
}

}  // namespace server
