#pragma once
// ItemNodeImage: what an item level looks like outside the merge field: its
// sprite (the animal's face, for icons in the HUD and the panels) and its
// object (the animal's model without the merge logic, for the modes). Both
// come from the level's look in AnimalModels. A sprite is drawn once per level
// into a texture of its own and shared by every icon that shows it; a level
// outside 1..30 shows the nearest one.
#include <array>
#include <memory>

#include "platform/engine/Pool.h"

namespace meadow {

struct Sprite;
class Texture;

class ItemNodeImage {
public:
    // Side of a sprite's texture in pixels (icons are drawn at up to 200 canvas pixels).
    static constexpr int SpriteSize = 192;

    // The table the game shows its items with.
    static ItemNodeImage& Game();

    // Forgets the drawn sprites (they are drawn again on first use).
    void Init();
    std::shared_ptr<Sprite> GetSprite(int level);
    // A builder of the level's model (bones and meshes standing on its origin, facing +z);
    // Instantiate(GetObj(level), parent) returns the "Model" object.
    Prefab GetObj(int level) const;

    // The face of a level drawn into a new texture of `size` pixels.
    static std::shared_ptr<Texture> DrawFace(int level, int size);

private:
    std::array<std::shared_ptr<Sprite>, 30> _sprites;
};

}  // namespace meadow
