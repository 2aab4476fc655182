#include "scenes/PanelKit.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace meadow {

Text* PanelKit::Label(GameObject* parent, const std::string& text, int fontSize, Vector2 size, Vector2 position,
                      Color color, bool outline) {
    Text* t = UIFactory::CreateText("Label", parent, text, fontSize, size, position);
    t->alignH = TextAlignH::Center;
    t->alignV = TextAlignV::Middle;
    t->wrap = false;
    t->color = color;
    t->raycastTarget = false;
    if (outline) {
        t->effect.kind = TextEffect::Kind::Outline;
        t->effect.color = Color(0.1f, 0.12f, 0.2f, 0.75f);
        t->effect.size = 2.5f;
    }
    return t;
}

Image* PanelKit::Pill(GameObject* parent, const char* name, Vector2 size, Vector2 position, Color color,
                      float radius) {
    Image* i = UIFactory::CreateImage(name, parent, size, color, position);
    i->SetRoundedRect(radius < 0 ? size.y * 0.5f : radius);
    i->raycastTarget = false;
    return i;
}

Image* PanelKit::Circle(GameObject* parent, const char* name, float size, Vector2 position, Color color) {
    Image* i = UIFactory::CreateImage(name, parent, {size, size}, color, position);
    i->SetCircle();
    i->raycastTarget = false;
    return i;
}

Image* PanelKit::IconImage(GameObject* parent, Icon icon, float size, Vector2 position, Color color) {
    Image* i = UIFactory::CreateImage(ShapeTextures::IconName(icon), parent, {size, size}, color, position);
    i->SetIcon(icon);
    i->raycastTarget = false;
    return i;
}

Button* PanelKit::MakeButton(GameObject* parent, const char* name, Vector2 size, Vector2 position, Color color,
                             std::function<void()> onClick, float radius) {
    Image* image = UIFactory::CreateImage(name, parent, size, color, position);
    image->SetRoundedRect(radius < 0 ? std::min(size.x, size.y) * 0.3f : radius);
    auto* b = image->gameObject()->AddComponent<Button>();
    b->onClick.AddListener(std::move(onClick));
    return b;
}

Button* PanelKit::VideoButton(GameObject* parent, const char* name, Vector2 size, Vector2 position, Color color,
                              std::function<void()> onClick, Text** caption, Text** small) {
    Pill(parent, "Lip", size, position + Vector2{0, -7}, color * Color(0.7f, 0.7f, 0.7f, 1), size.y * 0.3f);
    Button* b = MakeButton(parent, name, size, position, color, std::move(onClick), size.y * 0.3f);
    float icon = size.y * 0.46f;
    IconImage(b->gameObject(), Icon::Play, icon, {-size.x * 0.5f + icon * 0.5f + 22, 0}, Color::White());
    float textWidth = size.x - icon - 50;
    float textX = (icon + 12) * 0.5f;
    Text* c = Label(b->gameObject(), "", int(size.y * 0.3f), {textWidth, size.y * 0.42f}, {textX, size.y * 0.14f});
    Text* s = Label(b->gameObject(), "", int(size.y * 0.17f), {textWidth, size.y * 0.26f}, {textX, -size.y * 0.24f},
                    Color::Bytes(240, 232, 255));
    if (caption) *caption = c;
    if (small) *small = s;
    return b;
}

GameObject* PanelKit::PanelRoot(GameObject* canvas, const char* name, Vector2 cardSize, Color ribbon, Text** title,
                                std::function<void()> onClose, GameObject** cardOut) {
    RectTransform* root = UIFactory::CreateElement(name, canvas);
    root->Stretch();
    Image* dim = UIFactory::CreateImage("Dim", root->gameObject(), {720, 1280}, Color(0.05f, 0.08f, 0.15f, 0.6f));
    dim->rectTransform()->Stretch();
    Image* card = UIFactory::CreateImage("Card", root->gameObject(), cardSize, Color::Bytes(255, 250, 240), {0, -20});
    card->SetRoundedRect(36);
    Pill(card->gameObject(), "Edge", {cardSize.x, 18}, {0, -cardSize.y * 0.5f + 4}, Color::Bytes(230, 215, 190), 9);
    Image* band = Pill(card->gameObject(), "Ribbon", {cardSize.x * 0.78f, 84}, {0, cardSize.y * 0.5f - 6}, ribbon, 30);
    Text* t = Label(band->gameObject(), "", 38, {cardSize.x * 0.72f, 70}, {0, 2});
    if (title) *title = t;
    if (onClose) {
        Button* close = MakeButton(card->gameObject(), "Close", {70, 70},
                                   {cardSize.x * 0.5f - 28, cardSize.y * 0.5f - 16}, Color::Bytes(240, 90, 90),
                                   std::move(onClose), 35);
        close->gameObject()->GetComponent<Image>()->SetCircle();
        IconImage(close->gameObject(), Icon::Close, 40, {0, 0}, Color::White());
    }
    if (cardOut) *cardOut = card->gameObject();
    root->gameObject()->SetActive(false);
    return root->gameObject();
}

}  // namespace meadow
