#pragma once
// BlockBuilder: makes a block of the course from its template: a low-poly
// slab (box, drum, hexagon, gift or stack) on a tapering pillar, its top in
// a bright colour with a little decoration at the rim, the centre marker
// child, the landing collider child (CubeTrigger, or EndCubeTrigger on end
// blocks, with the victory effects) and the block components.
#include "jump/BlockData.h"

namespace meadow {

class GameObject;

class BlockBuilder {
public:
    // A block standing on its origin (top face at template.size.y), named after the template.
    static GameObject* Build(const BlockTemplate& block, BlockData::Difficulty difficulty, bool isEnd);
};

}  // namespace meadow
