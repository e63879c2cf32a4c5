// The server's clock, timers, rate limits, log throttle, random source and identifiers.

#include "server/core/EventLoop.h"
#include "server/core/Ids.h"
#include "server/core/LogThrottle.h"
#include "server/core/RateLimiter.h"
#include "server/core/Rng.h"
#include "server/core/ServerClock.h"
#include "server/core/ServerLog.h"
#include "server/core/Timers.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

namespace server {
namespace {

// Checks the pieces of the server that depend on time or chance, each built in the test itself
// with no server running. The limiter and throttle tests share one pattern: they pass a
// ServerClock to the object, spend something, then move server time with shift, so that a minute
// passes without sleeping. The timer tests instead run a real EventLoop and shorten the waits with
// a large time scale. The last tests cover seeded draws and the form and uniqueness of
// identifiers.
TEST(ServerClock, ScalesGameWaitsIntoRealTime) {
    const ServerClock clock(20.0);
    // A game wait is divided by the scale: 20 / 20 is one second, and 3 / 20 is 0.15 s, or 150 ms.
    EXPECT_EQ(clock.realDuration(20.0), std::chrono::seconds(1));
    EXPECT_EQ(clock.realDuration(3.0), std::chrono::milliseconds(150));
    // A negative wait becomes zero instead of a negative duration, while a scale of zero is
    // refused when the clock is built.
    EXPECT_EQ(clock.realDuration(-1.0), std::chrono::nanoseconds(0));
    EXPECT_THROW(ServerClock(0.0), std::invalid_argument);
    EXPECT_EQ(rfc3339(0), "1970-01-01T00:00:00Z");
    // 1700000000 is 19675 whole days plus 80000 seconds, and 80000 s is 22:13:20.
    EXPECT_EQ(rfc3339(1700000000), "2023-11-14T22:13:20Z");
}

TEST(RateLimiter, SpendsABudgetPerAddressEarnedBackOverAMinuteOfServerTime) {
    ServerClock clock(10000.0);  // the game's scale must not speed the limit up
    RateLimiter limiter(clock, 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.take("10.0.0.1")) << i;
    // Asking with available spends nothing; take both asks and spends.
    EXPECT_FALSE(limiter.available("10.0.0.1"));
    EXPECT_FALSE(limiter.take("10.0.0.1"));
    EXPECT_TRUE(limiter.take("10.0.0.2"));

    clock.shift(std::chrono::seconds(20));  // a third of a minute: one call back
    EXPECT_TRUE(limiter.available("10.0.0.1"));
    EXPECT_TRUE(limiter.take("10.0.0.1"));
    EXPECT_FALSE(limiter.take("10.0.0.1"));

    clock.shift(std::chrono::hours(1));  // never more than a minute's worth
    // An hour at three calls a minute would earn 180 calls, but the budget stops at 3, so the
    // fourth take fails.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.take("10.0.0.1")) << i;
    EXPECT_FALSE(limiter.take("10.0.0.1"));

    // A budget of zero means no limit at all, not that every call is refused.
    RateLimiter unlimited(clock, 0);
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(unlimited.take("10.0.0.1"));
}

TEST(RateLimiter, EarnsABudgetBackOverItsOwnPeriod) {
    ServerClock clock;
    RateLimiter frames(clock, 200, std::chrono::seconds(10));
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(frames.take("socket-1")) << i;
    EXPECT_FALSE(frames.take("socket-1"));
    clock.shift(std::chrono::seconds(1));  // a tenth of the period: twenty back
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(frames.take("socket-1")) << i;
    EXPECT_FALSE(frames.take("socket-1"));
    // No time passes here, so the 200 calls that follow can only come from dropping the spent
    // entry: a key without one starts with a full budget.
    frames.forget("socket-1");  // a new socket with that key starts full
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(frames.take("socket-1")) << i;
}

TEST(RateLimiter, SpendsManyCallsAtOnceOrNone) {
    ServerClock clock;
    RateLimiter bytes(clock, 100, std::chrono::seconds(10));
    EXPECT_TRUE(bytes.take("pair", 60));
    // 60 of 100 are spent, so 40 remain: 41 is refused whole, 40 then fits exactly, and even a
    // single call more fails.
    EXPECT_FALSE(bytes.available("pair", 41));
    EXPECT_FALSE(bytes.take("pair", 41)) << "too many for what is left";
    EXPECT_TRUE(bytes.take("pair", 40)) << "the refused take spent nothing";
    EXPECT_FALSE(bytes.take("pair", 1));
    EXPECT_FALSE(bytes.take("other", 101)) << "more than the whole budget is never let through";
}

TEST(LogThrottle, WritesASourcesFirstLineOfAWindowAndCountsTheRest) {
    std::ostringstream out;
    ServerClock clock;
    {
        // The throttle writes through the log, so it is declared second and destroyed first. Both
        // are gone before the stream is read below.
        ServerLog log(&out);
        LogThrottle throttle(log, clock, std::chrono::seconds(10));
        // Frame 0 is written and frames 1 to 4 are held back, which gives the count of 4 that the
        // next written line carries.
        for (int i = 0; i < 5; ++i) throttle.line("socket 1", "refused frame " + std::to_string(i));
        throttle.line("socket 2", "refused frame of another");
        // A whole window passes, so frame 5 opens a new one and is written; frame 6 falls inside
        // it and is held.
        clock.shift(std::chrono::seconds(10));
        throttle.line("socket 1", "refused frame 5");
        throttle.line("socket 1", "refused frame 6");
        // Dropping a source returns the lines held since its last written one, here just frame 6,
        // and forgets them, so a second drop returns 0. Socket 2 had its only line written, so it
        // has none held.
        EXPECT_EQ(throttle.drop("socket 1"), 1u);
        EXPECT_EQ(throttle.drop("socket 1"), 0u) << "dropped once";
        EXPECT_EQ(throttle.drop("socket 2"), 0u);
    }
    const std::string written = out.str();
    std::vector<std::string> lines;
    std::istringstream in(written);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Three lines also show that drop writes nothing itself. The check is fatal because the lines
    // are indexed next.
    ASSERT_EQ(lines.size(), 3u) << written;
    EXPECT_NE(lines[0].find("refused frame 0"), std::string::npos);
    EXPECT_NE(lines[1].find("refused frame of another"), std::string::npos);
    EXPECT_NE(lines[2].find("refused frame 5 (4 more held back since the last line)"), std::string::npos) << lines[2];
}

TEST(RateLimiter, KeepsASpentBudgetWhileItPrunesAmongManyAddresses) {
    ServerClock clock;
    RateLimiter limiter(clock, 2);
    ASSERT_TRUE(limiter.take("spent"));
    ASSERT_TRUE(limiter.take("spent"));
    clock.shift(std::chrono::minutes(1));  // every earlier budget is full again, "spent" too
    // Spending again after the refill matters: only a budget that is full may be pruned, since a
    // forgotten key starts full. Were this entry dropped as stale, the take after the loop would
    // succeed.
    ASSERT_TRUE(limiter.take("spent"));
    ASSERT_TRUE(limiter.take("spent"));
    // Enough addresses to prune the table, each one call: none of them is full, nor is "spent".
    for (int i = 0; i < 10000; ++i) ASSERT_TRUE(limiter.take("a" + std::to_string(i)));
    EXPECT_FALSE(limiter.take("spent"));
    // Each address has spent one of its two calls, so a second passes. A pruned address would pass
    // here too; the third take for a7 is what shows that its entry was kept.
    for (int i = 0; i < 10000; ++i) EXPECT_TRUE(limiter.take("a" + std::to_string(i))) << i;
    EXPECT_FALSE(limiter.take("a7"));
}

TEST(Timers, FireInTheirOrderAndNotAfterCancelOrDestruction) {
    EventLoop loop;
    const ServerClock clock(1000.0);  // a game second is a real millisecond
    Timers timers(loop, clock);
    // The callbacks capture this list by reference, so it must live until the loop has run them.
    std::vector<int> fired;
    const auto started = std::chrono::steady_clock::now();
    // The timers are armed out of order, so the expected 1, 2, 3 follows from their due times and
    // not from the order of the calls.
    Timer late = timers.afterGame(20.0, [&] { fired.push_back(3); });
    Timer early = timers.afterGame(5.0, [&] { fired.push_back(1); });
    Timer cancelled = timers.afterGame(1.0, [&] { fired.push_back(99); });
    Timer middle = timers.afterGame(10.0, [&] { fired.push_back(2); });
    { Timer dropped = timers.afterGame(2.0, [&] { fired.push_back(98); }); }
    // The cancelled timer and the one destroyed at the end of its block were due first, at 1 and 2
    // ms. Had either stayed armed, 99 or 98 would lead the list.
    cancelled.cancel();
    EXPECT_FALSE(cancelled.pending());
    EXPECT_TRUE(late.pending());
    loop.run();  // returns once no timer is left
    // The longest wait is 20 game seconds, or 20 real ms. Only the lower bound is checked, as a
    // busy machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(20));
    EXPECT_EQ(fired, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(late.pending());
}

TEST(Timers, AReplacedTimerIsCancelled) {
    EventLoop loop;
    const ServerClock clock(1000.0);
    Timers timers(loop, clock);
    int fired = 0;
    Timer timer = timers.afterGame(1.0, [&] { fired += 1; });
    // Assigning over a pending timer must cancel it. The different increments tell the failures
    // apart: 1 means only the old one fired, 11 means both did.
    timer = timers.afterGame(2.0, [&] { fired += 10; });
    loop.run();
    EXPECT_EQ(fired, 10);
}

TEST(Rng, TheSameSeedGivesTheSameDraws) {
    Rng a(42), b(42), c(43);
    std::vector<std::int64_t> drawsA, drawsB, drawsC;
    for (int i = 0; i < 20; ++i) {
        drawsA.push_back(a.uniform(0, 1000000));
        drawsB.push_back(b.uniform(0, 1000000));
        drawsC.push_back(c.uniform(0, 1000000));
    }
    EXPECT_EQ(drawsA, drawsB);
    EXPECT_NE(drawsA, drawsC);
    for (int i = 0; i < 200; ++i) {
        // Both ends belong to the range, so 3, 4 and 5 are all allowed; a range whose ends are
        // reversed throws.
        const auto v = a.uniform(3, 5);
        EXPECT_TRUE(v >= 3 && v <= 5);
    }
    EXPECT_THROW(a.uniform(2, 1), std::invalid_argument);
}

TEST(Ids, AreVersionFourUuidsAndDoNotRepeat) {
    std::set<std::string> seen;
    // The fixed 4 is the UUID version, and the 8, 9, a or b that opens the fourth group is its
    // variant.
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    // From the system's generator, then from two sequences (two servers' notification ids).
    UuidSequence first, second;
    // The sequences are captured by reference so that each call advances the same one. All 1500
    // ids go into one set, so two sequences that started alike would collide at once.
    for (const auto& next : std::vector<std::function<std::string()>>{
             [] { return newUuid(); }, [&first] { return first.next(); }, [&second] { return second.next(); }}) {
        for (int i = 0; i < 500; ++i) {
            const auto id = next();
            EXPECT_TRUE(std::regex_match(id, uuid)) << id;
            EXPECT_TRUE(seen.insert(id).second) << id;
        }
    }
    const auto letters = randomLetters(200);
    EXPECT_EQ(letters.size(), 200u);
    EXPECT_EQ(letters.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
    // The argument counts bytes, and each byte gives two hex digits.
    EXPECT_EQ(randomHex(16).size(), 32u);
}

}  // namespace
}  // namespace server
