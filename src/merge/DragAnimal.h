#pragma once
// DragAnimal: the player's drag of an animal and the contact that merges. It
// follows the animal's TouchDrag (drag start, move, end): dragging puts the
// animal in its InDrag state, and dropping it returns it to where the drag
// began. A dragged animal's trigger touching another animal (only equal levels
// share a layer that meets) asks GameManager to merge the pair, at the moment
// of contact: 2 in 100 contacts open the super-merge offer instead.
#include <cstdint>

#include "platform/engine/Component.h"

namespace meadow {

class AnimalBehavior;
class TouchDrag;

class DragAnimal : public Component {
public:
    static constexpr int SuperMergePercent = 2;

    // Finds the behaviour and the touch-drag handle (adds one when missing).
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider* other) override;

    void OnDragStart();
    void OnDrag();
    void OnDragEnd();

    AnimalBehavior* mAB = nullptr;
    TouchDrag* quickDrag = nullptr;

private:
    uint64_t _startToken = 0, _moveToken = 0, _endToken = 0;
};

}  // namespace meadow
