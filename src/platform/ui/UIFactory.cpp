/*
 * Puts UI objects together in layers: CreateElement makes a game object with a RectTransform,
 * CreateImage adds a graphic to such an element, and the button, list and bar builders add their
 * behaviour and child elements to an image. Builders return the component the caller will work
 * with, and its object is reached through gameObject(). Behaviour sits on the same object as the
 * background image, so UISystem finds it when it searches upwards from a hit graphic.
 */
#include "platform/ui/UIFactory.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace meadow {

Canvas* UIFactory::CreateCanvas(const std::string& name) {
    GameObject* go = GameObject::Create(name);
    // The root needs its own RectTransform: UISystem::LayoutCanvas gives up on a canvas without
    // one and lists nothing for it.
    go->AddComponent<RectTransform>();
    return go->AddComponent<Canvas>();
}

RectTransform* UIFactory::CreateElement(const std::string& name, GameObject* parent, Vector2 size,
                                        Vector2 anchoredPosition) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchoredPosition);
    return rt;
}

Image* UIFactory::CreateImage(const std::string& name, GameObject* parent, Vector2 size, Color color,
                              Vector2 anchoredPosition) {
    RectTransform* rt = CreateElement(name, parent, size, anchoredPosition);
    auto* image = rt->gameObject()->AddComponent<Image>();
    image->color = color;
    return image;
}

Text* UIFactory::CreateText(const std::string& name, GameObject* parent, const std::string& text, int fontSize,
                            Vector2 size, Vector2 anchoredPosition) {
    RectTransform* rt = CreateElement(name, parent, size, anchoredPosition);
    auto* label = rt->gameObject()->AddComponent<Text>();
    label->SetText(text);
    label->fontSize = fontSize;
    label->font = FontLibrary::Instance().Display();
    // A label made for a box stays in it: it shrinks (to 60 %), then wraps.
    label->bestFit = true;
    // Rounded to the nearest pixel, with a floor of 10: size 40 may shrink to 24, while size 12
    // gives 7 and is held at 10.
    label->minFontSize = std::max(10, int(float(fontSize) * 0.6f + 0.5f));
    return label;
}

Button* UIFactory::CreateButton(const std::string& name, GameObject* parent, Vector2 size, const std::string& label,
                                Color color, Vector2 anchoredPosition) {
    Image* image = CreateImage(name, parent, size, color, anchoredPosition);
    image->SetRoundedRect(std::min(size.x, size.y) * 0.25f);
    auto* button = image->gameObject()->AddComponent<Button>();
    if (!label.empty()) {
        // An 80 pixel high button gets a 36 pixel label, which CreateText lets shrink to 22.
        Text* text = CreateText("Label", image->gameObject(), label, int(size.y * 0.45f), size);
        text->rectTransform()->Stretch();
        text->alignH = TextAlignH::Center;
        text->alignV = TextAlignV::Middle;
        // Overrides the wrapping that CreateText labels normally fall back on, so only shrinking
        // is left.
        text->wrap = false;
        text->effect = {TextEffect::Kind::Shadow, Color(0, 0, 0, 0.35f), 2};
    }
    return button;
}

ScrollList* UIFactory::CreateScrollList(const std::string& name, GameObject* parent, Vector2 size,
                                        float contentHeight, Vector2 anchoredPosition) {
    // The view is fully transparent but still a graphic, so it can take a press that lands between
    // the rows.
    Image* view = CreateImage(name, parent, size, Color(1, 1, 1, 0), anchoredPosition);
    auto* list = view->gameObject()->AddComponent<ScrollList>();
    RectTransform* content = CreateElement("Content", view->gameObject(), {0, contentHeight});
    // Anchored along the parent's top edge at full width; the zero width passed above adds nothing
    // to that.
    content->SetAnchors({0, 1}, {1, 1});
    // With the pivot on the top edge, a taller content grows downwards and its first rows stay
    // put.
    content->SetPivot({0.5f, 1});
    content->SetAnchoredPosition({0, 0});
    list->content = content;
    return list;
}

Slider* UIFactory::CreateFillBar(const std::string& name, GameObject* parent, Vector2 size, Color back, Color fill,
                                 Vector2 anchoredPosition) {
    Image* bg = CreateImage(name, parent, size, back, anchoredPosition);
    float radius = size.y * 0.5f;
    bg->SetRoundedRect(radius);
    auto* slider = bg->gameObject()->AddComponent<Slider>();
    slider->interactable = false;
    Image* bar = CreateImage("Fill", bg->gameObject(), {0, 0}, fill);
    bar->SetRoundedRect(radius);
    // Raycasts pass over the fill and reach the background, which carries the Slider.
    bar->raycastTarget = false;
    // Both anchors lie on the left edge, so with zero offsets the fill starts with full height and
    // no width, which matches the value 0.
    bar->rectTransform()->SetAnchors({0, 0}, {0, 1});
    bar->rectTransform()->SetPivot({0, 0.5f});
    bar->rectTransform()->SetOffsets({0, 0}, {0, 0});
    slider->fillRect = bar->rectTransform();
    slider->SetValueWithoutNotify(0);
    return slider;
}

}  // namespace meadow
