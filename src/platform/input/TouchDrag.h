#pragma once
// TouchDrag: lets one finger drag its object over the horizontal plane at the
// object's height (x and z follow the finger, y stays). A press that is not
// over the UI casts the pointer ray (PointerRay); when the nearest hit is a
// collider of this object (or of a child without a TouchDrag of its own) a
// drag starts. Each frame the object goes to where the ray meets the plane;
// release, disabling or removing the component ends the drag. The merge
// board's animals are dragged this way.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/physics/Physics.h"

namespace meadow {

class Collider;

class TouchDrag : public Component {
public:
    // What a drag callback gets: the object's world position and the pointer.
    struct Gesture {
        TouchDrag* drag = nullptr;
        Vector3 position;
        Vector2 screenPosition;
    };

    // Callbacks run in the order they were added; Add returns a token for
    // Remove. A running Invoke calls the handlers it started with.
    class Event {
    public:
        using Handler = std::function<void(const Gesture&)>;
        uint64_t Add(Handler handler);
        bool Remove(uint64_t token);
        void Clear() { _handlers.clear(); }
        size_t size() const { return _handlers.size(); }
        void Invoke(const Gesture& gesture) const;

    private:
        std::vector<std::pair<uint64_t, std::shared_ptr<Handler>>> _handlers;
        uint64_t _next = 1;
    };

    Event onDragStart;
    Event onDrag;  // the object moved under the finger
    Event onDragEnd;

    // Layers the pick ray sees (a collider of another layer in front hides this one).
    uint32_t raycastMask = Physics::DefaultRaycastLayers;
    // World units.
    float maxPickDistance = Physics::Infinity;

    bool IsDragging() const { return _dragging; }
    // True while any TouchDrag drags.
    static bool AnyDragging();
    // Ends the drag now (onDragEnd fires); nothing when none runs.
    void EndDrag();

    ~TouchDrag() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool Owns(const Collider* collider) const;
    void TryBegin();
    void MoveTo(Vector2 screen);
    Gesture Make(Vector2 screen);

    bool _dragging = false;
    float _planeY = 0;
};

}  // namespace meadow
