#pragma once
// JumpAutoPlayer: the challenge's built-in player (meadow --headless --scene
// JumpJump --autoplay SECONDS). It plays like a person who judges distances
// well: after a short reaction time (0.25-0.6 s once the next block has
// settled) it presses for the time the distance to the next centre needs,
// with a timing error that grows with the press (a normal error of 6 % of
// the press time plus 15 ms of motor jitter). After a fall it takes the
// revive video on a seeded draw (60 %); dialogs are read for 0.6-1.4 s before
// they are answered: the start panel with its start button, a fruit's offer
// with the video (70 %) or "No, thanks". A fruit lying close to the line of
// the next hop is aimed at instead of the centre. At the end of a run it prints
//   run=<n> mode=<limited|infinite> stage=<n> blocks=<n> score=<n> rank=<1..3> result=<win|fall> revive=<0|1>
// leaves through the dialog's return control like a player, and starts the
// next run when the meadow has loaded. Frames are coarse (0.1 s) while
// nothing happens and fine (0.02 s) around presses and hops; a press starts
// and ends exactly on its planned times, so a seed repeats every line.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "jump/JumpRandom.h"
#include "platform/engine/Component.h"

namespace meadow {

class JumpAutoPlayer : public Component {
public:
    double seconds = 0;
    float idleFrame = 0.1f;
    float activeFrame = 0.02f;
    float relativeError = 0.06f;
    float motorJitter = 0.015f;
    float reviveRate = 0.6f;
    // A fruit within this distance of the line of the next hop is aimed at; its offer is
    // taken with a video at this rate.
    float fruitReach = 0.4f;
    float fruitVideoRate = 0.7f;
    int fruitAims = 0, fruitVideos = 0;
    std::function<void(const std::string&)> output;

    struct RunResult {
        int run = 0;
        bool limited = true;
        int stage = 1, blocks = 0, score = 0, rank = 1;
        bool win = false, revive = false;
    };
    std::vector<RunResult> results;

    static JumpAutoPlayer* Attach(double seconds);
    // A visit from the meadow's built-in player: it plays the one run of the
    // challenge being entered, sends its line to the log, and once back in the
    // meadow restores the meadow's frame length and removes itself. The video
    // cool-down is left as it is.
    static JumpAutoPlayer* AttachVisit();
    bool visit = false;
    // The press (seconds) that carries a jumper with the default clamps over `distance`.
    static float PressForDistance(float distance);
    static std::string Line(const RunResult& r);
    bool IsFinished() const { return _finished; }

    ~JumpAutoPlayer() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Think();

private:
    class FrameHook;
    void PlanFrame(double now);
    void EndRun(bool win);
    std::unique_ptr<FrameHook> _hook;
    JumpRandom _rng;
    bool _finished = false;
    bool _pressing = false;
    double _pressAt = -1, _releaseAt = -1, _answerAt = -1;
    bool _reviveDecided = false;
    bool _buffDecided = false;
    bool _revived = false;
    bool _runOpen = false;
    bool _runEnded = false;
    int _stageAtStart = 1;
    int _runs = 0;
    const void* _scene = nullptr;
    double _nextRunAt = 0;
    float _meadowFrame = 0;
    bool _sawRun = false;
};

}  // namespace meadow
