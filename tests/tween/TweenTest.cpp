/*
 * Checks single tweens: their values, timing, loops and callbacks, and how they end by completion,
 * kill or the loss of their target, owner or engine. Most tests make tweens on the fixture's
 * object, step the engine by hand and compare the value reached and the number of callbacks.
 * Values are mostly compared exactly, which works because the usual step of 1/8 s is a power of
 * two. The last test stands outside the fixture since it has to control when an engine exists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"

namespace meadow {
namespace {

// An empty component, used where a test needs a target or owner that is a component and not the
// object itself.
class Holder : public Component {};

// Counts every callback of a tween.
struct Calls {
    int start = 0, update = 0, step = 0, complete = 0;
    // The callbacks hold the address of this counter, so it must stay in place for as long as the
    // tween can still call them. Returns the handle to allow further chaining.
    TweenHandle Watch(const TweenHandle& t) {
        return t->OnStart([this] { ++start; })
            ->OnUpdate([this] { ++update; })
            ->OnStepComplete([this] { ++step; })
            ->OnComplete([this] { ++complete; });
    }
};

// Frames of 1/8 s keep the arithmetic exact.
constexpr float Frame = 0.125f;

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { Log::SetQuiet(false); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(Frame);
    }

    Engine engine;
    GameObject* go = GameObject::Create("mover");
    Transform* tr = go->transform();
};

TEST_F(TweenTest, MoveEndsExactlyOnItsEndValue) {
    // Values where start + (end - start) × 1 misses the end in float.
    tr->SetPosition({5.7f, 1.3f, -3.3f});
    const Vector3 end{0.1f, -7.1f, 2.9f};
    Calls calls;
    calls.Watch(Tweens::Move(tr, end, 1.0f)->SetEase(Ease::OutBack));
    // Frame times that do not add up to the duration exactly.
    for (int i = 0; i < 70; ++i) engine.Frame(1.0f / 60);
    EXPECT_EQ(tr->position(), end);
    EXPECT_EQ(calls.start, 1);
    EXPECT_EQ(calls.step, 1);
    EXPECT_EQ(calls.complete, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheFrameItIsMadeInCounts) {
    Tweens::LocalMoveX(tr, 8, 1.0f);
    Run(2);  // t = 0.25: OutQuad gives 0.4375
    // 8 × 0.4375 = 3.5. Had the first frame not counted, t would be 0.125 and x only 1.875.
    EXPECT_FLOAT_EQ(tr->localPosition().x, 3.5f);
}

TEST_F(TweenTest, RelativeMovesAddToTheStartValue) {
    // A drop by -5 from y = 5 lands on exactly 0.
    tr->SetPosition({1.3f, 5, 0});
    Tweens::Move(tr, {0, -5, 0}, 1.0f)->SetRelative()->SetEase(Ease::OutBounce);
    Run(8);
    EXPECT_EQ(tr->position(), (Vector3{1.3f, 0, 0}));

    // One-axis moves leave the other axes to anyone else.
    GameObject* child = GameObject::Create("child", go);
    child->transform()->SetLocalPosition({2, 0, 0});
    Tweens::LocalMoveX(child->transform(), -0.5f, 0.5f)->SetRelative()->SetEase(Ease::Linear);
    Tweens::LocalMoveY(child->transform(), 3, 0.5f)->SetEase(Ease::Linear);
    Run(2);
    // Halfway: x has gone half of -0.5 from 2, y half of the way to 3. Each tween writes its own
    // axis, otherwise the later one would undo the earlier.
    EXPECT_EQ(child->transform()->localPosition(), (Vector3{1.75f, 1.5f, 0}));
    Run(2);
    EXPECT_EQ(child->transform()->localPosition(), (Vector3{1.5f, 3, 0}));
}

TEST_F(TweenTest, DelayReadsTheStartValueWhenItEnds) {
    Calls calls;
    calls.Watch(Tweens::LocalMoveX(tr, 10, 0.5f)->SetDelay(0.25f)->SetEase(Ease::Linear));
    Run(1);
    // Moved by someone else during the delay: the tween starts from there.
    tr->SetLocalPosition({6, 0, 0});
    EXPECT_EQ(calls.start, 0);
    // The second frame ends the 0.25 s delay exactly: the start value 6 is read and the start
    // callback runs, but no progress is made yet.
    Run(1);
    EXPECT_EQ(calls.start, 1);
    EXPECT_EQ(tr->localPosition().x, 6);
    Run(2);
    // Half of the way from 6 to 10. A start value read when the tween was made would give 5 here.
    EXPECT_EQ(tr->localPosition().x, 8);
    Run(2);
    EXPECT_EQ(tr->localPosition().x, 10);
    EXPECT_EQ(calls.start, 1);
    EXPECT_EQ(calls.complete, 1);
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    struct Case {
        LoopType type;
        std::vector<float> values;  // after each 1/4 s frame
    };
    const Case cases[] = {
        {LoopType::Restart, {0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 1}},
        {LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f, 0.5f, 0.75f, 1}},
    };
    for (const Case& c : cases) {
        tr->SetLocalPosition({});
        Calls calls;
        std::vector<float> values;
        // The tween finishes within the twelve frames below, so it no longer needs this pass's
        // counter when the next case begins.
        calls.Watch(Tweens::LocalMoveX(tr, 1, 1.0f)->SetEase(Ease::Linear)->SetLoops(3, c.type));
        for (int i = 0; i < 12; ++i) {
            engine.Frame(0.25f);
            values.push_back(tr->localPosition().x);
        }
        EXPECT_EQ(values, c.values) << int(c.type);
        // The last loop counts as a step too, besides running the completion.
        EXPECT_EQ(calls.step, 3);
        EXPECT_EQ(calls.complete, 1);
        EXPECT_EQ(calls.start, 1);
    }
}

TEST_F(TweenTest, StepCallbackSeesTheEndOfItsLoop) {
    std::vector<float> seen;
    Tweens::LocalMoveY(tr, 2, 0.0625f)
        ->SetEase(Ease::Linear)
        ->SetLoops(-1, LoopType::Yoyo)
        ->OnStepComplete([&] { seen.push_back(tr->localPosition().y); });
    // One long frame crosses four loop ends; each fires, in order.
    engine.Frame(0.3f);
    EXPECT_EQ(seen, (std::vector<float>{2, 0, 2, 0}));
    EXPECT_NEAR(tr->localPosition().y, 1.6f, 1e-5f);
}

TEST_F(TweenTest, ForeverLoopCountsStepsAndCompleteEndsTheCurrentOne) {
    float value = 0;
    Calls calls;
    TweenHandle t = calls.Watch(
        Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1, 0.5f)->SetEase(Ease::Linear)->SetLoops(-1));
    Run(20);  // 2.5 s: five loops
    EXPECT_EQ(calls.step, 5);
    EXPECT_EQ(calls.complete, 0);
    EXPECT_TRUE(t->IsActive());
    Run(1);
    EXPECT_EQ(value, 0.25f);

    // A loop without end has no last value, so completing it goes to the end of the current loop,
    // which adds the sixth step and the one completion.
    t->Complete();
    EXPECT_EQ(value, 1);
    EXPECT_EQ(calls.step, 6);
    EXPECT_EQ(calls.complete, 1);
    EXPECT_TRUE(t->IsComplete());
    Run(4);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(calls.step, 6);
}

TEST_F(TweenTest, KillRunsNothingCompleteRunsTheCompletion) {
    // Kill: stays where it is, no callback at all.
    Calls killed;
    TweenHandle k = killed.Watch(Tweens::LocalMoveX(tr, 4, 1.0f)->SetEase(Ease::Linear));
    Run(2);
    k->Kill();
    Run(10);
    // Two frames are a quarter of the way to 4, and x stays there through the ten frames after the
    // kill.
    EXPECT_EQ(tr->localPosition().x, 1);
    EXPECT_EQ(killed.complete, 0);
    EXPECT_EQ(killed.step, 0);
    EXPECT_FALSE(k->IsActive());
    k->Complete();  // too late: nothing
    EXPECT_EQ(killed.complete, 0);

    // Complete during the delay: start value read, end value shown, start and completion run.
    Calls completed;
    TweenHandle c = completed.Watch(Tweens::LocalMoveX(tr, -2, 1.0f)->SetDelay(5));
    c->Complete();
    EXPECT_EQ(tr->localPosition().x, -2);
    EXPECT_EQ(completed.start, 1);
    EXPECT_EQ(completed.complete, 1);
    // Repeated calls on a finished tween do nothing, so a holder of an old handle need not check
    // it first.
    c->Complete();
    c->Kill();
    EXPECT_EQ(completed.complete, 1);

    // Kill(true) completes first; Complete from inside its own callback finishes after it.
    Calls both;
    both.Watch(Tweens::LocalMoveY(tr, 3, 1.0f))->Kill(true);
    EXPECT_EQ(tr->localPosition().y, 3);
    EXPECT_EQ(both.complete, 1);
    TweenHandle self;
    int done = 0;
    // The callback takes the handle by reference because it is assigned only after the chain is
    // built; the first update comes later, in the frame below. Completion must run once even
    // though it is asked for from within the tween's own update.
    self = Tweens::LocalMoveZ(tr, 7, 1.0f)->OnUpdate([&] { self->Complete(); })->OnComplete([&] { ++done; });
    Run(1);
    EXPECT_EQ(tr->localPosition().z, 7);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, KillAndCompleteByTarget) {
    GameObject* other = GameObject::Create("other");
    Holder* holder = other->AddComponent<Holder>();
    float alpha = 1;
    Calls moves, scales, fades, elsewhere;
    moves.Watch(Tweens::Move(tr, {5, 0, 0}, 1.0f));
    scales.Watch(Tweens::Scale(tr, 2, 1.0f)->SetLoops(-1, LoopType::Yoyo));
    // This tween only knows a getter and a setter, so it has no object of its own to be found by;
    // SetTarget gives it one.
    fades.Watch(Tweens::To([&] { return alpha; }, [&](float a) { alpha = a; }, 0, 1.0f)->SetTarget(holder));
    elsewhere.Watch(Tweens::Move(other->transform(), {0, 9, 0}, 1.0f));
    Run(1);
    EXPECT_TRUE(Tweens::IsTweening(tr));
    EXPECT_TRUE(Tweens::IsTweening(go));

    // A transform and its object are one target.
    EXPECT_EQ(Tweens::Complete(tr), 2);
    EXPECT_EQ(tr->position(), (Vector3{5, 0, 0}));
    EXPECT_EQ(tr->localScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(moves.complete, 1);
    EXPECT_EQ(scales.complete, 1);
    EXPECT_FALSE(Tweens::IsTweening(go));

    // Kill by a component target: no callback; the object's own tweens live on.
    EXPECT_EQ(Tweens::Kill(holder), 1);
    EXPECT_EQ(fades.complete, 0);
    EXPECT_TRUE(Tweens::IsTweening(other));
    Run(8);
    EXPECT_EQ(elsewhere.complete, 1);
    EXPECT_EQ(other->transform()->position(), (Vector3{0, 9, 0}));
    EXPECT_EQ(Tweens::Kill(holder), 0);
}

// A target's tweens are reached by the target they have now, in the order
// they were made, and finished ones no longer count for it.
TEST_F(TweenTest, RetargetedTweensAreFoundByTheirNewTargetInTheOrderTheyWereMade) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    std::vector<int> order;
    float v[4] = {};
    auto make = [&](int i) {
        return Tweens::To([&v, i] { return v[i]; }, [&v, i](float x) { v[i] = x; }, 1, 1.0f)
            ->SetTarget(a)
            ->OnComplete([&order, i] { order.push_back(i); });
    };
    TweenHandle t[3] = {make(0), make(1), make(2)};
    Run(1);
    t[2]->SetTarget(b);
    t[0]->SetTarget(b);  // the older one joins after the newer one
    // Tweens 0 and 2 now belong to this target. They complete in the order they were made,
    // although tween 2 was moved here first.
    EXPECT_EQ(Tweens::Kill(b, true), 2);
    EXPECT_EQ(order, (std::vector<int>{0, 2}));
    EXPECT_TRUE(Tweens::IsTweening(a));
    EXPECT_EQ(Tweens::Kill(a, true), 1);
    EXPECT_EQ(order, (std::vector<int>{0, 2, 1}));
    Run(1);
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_FALSE(Tweens::IsTweening(b));
    make(3);
    // The count is 1, for the new tween alone; tween 1 was completed under the same target and
    // must not be counted again.
    EXPECT_EQ(Tweens::Kill(a), 1);
    EXPECT_EQ(Tweens::Kill(b), 0);
}

TEST_F(TweenTest, DestroyedTargetOrOwnerDiesSilently) {
    Calls onTarget, onOwner, onPooled;
    onTarget.Watch(Tweens::Move(tr, {3, 0, 0}, 1.0f));
    GameObject* host = GameObject::Create("host");
    Holder* owner = host->AddComponent<Holder>();
    float v = 0;
    // The getter and setter use only a local variable; the owner is what ties the tween's life to
    // a component.
    onOwner.Watch(Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1, 1.0f)->SetOwner(owner));
    GameObject* pooled = GameObject::Create("pooled");
    onPooled.Watch(Tweens::Scale(pooled->transform(), 0, 1.0f));
    Run(2);
    int updates = onTarget.update;

    GameObject::Destroy(go);
    // Only the component is destroyed, its object lives on; that is enough to end the tween it
    // owns.
    GameObject::Destroy(owner);
    pooled->RenewHandles();  // what a pool does when an instance goes back
    Run(10);
    for (const Calls* c : {&onTarget, &onOwner, &onPooled}) {
        EXPECT_EQ(c->complete, 0);
        EXPECT_EQ(c->step, 0);
    }
    EXPECT_EQ(onTarget.update, updates);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    // The pooled object still exists and keeps the scale it had after two frames: OutQuad at 0.25
    // is 0.4375, and 1 - 0.4375 = 0.5625.
    EXPECT_FLOAT_EQ(pooled->transform()->localScale().x, 0.5625f);

    // Completing a tween of a destroyed target runs nothing either.
    GameObject* doomed = GameObject::Create("doomed");
    Calls late;
    TweenHandle t = late.Watch(Tweens::Move(doomed->transform(), {1, 1, 1}, 1.0f));
    GameObject::Destroy(doomed);
    t->Complete();
    EXPECT_EQ(Tweens::Complete(doomed), 0);
    EXPECT_EQ(late.complete + late.start, 0);
}

TEST_F(TweenTest, TweenedTimeScaleStartsAtZeroAndRampsToOne) {
    float value = 0;
    TweenHandle cycle =
        Tweens::To([&] { return value; }, [&](float v) { value = v; }, 10, 1.0f)->SetEase(Ease::Linear)->SetTimeScale(0);
    // The ramp is a tween on another tween's rate. It is made after the cycle, so in each frame
    // the cycle moves first, with the old rate.
    Tweens::TimeScale(cycle, 1, 0.5f);
    std::vector<float> values, rates;
    for (int i = 0; i < 6; ++i) {
        engine.Frame(Frame);
        values.push_back(value);
        rates.push_back(cycle->timeScale());
    }
    // The rate of a frame is the one the previous frame's rate tween left.
    EXPECT_EQ(rates, (std::vector<float>{0.25f, 0.5f, 0.75f, 1, 1, 1}));
    // Each frame adds rate × 0.125 × 10: 0 in the first, then 0.25 gives 0.3125, 0.5 gives 0.625
    // more, and at full rate 1.25 a frame.
    EXPECT_EQ(values, (std::vector<float>{0, 0.3125f, 0.9375f, 1.875f, 3.125f, 4.375f}));
}

TEST_F(TweenTest, UnscaledTweenRunsWhileGameTimeIsStopped) {
    Time::SetTimeScale(0);
    GameObject* b = GameObject::Create("b");
    Tweens::LocalMoveX(tr, 1, 0.5f)->SetUpdate(true)->SetEase(Ease::Linear);
    Tweens::LocalMoveX(b->transform(), 1, 0.5f)->SetEase(Ease::Linear);
    Run(2);
    EXPECT_EQ(tr->localPosition().x, 0.5f);
    EXPECT_EQ(b->transform()->localPosition().x, 0);
    Run(2);
    EXPECT_EQ(tr->localPosition().x, 1);
    // The scaled tween has not moved but is still alive, waiting for game time to go on.
    EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(TweenTest, JumpArcPeaksAtTheApex) {
    Tweens::Jump(tr, {4, 0, 2}, 2, 1, 1.0f)->SetEase(Ease::Linear);
    Run(4);
    // Halfway along the line in x and z, with the whole apex of 2 added in y.
    EXPECT_EQ(tr->position(), (Vector3{2, 2, 1}));
    Run(4);
    EXPECT_EQ(tr->position(), (Vector3{4, 0, 2}));

    // Two hops of one arc each; relative end; a zero apex stays on the line.
    tr->SetPosition({});
    Tweens::Jump(tr, {8, 0, 0}, 1, 2, 1.0f)->SetEase(Ease::Linear)->SetRelative();
    std::vector<float> heights;
    for (int i = 0; i < 8; ++i) {
        engine.Frame(Frame);
        heights.push_back(tr->position().y);
    }
    // A hop takes four frames. A parabola of height 1 gives 4 × 0.25 × 0.75 = 0.75 at a quarter, 1
    // in the middle and 0 at the landing.
    EXPECT_EQ(heights, (std::vector<float>{0.75f, 1, 0.75f, 0, 0.75f, 1, 0.75f, 0}));
    EXPECT_EQ(tr->position().x, 8);
}

TEST_F(TweenTest, RotateAddPassesFullTurnsAboutAWorldAxis) {
    const Quaternion start = Quaternion::Euler(0, 30, 0);
    tr->SetRotation(start);
    // Start and end are the same orientation, so blending between the two would not move at all;
    // the angle itself has to be tweened.
    Tweens::RotateAdd(tr, Vector3::Right(), 360, 1.0f)->SetEase(Ease::Linear);
    std::vector<float> fromStart;
    for (int i = 0; i < 4; ++i) {
        engine.Frame(0.25f);
        fromStart.push_back(Quaternion::Angle(start, tr->rotation()));
    }
    EXPECT_NEAR(fromStart[0], 90, 0.01f);
    EXPECT_NEAR(fromStart[1], 180, 0.01f);
    // At 270 degrees the shortest way back to the start is 90.
    EXPECT_NEAR(fromStart[2], 90, 0.01f);
    EXPECT_NEAR(fromStart[3], 0, 0.01f);
    // About the world x axis, applied after the start rotation.
    tr->SetRotation(start);
    Tweens::RotateAdd(tr, Vector3::Right(), 360, 1.0f)->SetEase(Ease::Linear);
    engine.Frame(0.25f);
    engine.Frame(0.25f);
    // The angle from the start is the same for a turn about a world or a local axis, so the checks
    // above can't tell them apart. Here the turn multiplied on the left of the start rotation
    // fixes it as the world axis.
    EXPECT_NEAR(Quaternion::Angle(tr->rotation(), Quaternion::AngleAxis(180, Vector3::Right()) * start), 0, 0.01f);
}

TEST_F(TweenTest, RotateLookAtAndScaleReachTheirEnds) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    b->transform()->SetPosition({1, 0, 1});
    Tweens::LocalRotate(a->transform(), {0, -90, 0}, 0.5f);
    Tweens::LookAt(b->transform(), {1, 0, -5}, 0.5f);
    float peak = 0;
    Tweens::Scale(c->transform(), 1, 0.5f)->SetEase(Ease::OutBack)->OnUpdate([&] {
        peak = std::max(peak, c->transform()->localScale().x);
    });
    // Set after the tween was made but before its first frame, so the tween must read 0 as its
    // start. The scale then goes from 0 to 1 and overshoots to about 1.09 at half time, which the
    // peak check relies on.
    c->transform()->SetLocalScale({});
    Run(4);
    EXPECT_NEAR(Quaternion::Angle(a->transform()->localRotation(), Quaternion::Euler(0, -90, 0)), 0, 0.01f);
    // From (1, 0, 1) the point (1, 0, -5) lies straight along -z.
    EXPECT_NEAR(Vector3::Distance(b->transform()->forward(), Vector3::Back()), 0, 1e-4f);
    EXPECT_GT(peak, 1.05f);
    EXPECT_EQ(c->transform()->localScale(), Vector3::One());
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweensDuringThePass) {
    GameObject* b = GameObject::Create("b");
    Calls victim;
    // Sized once and not grown later, because the tweens below keep references to the elements.
    std::vector<float> values(100, 0.0f);
    Tweens::LocalMoveX(tr, 1, 0.125f)->OnComplete([&] {
        // Enough new tweens to move the system's storage mid-pass.
        for (float& v : values)
            Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 1, 0.25f)->SetEase(Ease::Linear);
        // The victim was made after this tween, so its turn in the same pass is still to come; the
        // kill must take effect at once for its update count to stay 0.
        Tweens::Kill(b);
    });
    victim.Watch(Tweens::LocalMoveX(b->transform(), 1, 1.0f));
    Run(1);
    // Made during the pass: they first move in the next frame.
    EXPECT_EQ(values, std::vector<float>(100, 0.0f));
    EXPECT_EQ(victim.update, 0);
    Run(1);
    // One frame is half of the 0.25 s duration.
    EXPECT_EQ(values, std::vector<float>(100, 0.5f));
    EXPECT_EQ(victim.complete + victim.step, 0);
    // Just the hundred new ones: the tween that made them is complete and the victim is gone.
    EXPECT_EQ(Tweens::ActiveCount(), 100);
}

TEST_F(TweenTest, MissingTransformOrEngineIsLoggedAndNeverPlays) {
    Log::Capture capture;
    Calls calls;
    TweenHandle t = calls.Watch(Tweens::Move(nullptr, {1, 1, 1}, 1.0f)->SetEase(Ease::Linear));
    // The handle is not null even though the tween can't play, so a chain of calls on it needs no
    // check.
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->IsActive());
    EXPECT_TRUE(capture.Contains("missing transform"));
    Run(10);
    EXPECT_EQ(calls.update + calls.complete, 0);
}

// No fixture here: its engine would live through the whole test, and this one needs two engines in
// turn and then none.
TEST(TweenEngineTest, TweensDieWithTheirEngine) {
    Log::SetQuiet(true);
    TweenHandle kept;
    float value = 0;
    {
        Engine first;
        kept = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1, 1.0f);
        first.Frame(0.125f);
        EXPECT_EQ(Tweens::ActiveCount(), 1);
    }
    // The handle outlives the engine and can still be asked about its state.
    EXPECT_TRUE(kept->IsKilled());
    kept->Complete();
    float before = value;
    {
        Engine second;
        EXPECT_EQ(Tweens::ActiveCount(), 0);
        // The count above was answered without a tween system, so merely asking for it does not
        // create one.
        EXPECT_EQ(second.FindSystem<TweenSystem>(), nullptr);
        second.RunFrames(10);
    }
    // A new engine does not pick up the tweens of the one before it: ten frames leave the value
    // alone.
    EXPECT_EQ(value, before);
    // No engine at all: logged, not played, no crash.
    Log::Capture capture;
    TweenHandle orphan = Tweens::DelayedCall(0.1f, [] {});
    EXPECT_TRUE(capture.Contains("no engine"));
    EXPECT_FALSE(orphan->IsActive());
    Log::SetQuiet(false);
}

}  // namespace
}  // namespace meadow
