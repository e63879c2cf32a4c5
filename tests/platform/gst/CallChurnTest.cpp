// Ends whole calls and single peers of a call again and again, at random moments of their
// setup and while pictures flow, with busy threads beside them. A teardown that races
// GStreamer's threads hangs (the main thread stuck in a state change) or disposes an element
// that still plays; the watchdog turns a hang into a failure with the round and step it hung in,
// and a critical of GStreamer's ends the run where it is raised.
//
// CALL_CHURN_SECONDS (default 20) is how long rounds are started for, CALL_CHURN_LOAD (default 4)
// the number of busy threads, CALL_CHURN_SEED the random seed (printed, to replay a round order).

#include "platform/gst/GstCall.h"
#include "tests/platform/gst/LocalSignaling.h"
#include "tests/platform/gst/TestCallOptions.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using video::CallEvent;
using video::CallEventType;

long long envNumber(const char* name, long long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoll(text) : fallback;
}

// Fails the process when the test stops making progress: a hung teardown never returns to
// report anything itself.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    void at(int round, const char* step) {
        {
            std::lock_guard lock(mutex_);
            round_ = round;
            step_ = step;
            ++progress_;
        }
        changed_.notify_all();
    }

private:
    void watch() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            const auto seen = progress_;
            if (changed_.wait_for(lock, limit_, [&] { return stopping_ || progress_ != seen; })) continue;
            std::fprintf(stderr, "CallChurn: hung for %llds in round %d at \"%s\"\n",
                         static_cast<long long>(limit_.count()), round_, step_);
            std::fflush(stderr);
            std::abort();
        }
    }

    std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    unsigned long long progress_ = 0;
    int round_ = 0;
    const char* step_ = "starting";
    std::thread thread_;
};

// Threads that only spin, so GStreamer's threads are preempted at unlucky moments.
class BusyThreads {
public:
    explicit BusyThreads(int count) {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([this] {
                volatile unsigned long long x = 0;
                while (!stop_.load(std::memory_order_relaxed)) x = x + 1;
            });
    }
    ~BusyThreads() {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

struct Member {
    std::unique_ptr<platform::gst::GstCall> call;
    int accepted = 0;
    int ended = 0;
    int remoteFrames = 0;
};

class Churn {
public:
    Churn(LocalSignaling& hub, engine::Log& log) : hub_(hub), log_(log) {}

    void join(const std::string& address, std::uint32_t colour) {
        auto member = std::make_unique<Member>();
        member->call = platform::gst::makeGstCall(testCallOptions(colour, 160, 120), hub_.connector(), log_, [this] { wake(); });
        ASSERT_NE(member->call, nullptr);
        Member* m = member.get();
        m->call->CallEvents.subscribe(m, [m](video::ICall&, const CallEvent& e) {
            if (e.type == CallEventType::CallAccepted) ++m->accepted;
            if (e.type == CallEventType::CallEnded) ++m->ended;
            if (e.type == CallEventType::FrameUpdate && e.connectionId != video::INVALID_CONNECTION_ID) ++m->remoteFrames;
        });
        m->call->Configure({});
        m->call->Listen(address);
        members_.push_back(std::move(member));
    }

    // Runs every call's update for `span`, or less once `done` holds.
    template <typename Done>
    void pump(Clock::duration span, Done done) {
        const auto until = Clock::now() + span;
        while (Clock::now() < until && !done()) {
            for (auto& m : members_) m->call->Update();
            std::unique_lock lock(mutex_);
            woken_.wait_for(lock, std::chrono::milliseconds(10), [&] { return work_; });
            work_ = false;
        }
    }
    void pump(Clock::duration span) {
        pump(span, [] { return false; });
    }

    // Ends one call; the others are told its peer left while their media flows.
    void end(std::size_t index) { members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(index)); }

    [[nodiscard]] std::size_t size() const { return members_.size(); }
    [[nodiscard]] const Member& at(std::size_t i) const { return *members_[i]; }

private:
    void wake() {
        {
            std::lock_guard lock(mutex_);
            work_ = true;
        }
        woken_.notify_all();
    }

    LocalSignaling& hub_;
    engine::Log& log_;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool work_ = false;
    std::vector<std::unique_ptr<Member>> members_;
};

TEST(CallChurn, EndingCallsAndPeersAtAnyMomentNeverHangs) {
    const auto seconds = envNumber("CALL_CHURN_SECONDS", 20);
    const auto seed = static_cast<std::uint32_t>(envNumber("CALL_CHURN_SEED", std::random_device{}()));
    std::fprintf(stderr, "CallChurn: seed %u, %llds, %lld busy threads\n", seed, seconds,
                 envNumber("CALL_CHURN_LOAD", 4));
    std::mt19937 random(seed);
    auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
    auto millis = [&](int most) { return std::chrono::milliseconds(std::uniform_int_distribution<int>(0, most)(random)); };

    // GStreamer's own criticals (an element disposed while it plays) end the run where they happen.
    g_log_set_fatal_mask("GStreamer", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR));
    LocalSignaling hub;
    engine::Log log;
    Watchdog watchdog(std::chrono::seconds(envNumber("CALL_CHURN_HANG_SECONDS", 60)));
    BusyThreads load(static_cast<int>(envNumber("CALL_CHURN_LOAD", 4)));

