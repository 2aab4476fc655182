#pragma once
// TweenSystem: the running tweens of one Engine, advanced once per frame after
// Update and the routines (EngineSystem::OnAfterUpdate), before LateUpdate.
// The engine owns it (Engine::GetSystem), so it is made on the first tween and
// dies with its engine; the tweens still held by handles then read as killed.
// Tweens sit in one vector in the order they were made; finished ones are
// dropped after the pass, and tweens made during the pass first move next frame.
// Each target's tweens are also listed apart (same order), so finding them by
// target costs the number of that target's tweens, not of all tweens.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace meadow {

class TweenSystem final : public EngineSystem {
public:
    TweenSystem() = default;
    ~TweenSystem() override;

    // The system of Engine::Current(), made on first use; null without an engine.
    static TweenSystem* Current();
    // The same, but never made: null when the engine has no tween yet.
    static TweenSystem* Find();

    // Starts playing a tween (ignored when it is nested, finished or already here).
    void Add(const TweenHandle& tween);
    void OnAfterUpdate() override;

    // By target (sequence members are reached through their sequence): the
    // number of tweens affected. Kill runs no callback; Complete runs them.
    int Kill(ObjectHandle target, bool complete);
    int Complete(ObjectHandle target);
    int KillAll(bool complete);
    bool IsTweening(ObjectHandle target) const;
    // Tweens still playing (delays included; not those whose target just died).
    size_t activeCount() const;

    // A registered tween's target changes (Tween::SetTarget).
    void Retarget(Tween* tween, ObjectHandle target);

private:
    static uint64_t KeyOf(ObjectHandle h) { return uint64_t(h.slot) << 32 | h.generation; }
    void Index(Tween* tween);
    void Unindex(Tween* tween);
    // The tweens of `target` in the order they were added, or null.
    const std::vector<Tween*>* TweensOf(ObjectHandle target) const;
    // Completes (and with `kill` ends) the active tweens of `target` in `list`.
    int Finish(const std::vector<Tween*>& list, ObjectHandle target, bool kill);

    std::vector<TweenHandle> _tweens;
    std::unordered_map<uint64_t, std::vector<Tween*>> _byTarget;
    uint64_t _nextOrder = 1;
    bool _dirty = false;
};

}  // namespace meadow
