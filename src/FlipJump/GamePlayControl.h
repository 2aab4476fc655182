#pragma once
// GamePlayControl: the flip scene's settings and the state of the attempt.
// An attempt is Playing until the bottle reaches the finish (Won) or lands on
// the floor; a floor landing with the revive still available opens the revive
// offer (Reviving, back to Playing after the video), otherwise the attempt is
// Failed. Only a Playing attempt reacts to the floor and to the finish, so a
// bounce or a late roll cannot reopen a screen or win during the offer.
#include "platform/engine/Singleton.h"

namespace meadow {

class GamePlayControl : public Singleton<GamePlayControl> {
public:
    enum class State { Idle = 0, Start = 1, Run = 2, Finish = 3, Undefined = 4 };
    struct StateChange {
        State oldState = State::Undefined;
        State newState = State::Undefined;
    };
    enum class Attempt { Playing, Reviving, Failed, Won };

    bool IsWon() const { return _isWon; }
    Attempt attempt() const { return _attempt; }
    bool IsPlaying() const { return _attempt == Attempt::Playing; }

    void FinishLevel() { _isWon = true; }
    // The bottle landed on the floor.
    void OnFloorLanding();
    // The bottle entered the finish; false when the attempt is no longer playing.
    bool OnFinishReached();
    // The revive video was watched / the offer was declined, skipped or ran out.
    void OnRevived();
    void OnFailed();

    // Whether the one revive of this attempt is still there ("Key_flipRelifeCount" is 1).
    static bool ReviveAvailable();

    void OnSingletonAwake() override;

private:
    bool _isWon = false;
    Attempt _attempt = Attempt::Playing;
};

}  // namespace meadow
