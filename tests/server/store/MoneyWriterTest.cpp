// The money writer: writes land in order, many waiting writes share one commit, a write is kept
// by a process killed right after its commit, and what waits for a commit sees it in the file.
#include "tests/server/game/GameTestSupport.h"

#include "server/realtime/CommitGate.h"

#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <csignal>
#include <span>
#include <stdexcept>
#include <mutex>

namespace gametest {
namespace {

using server::CommitGate;
using server::Database;
using server::LedgerWrite;
using server::MoneyWriter;
using server::SqliteLedger;
using server::moneyStoreOpener;
using server::Statement;
using server::test::kScratchAccounts;
using server::test::ScratchDatabase;
using server::test::ScratchFolder;
using server::test::balanceInFile;
using server::test::pay;
using server::test::TwoAccounts;

TEST(MoneyWriter, WaitingWritesShareOneCommitAndLandInOrder) {
    TwoAccounts accounts;
    MoneyWriter writer(moneyStoreOpener(accounts.folder.file(), kScratchAccounts), {});
    std::uint64_t last = 0;
    {
        // Another connection holds a's row (on SQLite, the write lock): the writer waits while
        // 100 writes pile up.
        Database other(accounts.folder.file());
        Database::Transaction holding(other);
        other.prepare("UPDATE balances SET balance = balance WHERE user_id = 'a'").run();
        for (int i = 0; i < 100; ++i) last = writer.submit(pay("a", "b", 10));
        holding.commit();
    }
    EXPECT_EQ(last, 100u);
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(writer.committed(), 100u);
    EXPECT_LE(writer.commits(), 2u) << "the writes waiting together were committed together";
    EXPECT_EQ(balanceInFile(accounts.folder.file(), "a"), 0);
    EXPECT_EQ(balanceInFile(accounts.folder.file(), "b"), 2000);
}

TEST(MoneyWriter, AWriteTheStoreRefusesIsTriedAgainAndNothingAfterItLandsFirst) {
    TwoAccounts accounts;
    MoneyWriter writer(moneyStoreOpener(accounts.folder.file(), kScratchAccounts), {});
    writer.submit(pay("a", "ghost", 10));  // no such account: the store refuses the batch
    EXPECT_FALSE(writer.flush());
    EXPECT_NE(writer.lastError().find("ghost"), std::string::npos) << writer.lastError();
    writer.submit(pay("a", "b", 10));
    EXPECT_FALSE(writer.flush());
    EXPECT_EQ(writer.committed(), 0u);
    EXPECT_EQ(balanceInFile(accounts.folder.file(), "b"), 1000);
}

TEST(MoneyWriter, AProcessKilledRightAfterTheCommitKeepsTheMove) {
    TwoAccounts accounts;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed from inside the commit's own callback: nothing after the commit runs.
        auto* writer = new MoneyWriter(moneyStoreOpener(accounts.folder.file(), kScratchAccounts), [](std::uint64_t upTo) {
            if (upTo >= 3) ::raise(SIGKILL);
        });
        for (int i = 0; i < 3; ++i) writer->submit(pay("a", "b", 100));
        writer->flush();
        ::_exit(3);  // not reached when the kill came
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    EXPECT_EQ(balanceInFile(accounts.folder.file(), "a"), 700);
    EXPECT_EQ(balanceInFile(accounts.folder.file(), "b"), 1300);
}

// What the server sends about a move waits in the gate until the writer's commit, and the
// commit is in the file by then.
TEST(MoneyWriter, NoNoticeOfAMoveLeavesBeforeItsCommit) {
    ScratchFolder folder;
    ScratchDatabase db(folder.file());
    std::mutex mutex;
    std::vector<std::uint64_t> commits;
    SqliteLedger ledger(db, kScratchAccounts);
    ASSERT_TRUE(ledger.openAccount("a", 1000));
    ASSERT_TRUE(ledger.openAccount("b", 1000));
    MoneyWriter writer(moneyStoreOpener(folder.file(), kScratchAccounts), [&](std::uint64_t upTo) {
        const std::lock_guard lock(mutex);
        commits.push_back(upTo);
    });
    ledger.writeThrough(writer);
    CommitGate gate;
    gate.setSource([&ledger] { return ledger.lastWrite(); });

    std::vector<std::pair<std::string, std::optional<Coins>>> sent;  // what was sent, and b's coins in the file then
    const auto notice = [&](std::string what) {
        gate.after([&, what] { sent.emplace_back(what, balanceInFile(folder.file(), "b")); });
    };
    notice("before any move");
    ASSERT_TRUE(ledger.move("t", std::vector<LedgerEntry>{{"a", -300, 0}, {"b", 300, 0}}));
    EXPECT_EQ(ledger.balance("b"), 1300) << "the ledger holds the move at once";
    notice("the move");
    notice("after the move, nothing of its own");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(gate.waiting(), 2u);

    ASSERT_TRUE(writer.flush());
    std::vector<std::uint64_t> done;
    {
        const std::lock_guard lock(mutex);
        done = commits;
    }
    ASSERT_FALSE(done.empty());
    for (const std::uint64_t upTo : done) gate.committed(upTo);
    const std::vector<std::pair<std::string, std::optional<Coins>>> expected = {
        {"before any move", 1000}, {"the move", 1300}, {"after the move, nothing of its own", 1300}};
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(gate.waiting(), 0u);
}

// A store of the test's own, behind the same interface: the first commit is held until two more
// writes wait, then fails. The failed batch is tried again alone and whole; the two that waited
// behind it come after, together.
TEST(MoneyWriter, AFailedBatchIsRetriedAloneBeforeWhatWaitedBehindIt) {
    struct Log {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::vector<std::string>> batches;  // table ids, per commit tried
        bool release = false;
        std::uint64_t committed = 0;
    } log;
    struct HeldStore : server::MoneyStore {
        explicit HeldStore(Log& l) : log(l) {}
        void commit(std::span<const LedgerWrite> batch) override {
            std::unique_lock lock(log.mutex);
            std::vector<std::string> ids;
            for (const LedgerWrite& write : batch) ids.push_back(write.tableId);
            log.batches.push_back(ids);
            log.changed.notify_all();
            if (log.batches.size() == 1) {
                log.changed.wait(lock, [this] { return log.release; });
                throw std::runtime_error("the store is away");
            }
        }
        Log& log;
    };
    const auto numbered = [](const char* tableId) {
        LedgerWrite write;
        write.tableId = tableId;
        return write;
    };
    MoneyWriter writer([&log] { return std::make_unique<HeldStore>(log); }, [&log](std::uint64_t upTo) {
        const std::lock_guard lock(log.mutex);
        log.committed = upTo;
        log.changed.notify_all();
    });
    writer.submit(numbered("1"));
    {
        std::unique_lock lock(log.mutex);
        log.changed.wait(lock, [&log] { return !log.batches.empty(); });
    }
    writer.submit(numbered("2"));
    writer.submit(numbered("3"));
    {
        const std::lock_guard lock(log.mutex);
        log.release = true;
    }
    log.changed.notify_all();
    std::unique_lock lock(log.mutex);
    log.changed.wait(lock, [&log] { return log.committed == 3; });
    const std::vector<std::vector<std::string>> expected = {{"1"}, {"1"}, {"2", "3"}};
    EXPECT_EQ(log.batches, expected);
    EXPECT_NE(writer.lastError().find("the store is away"), std::string::npos) << writer.lastError();
}

struct GateCase {
    const char* name;
    std::vector<std::uint64_t> needs;      // one send each, in this order
    std::uint64_t committed;               // then the store commits up to here
    std::vector<std::size_t> expectedSent;  // the sends that ran, in order
};

class CommitGateOrder : public ::testing::TestWithParam<GateCase> {};

TEST_P(CommitGateOrder, ReleasesInOrderWhatIsCommitted) {
    CommitGate gate;
    std::vector<std::size_t> sent;
    for (std::size_t i = 0; i < GetParam().needs.size(); ++i) gate.after(GetParam().needs[i], [&sent, i] { sent.push_back(i); });
    gate.committed(GetParam().committed);
    EXPECT_EQ(sent, GetParam().expectedSent);
    EXPECT_EQ(gate.waiting(), GetParam().needs.size() - GetParam().expectedSent.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommitGateOrder,
    ::testing::Values(GateCase{"NothingToWaitFor", {0, 0}, 0, {0, 1}},
                      GateCase{"AllCommitted", {1, 2, 3}, 3, {0, 1, 2}},
                      GateCase{"PartlyCommitted", {1, 2, 3}, 2, {0, 1}},
                      GateCase{"NoneCommitted", {4, 5}, 3, {}},
                      GateCase{"ALaterSendWithoutWritesWaitsBehindAnEarlierOne", {2, 0, 0}, 1, {}},
                      GateCase{"CommittedOutOfReachOfTheFirst", {5, 1}, 4, {}}),
    [](const auto& named) { return std::string(named.param.name); });

}  // namespace
}  // namespace gametest
