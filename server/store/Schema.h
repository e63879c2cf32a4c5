#pragma once
// Every table of the server, as an ordered list of migrations, written once per engine
// (SqliteMigrations.cpp, PostgresMigrations.cpp: the same steps, so the same count). A database
// records how many it has applied (SQLite: PRAGMA user_version; PostgreSQL: schema_version);
// opening it applies the rest, each in one transaction. To change the schema, append a
// migration to both lists; never edit one that has shipped.

#include "server/store/Database.h"

namespace server {

// Applies the missing migrations; throws DatabaseError when the file is newer than this build.
void migrate(Database& db);
// Applies the missing migrations up to `version` only, as an older build would have.
void migrateTo(Database& db, int version);
[[nodiscard]] int schemaVersion(Database& db);
// The number of migrations, the same on every engine.
[[nodiscard]] int latestSchemaVersion();

}  // namespace server
