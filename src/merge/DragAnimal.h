#pragma once
// DragAnimal: the player's drag of an animal and the contact that merges. It
// follows the animal's TouchDrag (drag start, move, end): dragging puts the
// animal in its InDrag state, and dropping it returns it to where the drag
// began. A dragged animal's trigger touching another animal (only equal levels
// share a layer that meets) asks GameManager to merge the pair, at the moment
// of contact: 2 in 100 contacts open the super-merge offer instead.
#include <cstdint>
#include <vector>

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
    void OnTriggerExit(Collider* other) override;

    void OnDragStart();
    void OnDrag();
    void OnDragEnd();

    AnimalBehavior* mAB = nullptr;
    TouchDrag* quickDrag = nullptr;

private:
    // Hands the pair to GameManager when it may merge now.
    void TryMerge(AnimalBehavior* target);

    uint64_t _startToken = 0, _moveToken = 0, _endToken = 0;
    // The animals touching this one now. A pair that began touching before the
    // drag (a walk, a new animal next to its twin) gets no new contact when it
    // is dragged together, so the drag's moves look here too.
    std::vector<Ref<GameObject>> _touching;
};

}  // namespace meadow
