/*
 * Builds an animal icon as a square root element with two images, the animal's face and a round
 * tag that carries the level number, and repaints them for a given level. Create() stores the size
 * and all widget pointers before its SetLevel(1), because SetLevel() reads them to pick the
 * sprite, the tag colour and the font size.
 */
#include "merge/UIAnimalIcon.h"

#include <algorithm>
#include <string>

#include "core/AnimalModels.h"
#include "core/ApplicationManager.h"
#include "core/ItemNodeImage.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace meadow {

UIAnimalIcon* UIAnimalIcon::Create(GameObject* parent, float size, Vector2 anchoredPosition) {
    RectTransform* root = UIFactory::CreateElement("AnimalIcon", parent, {size, size}, anchoredPosition);
    GameObject* go = root->gameObject();
    auto* icon = go->AddComponent<UIAnimalIcon>();
    icon->size = size;
    icon->face = UIFactory::CreateImage("Face", go, {size, size}, Color::White());
    icon->face->preserveAspect = true;
    // The face, the tag and its text take no raycasts, so a tap on the icon reaches the control
    // under it.
    icon->face->raycastTarget = false;
    icon->tag =
        UIFactory::CreateImage("Tag", go, {size * 0.3f, size * 0.3f}, Color::White(), {size * 0.33f, -size * 0.33f});
    icon->tag->SetCircle();
    icon->tag->raycastTarget = false;
    icon->tagText = UIFactory::CreateText("Level", icon->tag->gameObject(), "1", int(size * 0.2f), {size * 0.3f, size * 0.3f});
    icon->tagText->alignH = TextAlignH::Center;
    icon->tagText->alignV = TextAlignV::Middle;
    icon->tagText->color = Color::White();
    icon->tagText->raycastTarget = false;
    icon->SetLevel(1);
    return icon;
}

void UIAnimalIcon::SetLevel(int level) {
    // Out-of-range levels are clamped: 0 is shown as 1, and level() then returns 1.
    level = std::clamp(level, 1, AnimalModels::LevelCount);
    _level = level;
    if (face) {
        ApplicationManager* app = ApplicationManager::Instance();
        face->sprite = app ? app->GetItemSprite(level) : ItemNodeImage::Game().GetSprite(level);
        face->color = Color::White();
    }
    if (tag) tag->color = AnimalModels::BadgeColor(level);
    if (tagText) {
        tagText->SetText(std::to_string(level));
        tagText->color = Color::White();
        // Two digits need a smaller font to fit the tag: at size 100, level 9 is drawn at 20 and
        // level 10 at 16.
        tagText->fontSize = int(size * (level >= 10 ? 0.16f : 0.2f));
    }
}

}  // namespace meadow
