#pragma once
// Every table of the server, as an ordered list of migrations. A database records how many it
// has applied (PRAGMA user_version); opening it applies the rest, each in one transaction.
// To change the schema, append a migration to Schema.cpp; never edit one that has shipped.

#include "server/store/Database.h"

namespace server {

// Applies the missing migrations; throws DatabaseError when the file is newer than this build.
void migrate(Database& db);
// Applies the missing migrations up to `version` only, as an older build would have.
void migrateTo(Database& db, int version);
[[nodiscard]] int schemaVersion(Database& db);
[[nodiscard]] int latestSchemaVersion();

}  // namespace server
