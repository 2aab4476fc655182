#pragma once
// TweenSystem: the running tweens of one Engine, advanced once per frame after
// Update and the routines (EngineSystem::OnAfterUpdate), before LateUpdate.
// The engine owns it (Engine::GetSystem), so it is made on the first tween and
// dies with its engine; the tweens still held by handles then read as killed.
// Tweens sit in one vector in the order they were made; finished ones are
// dropped after the pass, and tweens made during the pass first move next frame.
#include <cstddef>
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

private:
    std::vector<TweenHandle> _tweens;
    bool _dirty = false;
};

}  // namespace meadow
