#pragma once
// Where the money writer commits: a batch of checked writes in one transaction, all of it or
// none. Another database (one shared by several backend processes) is another MoneyStore; the
// writer's order, group commit and retries stay the same.

#include "server/store/LedgerWrite.h"

#include <functional>
#include <memory>
#include <span>

namespace server {

class MoneyStore {
public:
    virtual ~MoneyStore() = default;
    // Writes the batch in order inside one transaction. Throws when the store fails; then nothing
    // of the batch is written.
    virtual void commit(std::span<const LedgerWrite> batch) = 0;
};

// Opens a store. The writer calls it on its own thread, which is then the only one to use it.
using OpenMoneyStore = std::function<std::unique_ptr<MoneyStore>()>;

}  // namespace server
