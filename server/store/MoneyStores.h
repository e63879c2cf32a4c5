#pragma once
// The money writer's store for what --db names, beside the loop's own connection to it.

#include "server/store/Database.h"
#include "server/store/MoneyStore.h"

#include <filesystem>

namespace server {

// The store of the engine `target` names (--db's forms).
[[nodiscard]] OpenMoneyStore moneyStoreOpener(const std::filesystem::path& target, const AccountTable& accounts);

// The server's: from now on the writer's connection is the one that writes money (and, on SQLite, the one
// that checkpoints the WAL: `loopDb` stops doing it).
[[nodiscard]] OpenMoneyStore moneyStoreFor(Database& loopDb, const std::filesystem::path& target,
                                           const AccountTable& accounts);

}  // namespace server
