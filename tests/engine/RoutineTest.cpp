/*
 * Drives coroutines and named delayed calls of a component through a real engine loop and checks
 * in which frame the work happens. A routine runs inside StartCoroutine up to its first co_await;
 * after that the engine resumes it between Update and LateUpdate. RunFrames steps 1/60 s, which
 * turns waits in seconds into frame counts. Stopping a routine, or disabling or destroying its
 * owner, ends it for good.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace meadow {
namespace {

class Host : public Component {
public:
    std::vector<std::string> log;
    void Update() override { log.push_back("Update"); }
    void LateUpdate() override { log.push_back("Late"); }
};

class RoutineTest : public ::testing::Test {
protected:
    Engine engine;
    // Members are built in declaration order, so the engine already exists when this creates its
    // object.
    Host* host = GameObject::Create("host")->AddComponent<Host>();
};

// Adds one when started and one per resume, so n reads 1 at once and 4 after three frames. It
// keeps n by reference across its waits, so the int has to outlive the routine.
Routine Counter(int& n) {
    for (;;) {
        ++n;
        co_await NextFrame();
    }
}

TEST_F(RoutineTest, RunsAtOnceThenResumesAfterUpdateBeforeLateUpdate) {
    auto body = [](Host* h) -> Routine {
        h->log.push_back("first");
        co_await NextFrame();
        h->log.push_back("resumed");
    };
    host->StartCoroutine(body(host));
    engine.Frame(0.001f);
    engine.Frame(0.001f);
    std::vector<std::string> want{"first", "Update", "resumed", "Late", "Update", "Late"};
    EXPECT_EQ(host->log, want);
}

TEST_F(RoutineTest, WaitsGameSecondsRealSecondsAndConditions) {
    int step = 0;
    bool flag = false;
    // The captures live in this closure, not in the routine's own frame, so the lambda needs a
    // name that outlives the routine; a temporary would leave it with dangling references.
    auto body = [&]() -> Routine {
        co_await WaitForSeconds(1.0f);
        step = 1;
        co_await WaitForSecondsRealtime(0.5f);
        step = 2;
        co_await WaitUntil([&] { return flag; });
        step = 3;
    };
    host->StartCoroutine(body());
    Time::SetTimeScale(0.5f);
    engine.RunFrames(59);  // 59 frames of 1/60 s at half speed: 0.49 s of game time
    EXPECT_EQ(step, 0);
    Time::SetTimeScale(1.0f);
    // 0.49 s plus 32/60 s is about 1.025 s, so the game-time wait ends near the last of these
    // frames and the real-time wait has hardly begun.
    engine.RunFrames(32);  // past 1 s of game time
    EXPECT_EQ(step, 1);
    Time::SetTimeScale(0.0f);  // real-time wait ignores the pause
    engine.RunFrames(31);
    EXPECT_EQ(step, 2);
    engine.RunFrames(5);
    EXPECT_EQ(step, 2);
    flag = true;
    // The condition is polled again in this frame, although game time still stands at scale 0.
    engine.RunFrames(1);
    EXPECT_EQ(step, 3);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    std::vector<std::string> order;
    auto child = [&]() -> Routine {
        order.push_back("child start");
        co_await NextFrame();
        order.push_back("child end");
    };
    auto parent = [&]() -> Routine {
        order.push_back("parent start");
        co_await child();
        order.push_back("parent end");
    };
    host->StartCoroutine(parent());
    EXPECT_EQ(order, (std::vector<std::string>{"parent start", "child start"}));
    engine.Frame(0.01f);
    // The child's end and the parent's next step fall in the same frame: awaiting a finished child
    // costs no extra frame.
    EXPECT_EQ(order, (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
}

TEST_F(RoutineTest, DisableDestroyAndStopEndRoutinesForGood) {
    int a = 0, b = 0, c = 0;
    host->StartCoroutine(Counter(a));
    RoutineHandle hb = host->StartCoroutine(Counter(b));
    engine.RunFrames(3);
    EXPECT_EQ(a, 4);
    host->StopCoroutine(hb);
    host->gameObject()->SetActive(false);
    engine.RunFrames(3);
    host->gameObject()->SetActive(true);
    engine.RunFrames(3);
    EXPECT_EQ(a, 4);  // stopped, not paused: reactivation does not resume it
    EXPECT_EQ(b, 4);
    host->StartCoroutine(Counter(c));
    // Destroyed before another frame runs, so c keeps the 1 from the routine's start.
    GameObject::Destroy(host->gameObject());
    engine.RunFrames(2);
    EXPECT_EQ(c, 1);
}

TEST_F(RoutineTest, InactiveComponentCannotStartRoutines) {
    int n = 0;
    host->SetEnabled(false);
    EXPECT_FALSE(host->StartCoroutine(Counter(n)));
    // A refused start does not even run the body up to its first co_await.
    EXPECT_EQ(n, 0);
}

TEST_F(RoutineTest, RoutineMayStopItselfAndDestroyItsObject) {
    int after = 0;
    auto body = [&](Host* h) -> Routine {
        co_await NextFrame();
        GameObject::Destroy(h->gameObject());
        // The body is still running when it stops itself. It goes on to the next co_await and is
        // not resumed from there.
        h->StopAllCoroutines();
        co_await NextFrame();
        ++after;
    };
    host->StartCoroutine(body(host));
    engine.RunFrames(4);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(engine.activeScene()->objectCount(), 0);
}

TEST_F(RoutineTest, InvokesAreNotDeduplicatedAndCancelRemovesAllOfAName) {
    int calls = 0, other = 0;
    host->Invoke("Open", [&] { ++calls; }, 0.5f);
    host->Invoke("Open", [&] { ++calls; }, 0.5f);
    host->Invoke("Other", [&] { ++other; }, 0.5f);
    EXPECT_TRUE(host->IsInvoking("Open"));
    engine.RunFrames(31);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(other, 1);
    host->Invoke("Open", [&] { ++calls; }, 0.5f);
    host->Invoke("Open", [&] { ++calls; }, 0.7f);
    host->CancelInvoke("Open");
    EXPECT_FALSE(host->IsInvoking("Open"));
    engine.RunFrames(60);
    EXPECT_EQ(calls, 2);
}

TEST_F(RoutineTest, InvokeRepeatingKeepsItsPeriodAndStopsWithItsObject) {
    int ticks = 0;
    host->InvokeRepeating("Tick", [&] { ++ticks; }, 1.0f, 0.5f);
    engine.RunFrames(60 * 2 + 1);  // calls at 1.0, 1.5, 2.0
    EXPECT_EQ(ticks, 3);
    GameObject::Destroy(host->gameObject());
    // These two seconds would have brought four more calls, at 2.5, 3.0, 3.5 and 4.0.
    engine.RunFrames(120);
    EXPECT_EQ(ticks, 3);
}

TEST_F(RoutineTest, StoppingAnEarlierRoutineSkipsNoOtherRoutineThisFrame) {
    Host* first = GameObject::Create("first")->AddComponent<Host>();
    Host* second = GameObject::Create("second")->AddComponent<Host>();
    Host* third = GameObject::Create("third")->AddComponent<Host>();
    int a = 0, c = 0;
    first->StartCoroutine(Counter(a));
    // The second routine restarts the work of the first one, a stop-and-restart pattern.
    auto restart = [](Host* other) -> Routine {
        co_await NextFrame();
        // This stops an earlier routine while the frame's resumes are under way. If that shifted
        // the entries still to be visited, the third routine would miss a turn and c would end
        // below 4.
        other->StopAllCoroutines();
        co_await NextFrame();
    };
    second->StartCoroutine(restart(first));
    third->StartCoroutine(Counter(c));
    engine.RunFrames(3);
    EXPECT_EQ(c, 4);  // once at start, then once in each of the three frames
}

}  // namespace
}  // namespace meadow
