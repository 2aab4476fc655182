#pragma once
// FlipAutoPlayer: a built-in player of the bottle flip for headless runs
// (meadow --headless --scene FlipJump --autoplay SECONDS). After every landing
// it asks the solver for a way on from where the bottle stands and taps like
// a person would: the wait and the air kick come from the plan, each with a
// small seeded error, so a run with a fixed seed repeats exactly and still
// misses now and then. It starts the level, watches the revive video, and
// leaves the end screens; every attempt prints
//   level=<n> rooms=<n> result=<complete|fail> revive=<0|1> taps=<n> seconds=<s>
// and the next attempt starts from the merge world. When the time is up it
// asks the engine to quit.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "FlipJump/FlipSolver.h"
#include "platform/engine/Component.h"

namespace meadow {

class FlipAutoPlayer : public Component {
public:
    double seconds = 0;  // game seconds to play; 0: until stopped
    // Standard deviation of the tap timing error, seconds.
    float tapError = 0.02f;
    std::function<void(const std::string&)> output;

    static FlipAutoPlayer* Attach(double seconds);

    int attempts = 0, completed = 0, failed = 0;

    ~FlipAutoPlayer() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Think();

private:
    class FrameHook;
    void StartAttempt();
    void Play(double now);
    void EndAttempt(bool complete, double now);
    bool Replan(double now);
    void Tap();
    float Noise();

    std::unique_ptr<FrameHook> _hook;
    bool _finished = false;
    bool _inScene = false;
    bool _reported = false;
    bool _leaving = false;
    double _sceneStart = 0;
    double _stateSince = 0;
    int _taps = 0;
    int _revived = 0;
    int _pointerHeld = 0;
    double _groundedSince = -1;
    double _kickAt = -1;       // when to kick from the ground
    double _airKickAt = -1;    // when to give the air kick
    double _lastKick = -1;
    int _kickSubscription = 0;
    float _airDelay = -1;      // the planned air kick, seconds after the kick
    float _toasterDelay = -1;  // the air kick after a toaster's relaunch
    bool _tapped = false;      // the next kick is one of ours
    bool _planned = false;     // the throw from this landing is decided
    std::unique_ptr<FlipSolver> _solver;
    int _roomCount = 0;
    int _level = 0;
};

}  // namespace meadow
