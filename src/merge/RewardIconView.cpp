/*
 * Builds reward icons out of plain UI images placed under a holder element. Make creates the
 * holder and passes it to Draw, which chooses the shapes by the icon's name; Replace empties an
 * existing holder through Clear and then runs the same Draw. Measures in Draw are fractions of the
 * size passed in, so an icon keeps its proportions at any size.
 */
#include "merge/RewardIconView.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ShapeTextures.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace meadow {
namespace {

// A negative radius asks for a circle, zero or more is the corner radius. The image is no raycast
// target, so it does not catch a tap meant for a button it decorates.
Image* Shape(GameObject* parent, const char* name, Vector2 size, Vector2 at, Color c, float radius) {
    Image* i = UIFactory::CreateImage(name, parent, size, c, at);
    if (radius < 0)
        i->SetCircle();
    else
        i->SetRoundedRect(radius);
    i->raycastTarget = false;
    return i;
}

Image* IconShape(GameObject* parent, Icon icon, float size, Vector2 at, Color c) {
    Image* i = UIFactory::CreateImage(ShapeTextures::IconName(icon), parent, {size, size}, c, at);
    i->SetIcon(icon);
    i->raycastTarget = false;
    return i;
}

void Draw(GameObject* holder, const std::string& icon, float s) {
    if (icon == "diamond") {
        IconShape(holder, Icon::Diamond, s, {0, 0}, Color::Bytes(110, 210, 255));
    } else if (icon == "speed") {
        // At s = 100 the disc is 90 wide and the arrow 60, which leaves a rim of 15 on either
        // side.
        Shape(holder, "Disc", {s * 0.9f, s * 0.9f}, {0, 0}, Color::Bytes(255, 150, 60), -1);
        IconShape(holder, Icon::Arrow, s * 0.6f, {0, 0}, Color::White());
    } else if (icon == "box") {
        // A gift box: the box, its lid, the ribbon and the bow.
        Shape(holder, "Gift", {s * 0.62f, s * 0.5f}, {0, -s * 0.14f}, Color::Bytes(240, 95, 110), s * 0.08f);
        // The parts overlap so that no gap shows: at s = 100 the box spans -39 to 11 in y, the lid
        // 6 to 26, the ribbon -41 to 29 and the bow 21 to 43.
        Shape(holder, "Lid", {s * 0.74f, s * 0.2f}, {0, s * 0.16f}, Color::Bytes(255, 120, 130), s * 0.06f);
        Shape(holder, "Ribbon", {s * 0.13f, s * 0.7f}, {0, -s * 0.06f}, Color::Bytes(255, 220, 80), s * 0.04f);
        Shape(holder, "BowL", {s * 0.22f, s * 0.22f}, {-s * 0.12f, s * 0.32f}, Color::Bytes(255, 220, 80), -1);
        Shape(holder, "BowR", {s * 0.22f, s * 0.22f}, {s * 0.12f, s * 0.32f}, Color::Bytes(255, 220, 80), -1);
    } else if (icon == "star") {
        IconShape(holder, Icon::Star, s, {0, 0}, Color::Bytes(255, 210, 60));
    } else if (icon == "cash") {
        Shape(holder, "Note", {s * 0.9f, s * 0.56f}, {0, 0}, Color::Bytes(110, 190, 110), s * 0.08f);
        Shape(holder, "Mark", {s * 0.3f, s * 0.3f}, {0, 0}, Color::Bytes(200, 240, 190), -1);
    } else {
        // "coin" and anything unknown.
        IconShape(holder, Icon::Coin, s, {0, 0}, Color::Bytes(255, 204, 52));
    }
}

}  // namespace

GameObject* RewardIconView::Make(GameObject* parent, const std::string& icon, float size, Vector2 position) {
    RectTransform* holder = UIFactory::CreateElement("RewardIcon", parent, {size, size}, position);
    Draw(holder->gameObject(), icon, size);
    return holder->gameObject();
}

void RewardIconView::Replace(GameObject* holder, const std::string& icon, float size) {
    if (!holder) return;
    // The old parts must go first, since Draw only adds children.
    Clear(holder);
    Draw(holder, icon, size);
}

void RewardIconView::Clear(GameObject* holder) {
    if (!holder) return;
    Transform* t = holder->transform();
    // Counting down keeps the remaining indices valid even if a child leaves the list during the
    // loop.
    for (int i = t->childCount() - 1; i >= 0; --i)
        if (Transform* c = t->GetChild(i)) {
            // Hidden first, so the old part is out of sight even if its destruction takes effect
            // later.
            c->gameObject()->SetActive(false);
            GameObject::Destroy(c->gameObject());
        }
}

}  // namespace meadow
