#pragma once
// What --db names: a SQLite file, or a PostgreSQL server by a libpq connection string.

#include <optional>
#include <string>
#include <string_view>

namespace server {

// The libpq connection string when `target` names PostgreSQL ("postgresql://...",
// "postgres://...", or "postgresql:"/"postgres:" followed by key=value pairs); nullopt for a file.
[[nodiscard]] std::optional<std::string> postgresConnectionString(std::string_view target);

// What the log may say of a target: a file's path, or a server's host (or socket folder) and
// database, never its password or other parameters.
[[nodiscard]] std::string describeStoreTarget(std::string_view target);

}  // namespace server
