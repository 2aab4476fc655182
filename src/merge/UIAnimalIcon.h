#pragma once
// UIAnimalIcon: an animal's icon for the UI (the quick-buy button, the shop,
// the panels): the level's sprite from the application's item images and a
// small level tag in the level's tier colour. Create() builds its images.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace meadow {

class Image;
class Text;

class UIAnimalIcon : public Component {
public:
    // An icon of `size` canvas pixels under `parent`.
    static UIAnimalIcon* Create(GameObject* parent, float size, Vector2 anchoredPosition = {});
    // Shows an item level (1..30) and restores the icon's own colours.
    void SetLevel(int level);
    int level() const { return _level; }

    Image* face = nullptr;
    Image* tag = nullptr;
    Text* tagText = nullptr;
    float size = 100;

private:
    int _level = 0;
};

}  // namespace meadow
