/*
 * Lays member tweens out on a timeline and drives them as one tween. The calls that add a member
 * go through Place, which checks it and keeps the list sorted by start; the layout can change only
 * before the sequence starts. From then on the base class calls Apply with eased progress, which
 * becomes timeline seconds and then a local time for the members. _appendAt, _lastStart and
 * _duration carry the layout, _shownTime and _shownLoop what the members last showed.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"

namespace meadow {

Sequence::Sequence() : Tween(0) { _ease = Ease::Linear; }

std::shared_ptr<Sequence> Sequence::Self() { return std::static_pointer_cast<Sequence>(shared_from_this()); }

bool Sequence::Place(double start, const TweenHandle& tween) {
    if (IsStarted() || !IsActive()) {
        Log::Error("Tween sequence changed after it started; the new member is ignored");
        return false;
    }
    if (!tween || tween.get() == this) {
        Log::Error("Tween sequence member is missing");
        return false;
    }
    if (tween->_nested || tween->_started || tween->_position > 0 || !tween->IsActive()) {
        Log::Error("Tween sequence member must be a fresh tween (not started, not in another sequence)");
        return false;
    }
    // An endless tween has an infinite FinalPosition, which would make the member's length and the
    // whole timeline infinite.
    if (tween->_loops < 0) {
        Log::Error("Tween with endless loops put into a sequence; it plays one loop there");
        tween->_loops = 1;
    }
    tween->_nested = true;
    Member m{start, tween->FinalPosition(), tween};
    // upper_bound puts a member behind those with an equal start, so the one added later is
    // applied last on the way forward.
    auto at = std::upper_bound(_members.begin(), _members.end(), start,
                               [](double s, const Member& x) { return s < x.start; });
    _members.insert(at, std::move(m));
    _lastStart = start;
    _duration = std::max(_duration, start + tween->FinalPosition());
    return true;
}

std::shared_ptr<Sequence> Sequence::Append(const TweenHandle& tween) {
    if (Place(_appendAt, tween)) _appendAt += tween->FinalPosition();
    _duration = std::max(_duration, _appendAt);
    return Self();
}

// Joining a 3 s tween after a 2 s one appended at 0 starts it at 0 and moves the next Append from
// 2 to 3; a shorter one leaves it at 2.
std::shared_ptr<Sequence> Sequence::Join(const TweenHandle& tween) {
    if (Place(_lastStart, tween)) _appendAt = std::max(_appendAt, _lastStart + tween->FinalPosition());
    return Self();
}

std::shared_ptr<Sequence> Sequence::Insert(float atSeconds, const TweenHandle& tween) {
    Place(std::max(double(atSeconds), 0.0), tween);
    return Self();
}

std::shared_ptr<Sequence> Sequence::AppendInterval(float seconds) {
    if (IsStarted()) {
        Log::Error("Tween sequence changed after it started; the interval is ignored");
        return Self();
    }
    _appendAt += std::max(double(seconds), 0.0);
    _duration = std::max(_duration, _appendAt);
    return Self();
}

// A callback is a zero-length timer whose completion runs fn. It leaves _appendAt alone but sets
// _lastStart, so after Append of 2 s and AppendCallback a Join starts at 2, not 0.
std::shared_ptr<Sequence> Sequence::AppendCallback(TweenCallback fn) {
    TweenHandle t = MakeTimer(0);
    t->OnComplete(std::move(fn));
    Place(_appendAt, t);
    return Self();
}

std::shared_ptr<Sequence> Sequence::InsertCallback(float atSeconds, TweenCallback fn) {
    TweenHandle t = MakeTimer(0);
    t->OnComplete(std::move(fn));
    Place(std::max(double(atSeconds), 0.0), t);
    return Self();
}

void Sequence::Apply(float eased, int64_t loop) {
    double time = double(eased) * _duration;
    if (loop != _shownLoop) {
        // A new pass of a Restart loop begins from the start: rewind last to first
        // so that members sharing a property end on the earliest start value.
        if (loopType() == LoopType::Restart && loop > _shownLoop) {
            for (auto it = _members.rbegin(); it != _members.rend(); ++it) it->tween->Rewind();
            _shownTime = 0;
        }
        _shownLoop = loop;
    }
    if (time >= _shownTime) {
        for (size_t i = 0; i < _members.size(); ++i) {
            Member& m = _members[i];
            double local = time - m.start;
            if (local < 0) break;  // members are by start time
            m.tween->MoveTo(std::min(local, m.length));
            // A member's callback may have killed the sequence, and with it the members.
            if (IsKilled()) return;
        }
    } else {
        // Backwards goes last to first, so of members sharing a property the earliest has the
        // final say. Members that have not started have nothing to take back.
        for (size_t i = _members.size(); i-- > 0;) {
            Member& m = _members[i];
            if (m.tween->IsStarted()) m.tween->MoveTo(std::clamp(time - m.start, 0.0, m.length));
        }
    }
    _shownTime = time;
}

void Sequence::OnKilled() {
    // Killed without completing, so their completion callbacks do not run.
    for (Member& m : _members) m.tween->Kill();
}

}  // namespace meadow
