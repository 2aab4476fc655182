#pragma once
// Sequence: a tween made of other tweens, intervals and callbacks laid out on
// one timeline (a fade out, then a callback that swaps the clip, then a fade
// in). The sequence plays its members: they leave the tween system, and their
// own delays count while their own timeScale and SetUpdate do not. Its ease
// (Linear by default) reshapes the whole timeline; loops replay it (Restart
// rewinds every member) or play it backwards (Yoyo, values only: callbacks
// run when the timeline moves forward). Members must be fresh tweens that
// have not started, set up fully before they are added (their length is read
// then), and play once at most per pass (forever loops become 1).
// Kill/Complete by target reach the sequence by its own target (SetTarget),
// not by its members' targets.
#include <memory>
#include <vector>

#include "platform/tween/Tween.h"

namespace meadow {

class Sequence final : public Tween {
public:
    Sequence();

    // Places a tween at the end of the timeline.
    std::shared_ptr<Sequence> Append(const TweenHandle& tween);
    // Places a tween at the start time of the last Append (or Insert).
    std::shared_ptr<Sequence> Join(const TweenHandle& tween);
    // Places a tween at `atSeconds` from the start; the end of the timeline moves only if it is passed.
    std::shared_ptr<Sequence> Insert(float atSeconds, const TweenHandle& tween);
    // Adds empty seconds at the end.
    std::shared_ptr<Sequence> AppendInterval(float seconds);
    // A call at the end of the timeline / at `atSeconds`.
    std::shared_ptr<Sequence> AppendCallback(TweenCallback fn);
    std::shared_ptr<Sequence> InsertCallback(float atSeconds, TweenCallback fn);

    size_t memberCount() const { return _members.size(); }

protected:
    void Apply(float eased, int64_t loop) override;
    void OnKilled() override;

private:
    struct Member {
        double start;
        double length;  // its delay and every loop
        TweenHandle tween;
    };
    std::shared_ptr<Sequence> Self();
    bool Place(double start, const TweenHandle& tween);

    std::vector<Member> _members;  // by start time, insertion order among equals
    double _appendAt = 0;          // where the next Append goes
    double _lastStart = 0;         // start of the last member placed (Join)
    double _shownTime = 0;         // timeline time the members were last moved to
    int64_t _shownLoop = 0;
};

}  // namespace meadow
