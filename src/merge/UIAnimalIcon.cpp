#include "merge/UIAnimalIcon.h"

#include <algorithm>
#include <string>

#include "core/AnimalModels.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace meadow {
namespace {

Image* Disc(const char* name, GameObject* parent) {
    Image* i = UIFactory::CreateImage(name, parent, {10, 10}, Color::White());
    i->SetCircle();
    i->raycastTarget = false;
    return i;
}

void Place(Image* i, float size, Vector2 center, Vector2 extent) {
    if (!i) return;
    RectTransform* rt = i->rectTransform();
    rt->SetSizeDelta(extent * size);
    rt->SetAnchoredPosition(center * size);
}

}  // namespace

UIAnimalIcon* UIAnimalIcon::Create(GameObject* parent, float size, Vector2 anchoredPosition) {
    RectTransform* root = UIFactory::CreateElement("AnimalIcon", parent, {size, size}, anchoredPosition);
    GameObject* go = root->gameObject();
    auto* icon = go->AddComponent<UIAnimalIcon>();
    icon->size = size;
    icon->earL = Disc("EarL", go);
    icon->earR = Disc("EarR", go);
    icon->head = Disc("Head", go);
    icon->muzzle = Disc("Muzzle", go);
    icon->eyeL = Disc("EyeL", go);
    icon->eyeR = Disc("EyeR", go);
    icon->tag = Disc("Tag", go);
    icon->tagText = UIFactory::CreateText("Level", icon->tag->gameObject(), "1", int(size * 0.2f), {size * 0.3f, size * 0.3f});
    icon->tagText->alignH = TextAlignH::Center;
    icon->tagText->alignV = TextAlignV::Middle;
    icon->tagText->color = Color::White();
    icon->tagText->raycastTarget = false;
    icon->SetLevel(1);
    return icon;
}

void UIAnimalIcon::SetLevel(int level) {
    level = std::clamp(level, 1, AnimalModels::LevelCount);
    _level = level;
    const AnimalLook& look = AnimalModels::Look(level);
    const float s = size;
    using Ears = AnimalLook::Ears;
    Color coat = look.body;
    Color inner = look.pattern == AnimalLook::Pattern::Panda ? look.marks : look.accent;
    Color earColor = look.pattern == AnimalLook::Pattern::Panda ? look.marks : coat;
    if (look.ears == Ears::Floppy) earColor = look.pattern == AnimalLook::Pattern::Wool ? look.accent : look.marks;

    Place(head, s, {0, -0.04f}, {0.72f, 0.66f});
    if (head) head->color = coat;
    bool ears = look.ears != Ears::None;
    if (earL) earL->gameObject()->SetActive(ears);
    if (earR) earR->gameObject()->SetActive(ears);
    Vector2 earAt{0.26f, 0.26f}, earSize{0.26f, 0.26f};
    switch (look.ears) {
        case Ears::Round: earAt = {0.27f, 0.24f}; earSize = {0.28f, 0.28f}; break;
        case Ears::Pointy: earAt = {0.22f, 0.28f}; earSize = {0.2f, 0.3f}; break;
        case Ears::Long: earAt = {0.13f, 0.36f}; earSize = {0.16f, 0.48f}; break;
        case Ears::Floppy: earAt = {0.34f, 0.0f}; earSize = {0.18f, 0.36f}; break;
        case Ears::Big: earAt = {0.36f, 0.0f}; earSize = {0.34f, 0.5f}; break;
        case Ears::None: break;
    }
    Place(earL, s, {-earAt.x, earAt.y}, earSize);
    Place(earR, s, {earAt.x, earAt.y}, earSize);
    if (earL) earL->color = earColor;
    if (earR) earR->color = earColor;

    bool beak = look.snout == AnimalLook::Snout::Beak;
    Place(muzzle, s, {0, -0.16f}, beak ? Vector2{0.2f, 0.14f} : Vector2{0.34f, 0.24f});
    if (muzzle) muzzle->color = beak ? (look.plan == AnimalLook::Plan::Bird ? look.accent : look.marks) : inner;
    Place(eyeL, s, {-0.13f, 0.02f}, {0.09f, 0.11f});
    Place(eyeR, s, {0.13f, 0.02f}, {0.09f, 0.11f});
    if (eyeL) eyeL->color = Color::Bytes(30, 28, 36);
    if (eyeR) eyeR->color = Color::Bytes(30, 28, 36);

    Place(tag, s, {0.33f, -0.33f}, {0.3f, 0.3f});
    if (tag) tag->color = AnimalModels::BadgeColor(level);
    if (tagText) {
        tagText->SetText(std::to_string(level));
        tagText->fontSize = int(s * (level >= 10 ? 0.16f : 0.2f));
    }
}

}  // namespace meadow