    const auto stopStarting = Clock::now() + std::chrono::seconds(seconds);
    int round = 0, connectedRounds = 0, peersEnded = 0;
    while (round < 3 || Clock::now() < stopStarting) {
        ++round;
        const std::string address = "churn-" + std::to_string(round);
        Churn churn(hub, log);
        watchdog.at(round, "joining");
        const int members = std::uniform_int_distribution<int>(2, 4)(random);
        for (int i = 0; i < members; ++i) churn.join(address, 0x204080u * static_cast<std::uint32_t>(i + 1));
        if (::testing::Test::HasFatalFailure()) return;

        // Some rounds end during the offer and answer, the others once pictures flow both ways.
        watchdog.at(round, "connecting");
        const bool waitForPictures = chance(60);
        churn.pump(waitForPictures ? std::chrono::seconds(20) : millis(1500), [&] {
            if (!waitForPictures) return false;
            for (std::size_t i = 0; i < churn.size(); ++i)
                if (churn.at(i).remoteFrames == 0) return false;
            return true;
        });
        bool allConnected = true;
        for (std::size_t i = 0; i < churn.size(); ++i) allConnected = allConnected && churn.at(i).accepted == members - 1;
        if (allConnected) ++connectedRounds;

        // One leaves: every other call drops its branch for that peer while sending to the rest.
        watchdog.at(round, "one call ends");
        churn.end(std::uniform_int_distribution<std::size_t>(0, churn.size() - 1)(random));
        if (allConnected) {
            churn.pump(std::chrono::seconds(10), [&] {
                for (std::size_t i = 0; i < churn.size(); ++i)
                    if (churn.at(i).ended == 0) return false;
                return true;
            });
            for (std::size_t i = 0; i < churn.size(); ++i)
                EXPECT_EQ(churn.at(i).ended, 1) << "round " << round << ": the peer that left is ended once";
            peersEnded += static_cast<int>(churn.size());
        } else {
            churn.pump(millis(300));
        }

        // A newcomer meets the ones left while they still remove the last one's branches.
        if (chance(50)) {
            watchdog.at(round, "a newcomer joins");
            churn.join(address, 0xc0c020u);
            churn.pump(millis(800));
        }

        watchdog.at(round, "the rest end");
        while (churn.size() > 0) {
            churn.end(std::uniform_int_distribution<std::size_t>(0, churn.size() - 1)(random));
            if (chance(50)) churn.pump(millis(200));
        }
    }
    watchdog.at(round, "done");
    std::fprintf(stderr, "CallChurn: %d rounds, %d with every peer connected, %d peer departures seen\n", round,
                 connectedRounds, peersEnded);
    EXPECT_GT(connectedRounds, 0) << "no round got its calls connected: nothing was torn down while media flowed";
}

}  // namespace
