#pragma once
// TimeManager: the hub that calls registered functions once per frame (the HUD
// hangs its per-frame refresh here) and counts the seconds of game time since
// it started. Callbacks run in registration order; one registered twice runs
// twice. A callback registered during a pass waits for the next frame; one
// removed during a pass is not called any more, and one whose owner component
// is gone is dropped without a call.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class TimeManager : public Singleton<TimeManager> {
public:
    float _CurrentTime = 0.0f;  // seconds of game time since Start

    // (owner, key) identifies a registration for removal; owner may be null.
    // Unregister removes the last matching registration. Both return the manager.
    TimeManager& RegisterTimeUpdate(Object* owner, std::function<void()> fn, int key = 0);
    TimeManager& UnregisterTimeUpdate(Object* owner, int key = 0);
    int CallbackCount() const;

    // Calls every registered function once (the engine does it each frame).
    void HandleOnUpdateTime();

    // Engine hooks (public: the engine reads which hooks a type overrides).
    void Start() override;
    void Update() override;

private:
    struct Entry {
        Ref<Object> owner;
        bool hasOwner = false;
        const Object* ownerKey = nullptr;  // identity only, never followed
        int key = 0;
        std::function<void()> fn;
        bool removed = false;
    };
    void Compact();

    std::vector<Entry> _callbacks;
    std::vector<Entry> _pending;  // registered during a pass
    bool _invoking = false;
    bool _dirty = false;
};

}  // namespace meadow
