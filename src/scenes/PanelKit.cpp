/*
 * Builds the overlays' buttons and panel frame by passing fixed style choices to the parts
 * inherited from PanelWidgets. VideoButton goes through MakeButton for its body and adds the
 * darker lip, the icon and two empty captions, which the caller fills later through the returned
 * pointers. Nothing is kept between calls.
 */
#include "scenes/PanelKit.h"

#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace meadow {

Button* PanelKit::MakeButton(GameObject* parent, const char* name, Vector2 size, Vector2 position, Color color,
                             std::function<void()> onClick, float radius) {
    return FlatButton(parent, name, size, position, color, std::move(onClick), radius);
}

Button* PanelKit::VideoButton(GameObject* parent, const char* name, Vector2 size, Vector2 position, Color color,
                              std::function<void()> onClick, Text** caption, Text** small) {
    Pill(parent, "Lip", size, position + Vector2{0, -7}, color * Color(0.7f, 0.7f, 0.7f, 1), size.y * 0.3f);
    Button* b = MakeButton(parent, name, size, position, color, std::move(onClick), size.y * 0.3f);
    float icon = size.y * 0.46f;
    IconImage(b->gameObject(), Icon::Play, icon, {-size.x * 0.5f + icon * 0.5f + 22, 0}, Color::White());
    // For a 380 by 112 button the icon is about 52 wide and ends at x -116. The captions are 278
    // wide around x 32, so they run from -107 to 171, clear of the icon and inside the right edge
    // at 190.
    float textWidth = size.x - icon - 50;
    float textX = (icon + 12) * 0.5f;
    Text* c = Label(b->gameObject(), "", int(size.y * 0.3f), {textWidth, size.y * 0.42f}, {textX, size.y * 0.14f});
    Text* s = Label(b->gameObject(), "", int(size.y * 0.17f), {textWidth, size.y * 0.26f}, {textX, -size.y * 0.24f},
                    Color::Bytes(240, 232, 255));
    // Either out pointer may be null when the caller has no use for that caption; the Text is
    // created all the same.
    if (caption) *caption = c;
    if (small) *small = s;
    return b;
}

GameObject* PanelKit::PanelRoot(GameObject* canvas, const char* name, Vector2 cardSize, Color ribbon, Text** title,
                                std::function<void()> onClose, GameObject** cardOut) {
    PanelFrameStyle style;
    style.ribbonWidth = 0.78f;
    style.titleWidth = 0.72f;
    style.close = Color::Bytes(240, 90, 90);
    style.closeLip = false;
    return PanelWidgets::PanelRoot(canvas, name, cardSize, ribbon, title, std::move(onClose), cardOut, style);
}

}  // namespace meadow
