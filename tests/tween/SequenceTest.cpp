/*
 * Checks sequences, tweens laid end to end, joined or inserted on one timeline. The fixture drives
 * a real engine in fixed steps of 1/8 s and counts the frames, and the callbacks write
 * "frame:event" lines into a shared log. A test builds a sequence, runs some frames, then compares
 * positions and the whole log, so both the frame and the order of events are pinned. An event at
 * time T on the timeline is expected in frame T / 0.125, for example 0.75 s in frame 6.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/tween/Tweens.h"

namespace meadow {
namespace {

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { Log::SetQuiet(false); }
    // Frames of 1/8 s, numbered from 1.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            engine.Frame(0.125f);
        }
    }
    // Copies the text into the callback but reads the frame number only when the callback runs, so
    // an entry tells when the event fired and not when it was set up.
    TweenCallback Note(std::string what) {
        return [this, what] { log.push_back(std::to_string(frame) + ":" + what); };
    }

    // Members are built in the order they are declared: the engine comes first, then the object
    // and its transform, which the later initializers use.
    Engine engine;
    GameObject* go = GameObject::Create("mover");
    Transform* tr = go->transform();
    std::vector<std::string> log;
    int frame = 0;
};

TEST_F(SequenceTest, MembersIntervalsAndCallbacksRunInTimelineOrder) {
    auto seq = Tweens::NewSequence();
    // Timeline: x moves from 0 to 0.5 s, the gap lasts to 0.75 s, where the callback sits, and y
    // moves from 0.75 to 1.0 s.
    seq->Append(Tweens::LocalMoveX(tr, 1, 0.5f)->SetEase(Ease::Linear)->OnComplete(Note("move x")))
        ->AppendInterval(0.25f)
        ->AppendCallback(Note("callback"))
        ->Append(Tweens::LocalMoveY(tr, 2, 0.25f)->SetEase(Ease::Linear)->OnStart(Note("move y starts"))
                     ->OnComplete(Note("move y")));
    seq->OnStart(Note("sequence starts"))->OnComplete(Note("sequence"));
    EXPECT_EQ(seq->duration(), 1.0f);

    Run(1);
    // The sequence plays its members; they are no longer tweens of their own.
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    Run(4);
    EXPECT_EQ(tr->localPosition(), (Vector3{1, 0, 0}));  // in the interval
    // Frame 7 is at 0.875 s, halfway through the y move, so y is 1 of 2.
    Run(2);
    EXPECT_EQ(tr->localPosition(), (Vector3{1, 1, 0}));
    Run(3);
    EXPECT_EQ(tr->localPosition(), (Vector3{1, 2, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"1:sequence starts", "4:move x", "6:callback", "6:move y starts",
                                              "8:move y", "8:sequence"}));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(SequenceTest, CompleteRunsEveryRemainingStepInOrder) {
    auto seq = Tweens::NewSequence();
    seq->AppendCallback(Note("first"))
        ->Append(Tweens::LocalMoveX(tr, 3, 1.0f)->OnComplete(Note("move")))
        ->AppendInterval(2)
        ->AppendCallback(Note("last"));
    seq->OnComplete(Note("sequence"));
    Run(1);
    // Called between frames, so the counter still reads 1 and the remaining steps are logged with
    // it, although they lie up to 3 s ahead. "first" sits at time 0, already ran in frame 1 and
    // must not run again.
    seq->Complete();
    EXPECT_EQ(tr->localPosition().x, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"1:first", "1:move", "1:last", "1:sequence"}));
}

TEST_F(SequenceTest, JoinAndInsertPlaceMembersInTime) {
    auto seq = Tweens::NewSequence();
    GameObject* other = GameObject::Create("other");
    // Join starts its member together with the one appended before it, at 0, while Insert takes an
    // absolute time.
    seq->Append(Tweens::LocalMoveX(tr, 1, 0.5f)->OnComplete(Note("a")))
        ->Join(Tweens::LocalMoveY(tr, 1, 0.25f)->OnComplete(Note("joined")))
        ->Insert(0.125f, Tweens::LocalMoveX(other->transform(), 1, 0.5f)->SetDelay(0.25f)->OnStart(Note("inserted starts"))
                            ->OnComplete(Note("inserted")))
        ->InsertCallback(0.25f, Note("at 0.25"));
    // The inserted member (0.125 + its delay 0.25 + 0.5) sets the end.
    EXPECT_EQ(seq->duration(), 0.875f);
    Run(8);
    // The inserted member starts at 0.125 + 0.25 = 0.375 s, frame 3. "joined" ends at 0.25 s, the
    // same moment as the callback, and is logged before it.
    EXPECT_EQ(log, (std::vector<std::string>{"2:joined", "2:at 0.25", "3:inserted starts", "4:a", "7:inserted"}));
}

TEST_F(SequenceTest, RestartLoopsRewindAndReplayCallbacks) {
    int calls = 0;
    std::vector<float> xs;
    auto seq = Tweens::NewSequence();
    seq->Append(Tweens::LocalMoveX(tr, 1, 0.25f)->SetEase(Ease::Linear))->AppendCallback([&] { ++calls; });
    seq->SetLoops(3);
    for (int i = 0; i < 6; ++i) {
        Run(1);
        xs.push_back(tr->localPosition().x);
    }
    // A loop is two frames long. A frame that lands on a loop's end already shows the start of the
    // next one, hence 0 in frames 2 and 4; the last loop stays at 1. The callback at the very end
    // of the timeline must still run once per loop.
    EXPECT_EQ(xs, (std::vector<float>{0.5f, 0, 0.5f, 0, 0.5f, 1}));
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(seq->IsComplete());
}

TEST_F(SequenceTest, YoyoPlaysTheTimelineBackwards) {
    auto seq = Tweens::NewSequence();
    seq->Append(Tweens::LocalMoveX(tr, 1, 0.25f)->SetEase(Ease::Linear))
        ->Append(Tweens::LocalMoveY(tr, 1, 0.25f)->SetEase(Ease::Linear));
    // The second loop walks back through the members: y returns to 0 before x does.
    seq->SetLoops(2, LoopType::Yoyo);
    std::vector<Vector3> ps;
    for (int i = 0; i < 8; ++i) {
        Run(1);
        ps.push_back(tr->localPosition());
    }
    EXPECT_EQ(ps, (std::vector<Vector3>{{0.5f, 0, 0}, {1, 0, 0}, {1, 0.5f, 0}, {1, 1, 0},
                                        {1, 0.5f, 0}, {1, 0, 0}, {0.5f, 0, 0}, {0, 0, 0}}));
}

TEST_F(SequenceTest, KilledSequenceAndDestroyedMemberTargetsAreSilent) {
    // A member whose object dies drops out silently; the sequence goes on.
    GameObject* doomed = GameObject::Create("doomed");
    auto seq = Tweens::NewSequence();
    seq->Append(Tweens::LocalMoveX(doomed->transform(), 1, 0.5f)->OnComplete(Note("doomed move")))
        ->AppendCallback(Note("after"));
    seq->OnComplete(Note("sequence"));
    Run(1);
    GameObject::Destroy(doomed);
    Run(4);
    // The dead member keeps its 0.5 s on the timeline, so "after" still comes in frame 4.
    EXPECT_EQ(log, (std::vector<std::string>{"4:after", "4:sequence"}));

    // Killing a sequence kills its members and runs nothing.
    log.clear();
    TweenHandle member = Tweens::LocalMoveY(tr, 1, 0.5f)->OnComplete(Note("member"));
    auto killed = Tweens::NewSequence();
    killed->Append(member)->AppendCallback(Note("callback"));
    Run(1);
    killed->Kill();
    Run(8);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(member->IsKilled());
    // A sequence with a target is killed by that target.
    auto targeted = Tweens::NewSequence();
    targeted->AppendInterval(1)->AppendCallback(Note("never"));
    targeted->SetTarget(tr);
    // The count is 1 because the y move on the same transform was already killed with its sequence
    // above.
    EXPECT_EQ(Tweens::Kill(tr), 1);
    Run(10);
    EXPECT_TRUE(log.empty());
}

TEST_F(SequenceTest, OnlyFreshTweensJoin) {
    Log::Capture capture;
    TweenHandle running = Tweens::LocalMoveX(tr, 1, 1.0f);
    Run(1);
    auto seq = Tweens::NewSequence();
    // Both appends are refused with one logged error each: the first tween has already played a
    // frame, the second is null. The chain goes on after a refusal.
    seq->Append(running)->Append(nullptr);
    EXPECT_EQ(seq->memberCount(), 0u);
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
    // The running tween is unaffected and still plays on its own.
    Run(7);
    EXPECT_EQ(tr->localPosition().x, 1);
}

}  // namespace
}  // namespace meadow
