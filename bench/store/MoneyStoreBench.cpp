// money_store_bench: the money writer's SQLite store committing rounds of play, batch by batch,
// on a scratch file: four players a table, each round four bets (balance to stake), a payment
// between two stakes and the stakes going home. Prints the CPU and the wall time per write and
// per commit of the thread that commits, as the server's writer thread spends them.
//
//   money_store_bench [--tables 450] [--per-commit 15] [--commits 4000]

#include "server/store/Database.h"
#include "server/store/LedgerWrite.h"
#include "server/store/Schema.h"
#include "server/store/SqliteMoneyStore.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using server::LedgerWrite;

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

int option(int argc, char** argv, std::string_view name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (name == argv[i]) return std::atoi(argv[i + 1]);
    return fallback;
}

std::string userOf(int table, int seat) {
    return "0b7c2f4e-" + std::to_string(1000 + table) + "-4a1d-9e3b-" + std::to_string(100000 + seat);
}

// A user's row as sign-in makes it: the columns beside the balance are what make a row wide.
void addUser(server::Database& db, const std::string& id) {
    db.prepare(
          "INSERT INTO users (id, username, display_name, avatar_url, country_code, platform, created_at, updated_at) "
          "VALUES (?1, ?1, 'Player of the bench', 'https://avatars.example/a/0123456789abcdef.png', 'JO', 'device', 0, 0)")
        .bind(1, id)
        .run();
}

// Round `step` of a table's play, one write per call: four bets, a payment, four stakes home.
LedgerWrite nextWrite(int table, int step) {
    LedgerWrite write;
    write.tableId = "table-" + std::to_string(table) + "-7f3a9c";
    const int phase = step % 9;
    if (phase < 4) {
        write.balances.push_back({userOf(table, phase), -100});
        write.stakes.push_back({userOf(table, phase), 100});
    } else if (phase == 4) {
        write.stakes.push_back({userOf(table, 0), 150});
        write.stakes.push_back({userOf(table, 1), 50});
    } else {
        const int seat = phase - 5;
        const int stake = seat == 0 ? 150 : seat == 1 ? 50 : 100;
        write.balances.push_back({userOf(table, seat), stake});
        write.stakes.push_back({userOf(table, seat), 0});
    }
    return write;
}

}  // namespace

int main(int argc, char** argv) {
    const int tables = option(argc, argv, "--tables", 450);
    const int perCommit = option(argc, argv, "--per-commit", 15);
    const int commits = option(argc, argv, "--commits", 4000);

    char folderTemplate[] = "/tmp/zembrik-money-bench-XXXXXX";
    if (!mkdtemp(folderTemplate)) return 1;
    const std::filesystem::path folder = folderTemplate;
    const auto file = folder / "db";
    {
        server::Database db(file);
        server::migrate(db);
        server::Database::Transaction txn(db);
        for (int table = 0; table < tables; ++table)
            for (int seat = 0; seat < 4; ++seat) addUser(db, userOf(table, seat));
        txn.commit();
    }

    server::SqliteMoneyStore store(file, server::AccountTable{});
    std::vector<int> steps(static_cast<std::size_t>(tables), 0);
    std::vector<LedgerWrite> batch;
    int next = 0;
    const double cpuBefore = threadCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    for (int commit = 0; commit < commits; ++commit) {
        batch.clear();
        // Moves of tables taken in turn, as a loop turn's moves come from many tables.
        for (int i = 0; i < perCommit; ++i) {
            const int table = next;
            next = (next + 7) % tables;
            batch.push_back(nextWrite(table, steps[static_cast<std::size_t>(table)]++));
        }
        store.commit(batch);
    }
    const double cpu = threadCpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    const double writes = static_cast<double>(commits) * perCommit;
    std::printf("money store: %d tables, %d writes a commit, %d commits\n", tables, perCommit, commits);
    std::printf("  CPU %.2f us a write, %.1f us a commit; wall %.2f us a write\n", 1e6 * cpu / writes,
                1e6 * cpu / commits, 1e6 * wall / writes);
    std::filesystem::remove_all(folder);
    return 0;
}
