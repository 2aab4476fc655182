/*
 * Builds a text through UIFactory and then sets the label's style on it, so these settings replace
 * whatever the factory chose.
 */
#include "core/GameLabel.h"

#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace meadow {

Text* CreateGameLabel(GameObject* parent, const char* name, const std::string& text, int fontSize, Vector2 size,
                      Vector2 position, Color color, bool outline, bool wrap) {
    Text* t = UIFactory::CreateText(name, parent, text, fontSize, size, position);
    t->alignH = TextAlignH::Center;
    t->alignV = TextAlignV::Middle;
    t->wrap = wrap;
    t->color = color;
    t->raycastTarget = false;
    // Without an outline the effect stays as the factory left it.
    if (outline) {
        t->effect.kind = TextEffect::Kind::Outline;
        t->effect.color = Color(0.1f, 0.12f, 0.2f, 0.75f);
        t->effect.size = 2.5f;
    }
    return t;
}

}  // namespace meadow
