/*
 * Drives coroutine routines on a headless engine and checks when their steps run, what ends them
 * early and where their errors go. A routine started on the owner component runs at once up to its
 * first wait. Later steps run only inside frames that the test advances by hand, so time is exact
 * and repeatable. The routines report back through pointers to the test's locals, and the fixture
 * collects log lines for the error cases. Nested routines and results completed on another thread
 * go through the same await mechanism.
 */
#include "Probe.h"

#include "engine/AsyncResult.h"
#include "engine/headless/TestEngine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

using engine::Routine;
using enginetest::Probe;

struct RoutineTest : ::testing::Test {
    // Declared before the engine, so it is destroyed after it and the log callback has a live
    // vector to write to during engine shutdown.
    std::vector<std::string> logged;
    engine::headless::TestEngine t;
    engine::Engine& e = t.engine();
    Probe* owner = nullptr;

    void SetUp() override {
        // Prefixing the type name lets a test tell an error from an exception by text alone, for
        // example "Exception: bad content".
        e.log().messageReceived.subscribe(this, [this](const std::string& m, const std::string&, engine::LogType type) {
            logged.push_back(std::string(engine::logTypeName(type)) + ": " + m);
        });
        owner = &e.activeScene().createRoot("owner").add<Probe>(nullptr);
    }
};

// Records the engine time on both sides of the wait, so the marks show both whether the routine
// resumed and at what time.
Routine waitSeconds(std::vector<double>* marks, engine::Engine* e, double s) {
    marks->push_back(e->time());
    co_await engine::seconds(s);
    marks->push_back(e->time());
}

TEST_F(RoutineTest, FirstStepRunsAtOnceAndSecondsResumeOnTheFirstFrameAtOrPastTheDeadline) {
    std::vector<double> marks;
    owner->startRoutine(waitSeconds(&marks, &e, 1.0));
    ASSERT_EQ(marks.size(), 1u);  // ran up to the wait, synchronously
    // Steps of 0.25 are exact in binary, so three frames give exactly 0.75 and the fourth exactly
    // 1.0. With 0.1 steps the exact comparison below could miss by a rounding error.
    for (int i = 0; i < 3; ++i) e.runFrame(0.25f);
    EXPECT_EQ(marks.size(), 1u);  // 0.75 s
    e.runFrame(0.25f);            // 1.0 s
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_DOUBLE_EQ(marks[1], 1.0);
    EXPECT_EQ(owner->runningRoutines(), 0u);
}

// Notes the frame number before each wait, so the first entry comes from the synchronous start and
// later ones from resumed steps.
Routine countFrames(std::vector<std::uint64_t>* frames, engine::Engine* e) {
    for (int i = 0; i < 3; ++i) {
        frames->push_back(e->frameCount());
        co_await engine::nextFrame();
    }
}

TEST_F(RoutineTest, NextFrameResumesExactlyOneFrameLater) {
    std::vector<std::uint64_t> frames;
    // One frame beforehand brings the count to 1. The start then records 1 and the next two frames
    // record 2 and 3, while the third wait is still pending when the test ends.
    e.runFrame(0.1f);
    owner->startRoutine(countFrames(&frames, &e));
    e.runFrame(0.1f);
    e.runFrame(0.1f);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{1, 2, 3}));
}

// The flag is written only after the wait, so it stays false if the routine is ended while
// waiting.
Routine markAfter(bool* reached, double s) {
    co_await engine::seconds(s);
    *reached = true;
}

TEST_F(RoutineTest, RoutineEndsWhenItsComponentIsDestroyed) {
    bool reached = false;
    owner->startRoutine(markAfter(&reached, 0.5));
    owner->node().destroy();
    e.runFrame(0.1f);  // destruction happens at the end of this frame
    // Runs well past the 0.5 s deadline, so an unset flag means the routine was ended and is not
    // merely still waiting.
    e.runFor(2.0, 0.1f);
    EXPECT_FALSE(reached);
}

TEST_F(RoutineTest, RoutineEndsWhenItsNodeIsHiddenAndDoesNotComeBack) {
    bool reached = false;
    owner->startRoutine(markAfter(&reached, 0.5));
    owner->node().setActive(false);
    // Checked before any frame has run: hiding drops the routine at once, not at the next update.
    EXPECT_EQ(owner->runningRoutines(), 0u);
    owner->node().setActive(true);
    e.runFor(2.0, 0.1f);
    EXPECT_FALSE(reached);
}

TEST_F(RoutineTest, HiddenComponentCannotStartARoutine) {
    bool reached = false;
    owner->node().setActive(false);
    // An id of 0 means the routine was refused. The refusal is reported through the log and the
    // return value, not by an exception.
    EXPECT_EQ(owner->startRoutine(markAfter(&reached, 0)), 0u);
    EXPECT_FALSE(reached);
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.back().find("Error: Routine couldn't be started"), std::string::npos);
}

// The counter reaches 1 in the synchronous start and 2 just before the throw, so a value of 2
// proves that the error came from a resumed step.
Routine failAfterAFrame(int* steps) {
    ++*steps;
    co_await engine::nextFrame();
    ++*steps;
    throw std::runtime_error("bad content");
}

