// The hand-over box between threads: tasks run in order, a batch at a time, and the target is
// asked to wake only when no drain of the box is pending.

#include "server/net/detail/TaskBox.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace server::test {
namespace {

TEST(TaskBox, AsksForOneWakeWhileADrainIsPendingAndRunsTasksInOrder) {
    boost::asio::io_context target;
    ServerLog log(nullptr);
    TaskBox box(target, log, "failed: ");
    std::vector<std::string> ran;

    EXPECT_TRUE(box.push([&] { ran.push_back("a"); }));
    EXPECT_FALSE(box.push([&] { ran.push_back("b"); })) << "a wake is pending already";
    box.wake();
    EXPECT_FALSE(box.push([&] { ran.push_back("c"); })) << "the drain posted has not run";
    target.run();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));

    // Drained: the next task needs a wake again.
    EXPECT_TRUE(box.push([&] { ran.push_back("d"); }));
    box.wake();
    target.restart();
    target.run();
    EXPECT_EQ(ran.back(), "d");
}

TEST(TaskBox, WhatComesDuringADrainRunsAfterTheTargetsOtherReadyWork) {
    boost::asio::io_context target;
    ServerLog log(nullptr);
    TaskBox box(target, log, "failed: ");
    std::vector<std::string> ran;
    ASSERT_TRUE(box.push([&] {
        ran.push_back("first");
        // Comes while the box drains: no wake is asked for, and it waits for the next batch.
        EXPECT_FALSE(box.push([&] { ran.push_back("late"); }));
        boost::asio::post(target, [&] { ran.push_back("other"); });
    }));
    box.wake();
    target.run();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "other", "late"}));
}

TEST(TaskBox, ATaskThatThrowsIsLoggedAndTheRestRun) {
    boost::asio::io_context target;
    std::ostringstream out;
    std::vector<std::string> ran;
    {
        ServerLog log(&out);
        TaskBox box(target, log, "a handler failed, serving on: ");
        ASSERT_TRUE(box.push([] { throw std::runtime_error("broken"); }));
        ASSERT_FALSE(box.push([&] { ran.push_back("after"); }));
        box.wake();
        target.run();
        log.flush();
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"after"}));
    EXPECT_NE(out.str().find("a handler failed, serving on: broken"), std::string::npos) << out.str();
}

TEST(TaskBox, TasksFromAnotherThreadAllRunOnTheTargetsThreadInOrder) {
    boost::asio::io_context target;
    auto guard = boost::asio::make_work_guard(target);
    ServerLog log(nullptr);
    TaskBox box(target, log, "failed: ");
    std::vector<int> ran;
    int wakes = 0;
    std::thread runner([&] { target.run(); });
    constexpr int kTasks = 20000;
    for (int i = 0; i < kTasks; ++i) {
        if (box.push([&ran, i] { ran.push_back(i); })) {
            ++wakes;
            box.wake();
        }
    }
    if (box.push([&] { guard.reset(); })) box.wake();
    runner.join();
    ASSERT_EQ(ran.size(), static_cast<std::size_t>(kTasks));
    for (int i = 0; i < kTasks; ++i) ASSERT_EQ(ran[static_cast<std::size_t>(i)], i);
    EXPECT_GE(wakes, 1);
    EXPECT_LT(wakes, kTasks) << "every task asked for its own wake";
}

}  // namespace
}  // namespace server::test
