/*
 * Pins down the exact frame on which each kind of routine wait resumes. Stepper's routines log
 * "name@frame" after their wait, and its LateUpdate adds a "late@" entry on each frame it runs.
 * SetUp steps one frame and clears the log, so tests start between frames 1 and 2, and the
 * expected numbers count on from there.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "support/EngineFixture.h"

namespace {

// Records the frame on which each step of its routines ran.
class Stepper : public Component {
public:
    std::vector<std::string> log;
    bool flag = false;

    Routine WaitFrames(int n) {
        log.push_back("start@" + std::to_string(Time::frameCount()));
        // With n of 0 the loop never suspends, and both entries would carry the same frame.
        for (int i = 0; i < n; ++i) co_await NextFrame{};
        log.push_back("done@" + std::to_string(Time::frameCount()));
    }
    Routine WaitScaled(double s) {
        co_await Seconds{s};
        log.push_back("scaled@" + std::to_string(Time::frameCount()));
    }
    Routine WaitReal(double s) {
        co_await RealSeconds{s};
        log.push_back("real@" + std::to_string(Time::frameCount()));
    }
    Routine WaitFlag() {
        // The predicate captures this, so the component must stay alive as long as the routine
        // waits.
        co_await Until{[this] { return flag; }};
        log.push_back("flag@" + std::to_string(Time::frameCount()));
    }
    Routine WaitEndOfFrame() {
        co_await EndOfFrame{};
        log.push_back("eof@" + std::to_string(Time::frameCount()));
    }
    void LateUpdate() override { log.push_back("late@" + std::to_string(Time::frameCount())); }
};

class RoutineTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        stepper = GameObject::Create("stepper")->AddComponent<Stepper>();
        StepFrames(1);  // frame 1: Start has run
        stepper->log.clear();
    }
    // Looks for one entry anywhere, because the "late@" lines mix with those of the routines.
    bool Logged(const std::string& entry) const {
        return std::find(stepper->log.begin(), stepper->log.end(), entry) != stepper->log.end();
    }
    Stepper* stepper = nullptr;
};

TEST_F(RoutineTest, FirstStepRunsAtOnceAndNextFrameWaitsOneFrameEach) {
    const RoutineHandle h = stepper->StartRoutine(stepper->WaitFrames(2));
    // No frame has been stepped since the start, so the code up to the first co_await ran inside
    // StartRoutine. Two waits from frame 1 then end on frame 3.
    EXPECT_TRUE(Logged("start@1"));
    EXPECT_TRUE(stepper->IsRoutineRunning(h));
    StepFrames(1);
    EXPECT_FALSE(Logged("done@2"));
    StepFrames(1);
    EXPECT_TRUE(Logged("done@3"));
    EXPECT_FALSE(stepper->IsRoutineRunning(h));
}

TEST_F(RoutineTest, ScaledWaitsFreezeAtTimeScaleZeroRealWaitsDoNot) {
    stepper->StartRoutine(stepper->WaitScaled(0.5));
    stepper->StartRoutine(stepper->WaitReal(0.5));
    Time::setTimeScale(0.0f);
    StepFrames(60);  // one real second
    // Sixty frames make one second, so 0.5 s is 30 frames: 1 + 30 = 31.
    EXPECT_TRUE(Logged("real@31"));
    EXPECT_EQ(std::count_if(stepper->log.begin(), stepper->log.end(),
                            [](const std::string& s) { return s.rfind("scaled@", 0) == 0; }),
              0);
    // Frame 61 has been reached and none of the scaled wait has elapsed, so it still needs its
    // full 30 frames and ends on 91.
    Time::setTimeScale(1.0f);
    StepFrames(30);
    EXPECT_TRUE(Logged("scaled@91"));
}

TEST_F(RoutineTest, UntilResumesOnTheFirstPassWherePredicateHolds) {
    stepper->StartRoutine(stepper->WaitFlag());
    StepFrames(3);
    EXPECT_TRUE(stepper->log.empty() || !Logged("flag@4"));
    // Set between frames 4 and 5, so the next check of the predicate falls on frame 5.
    stepper->flag = true;
    StepFrames(1);
    EXPECT_TRUE(Logged("flag@5"));
}

TEST_F(RoutineTest, EndOfFrameRunsAfterLateUpdateOfTheSameFrame) {
    StepFrames(1);
    // Drops "late@2", so that index 0 below is the first entry of frame 3.
    stepper->log.clear();
    stepper->StartRoutine(stepper->WaitEndOfFrame());  // between frames: resumes at the end of the next
    StepFrames(1);
    ASSERT_GE(stepper->log.size(), 2u);
    EXPECT_EQ(stepper->log[0], "late@3");
    EXPECT_EQ(stepper->log[1], "eof@3");
}

TEST_F(RoutineTest, StopByHandleStopAllAndDeactivation) {
    const RoutineHandle a = stepper->StartRoutine(stepper->WaitFrames(5));
    const RoutineHandle b = stepper->StartRoutine(stepper->WaitFrames(5));
    stepper->StopRoutine(a);
    EXPECT_FALSE(stepper->IsRoutineRunning(a));
    EXPECT_TRUE(stepper->IsRoutineRunning(b));
    stepper->StopAllRoutines();
    EXPECT_FALSE(stepper->IsRoutineRunning(b));

    const RoutineHandle c = stepper->StartRoutine(stepper->WaitFrames(2));
    // Deactivation ends the routine for good. Started on frame 1 with two waits, it would have
    // logged "done@3"; reactivating the object and stepping on to frame 6 must not bring it back.
    stepper->gameObject().SetActive(false);
    EXPECT_FALSE(stepper->IsRoutineRunning(c));
    stepper->gameObject().SetActive(true);
    StepFrames(5);
    EXPECT_FALSE(Logged("done@3") || Logged("done@4"));
    // An inactive object cannot start routines.
    stepper->gameObject().SetActive(false);
    EXPECT_EQ(stepper->StartRoutine(stepper->WaitFrames(1)), kInvalidRoutine);
}

}  // namespace