TEST_F(RoutineTest, AnErrorEndsOnlyThatRoutineAndIsLogged) {
    int failing = 0;
    bool other = false;
    owner->startRoutine(failAfterAFrame(&failing));
    // Its 0.2 s deadline falls after the other routine has thrown on the first frame, so reaching
    // it shows that the owner's remaining routines carry on.
    owner->startRoutine(markAfter(&other, 0.2));
    e.runFor(0.5, 0.1f);
    EXPECT_EQ(failing, 2);
    EXPECT_TRUE(other);
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "Exception: bad content"), 1);
}

Routine child(std::vector<std::string>* steps) {
    steps->push_back("child begins");
    co_await engine::seconds(0.3);
    steps->push_back("child ends");
}

Routine parent(std::vector<std::string>* steps) {
    steps->push_back("parent begins");
    // The child's first step runs inside this await, before startRoutine returns to the test. The
    // parent continues only after the child has run to its end.
    co_await child(steps);
    steps->push_back("parent resumes");
}

TEST_F(RoutineTest, AwaitingAChildRunsItAtOnceAndResumesWhenItEnds) {
    std::vector<std::string> steps;
    owner->startRoutine(parent(&steps));
    EXPECT_EQ(steps, (std::vector<std::string>{"parent begins", "child begins"}));
    e.runFor(0.3, 0.1f);
    EXPECT_EQ(steps, (std::vector<std::string>{"parent begins", "child begins", "child ends", "parent resumes"}));
}

// Throws after a suspension, so the error has to travel to the parent from a resumed step rather
// than through an ordinary nested call.
Routine failingChild() {
    co_await engine::nextFrame();
    throw std::runtime_error("child failed");
}

Routine catchingParent(std::string* caught) {
    try {
        co_await failingChild();
    } catch (const std::exception& ex) {
        *caught = ex.what();
    }
}

TEST_F(RoutineTest, AChildsErrorIsRaisedInItsParent) {
    std::string caught;
    owner->startRoutine(catchingParent(&caught));
    e.runFrame(0.1f);
    EXPECT_EQ(caught, "child failed");
    // An error caught by the parent counts as handled and does not reach the log.
    EXPECT_TRUE(logged.empty());
}

// The target is assigned only when the await yields a value, so a failed result leaves the earlier
// number in place.
Routine awaitResult(engine::AsyncResult<int> result, int* got, std::string* error) {
    try {
        *got = co_await result;
    } catch (const std::exception& ex) {
        *error = ex.what();
    }
}

TEST_F(RoutineTest, AsyncResultFromAnotherThreadResumesOnTheMainThreadAtTheNextFrame) {
    // The callback wakes the engine, which lets a completion on another thread end a wait for
    // work.
    engine::AsyncResult<int> result([this] { e.wake(); });
    int got = 0;
    std::string error;
    owner->startRoutine(awaitResult(result, &got, &error));
    // The thread completes its own copy of the result and the routine awaits another, so copies
    // must share one state. Joining before the checks keeps them free of a data race.
    std::thread producer([result] { result.complete(42); });
    producer.join();
    EXPECT_EQ(got, 0);  // nothing runs outside a frame
    // A zero timeout leaves no time to wait, so true means that the wake from the completion was
    // remembered.
    EXPECT_TRUE(e.waitForWork(std::chrono::milliseconds(0)));
    e.runFrame(0.1f);
    EXPECT_EQ(got, 42);

    engine::AsyncResult<int> failing;
    owner->startRoutine(awaitResult(failing, &got, &error));
    failing.fail(std::make_exception_ptr(std::runtime_error("refused")));
    failing.complete(7);  // a second completion is ignored
    // The first outcome wins: the routine gets the "refused" error, and neither the later 7 nor a
    // default value replaces the 42.
    e.runFrame(0.1f);
    EXPECT_EQ(error, "refused");
    EXPECT_EQ(got, 42);
}

// Stops the routine that is currently executing. Its coroutine must stay alive until the next
// suspension, and after that it is not resumed, so the counter ends at 1 and not 2.
Routine stopSelf(engine::Component* c, int* after) {
    co_await engine::nextFrame();
    c->stopAllRoutines();
    ++*after;  // the current step still finishes
    co_await engine::nextFrame();
    ++*after;
}

TEST_F(RoutineTest, ARoutineThatStopsItsOwnersRoutinesFinishesOnlyItsCurrentStep) {
    int after = 0;
    owner->startRoutine(stopSelf(owner, &after));
    e.runFor(1.0, 0.1f);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(owner->runningRoutines(), 0u);
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatOne) {
    bool a = false, b = false;
    // Both routines share the same 0.2 s deadline, so the difference in outcome can come only from
    // stopping this id.
    const auto id = owner->startRoutine(markAfter(&a, 0.2));
    owner->startRoutine(markAfter(&b, 0.2));
    owner->stopRoutine(id);
    e.runFor(0.5, 0.1f);
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
}

}  // namespace
