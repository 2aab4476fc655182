#pragma once
// UIAnimalIcon: a flat picture of an animal's face for the UI (the quick-buy
// button, later the shop), drawn from the level's look: coat and muzzle
// colours, ear shape and a small level tag. Create() builds its images.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace meadow {

class Image;
class Text;

class UIAnimalIcon : public Component {
public:
    // An icon of `size` canvas pixels under `parent`.
    static UIAnimalIcon* Create(GameObject* parent, float size, Vector2 anchoredPosition = {});
    // Redraws the icon for an item level (1..30).
    void SetLevel(int level);
    int level() const { return _level; }

    Image* head = nullptr;
    Image* earL = nullptr;
    Image* earR = nullptr;
    Image* muzzle = nullptr;
    Image* eyeL = nullptr;
    Image* eyeR = nullptr;
    Image* tag = nullptr;
    Text* tagText = nullptr;
    float size = 100;

private:
    int _level = 0;
};

}  // namespace meadow
