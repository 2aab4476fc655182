/*
 * Builds the start panel and the fruit offer from plain UI shapes and wires them to their
 * managers. Each builder stores the finished dialog view in its manager first, then moves, fills
 * and connects the pieces through that stored view. The small helpers draw discs, badges and fruit
 * pictures, relying on creation order, since later siblings cover earlier ones. Button callbacks
 * hold a Ref to the manager and test it on each click, so a click after the manager is gone does
 * nothing.
 */
#include "jump/FruitHud.h"

#include <string>

#include "jump/BeginStartManager.h"
#include "jump/CreateFruit.h"
#include "jump/FruitBuffManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ShapeTextures.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace meadow {
namespace {

// Moves c towards white by the fraction k: 0 keeps the colour, 0.6 goes 60 percent of the way and
// 1 gives white.
Color Lighter(Color c, float k) { return Color::Lerp(c, Color::White(), k); }

// Raycasts are off because the discs are pictures: one lying on a control must not take the click
// meant for it.
Image* Disc(GameObject* parent, const char* name, float size, Vector2 at, Color c) {
    Image* i = UIFactory::CreateImage(name, parent, {size, size}, c, at);
    i->SetCircle();
    i->raycastTarget = false;
    return i;
}

// The ability's icon as the meadow's HUD draws it: a coin on gold, or "%" on its colour.
GameObject* AbilityBadge(GameObject* parent, const char* name, float size, Vector2 at, Color c, bool discount) {
    // The white ring is the parent, and the face at 86 percent of its size leaves a rim of 7
    // percent on each side, about 8 pixels for a badge of 118.
    Image* ring = Disc(parent, name, size, at, Color::White());
    Image* face = Disc(ring->gameObject(), "Face", size * 0.86f, {}, c);
    if (discount) {
        // The font is half the badge, cut to a whole number: 59 for a badge of 118, 28 for one of
        // 56.
        Text* t = UIFactory::CreateText("Percent", face->gameObject(), "%", int(size * 0.5f), {size, size}, {0, 2});
        t->alignH = TextAlignH::Center;
        t->alignV = TextAlignV::Middle;
        t->color = Color::White();
        t->effect = {TextEffect::Kind::Shadow, Color(0, 0, 0, 0.3f), 2};
    } else {
        Image* coin =
            UIFactory::CreateImage("Coin", face->gameObject(), {size * 0.6f, size * 0.6f}, Color::Bytes(255, 240, 170));
        coin->SetIcon(Icon::Coin);
        coin->raycastTarget = false;
    }
    return ring->gameObject();
}

// A flat picture of a fruit kind in a box of about `size` pixels.
void FruitPicture(GameObject* node, const FruitData::Kind& kind, float size) {
    Color body = kind.body;
    Disc(node, "Glow", size * 1.25f, {0, 0}, Color(1, 0.97f, 0.8f, 0.9f));
    // Stem and leaf come before the body, so the body hides the stem's lower end and the fruit
    // seems to grow from it.
    Image* stem =
        UIFactory::CreateImage("Stem", node, {size * 0.08f, size * 0.26f}, Color::Bytes(120, 80, 40), {0, size * 0.4f});
    stem->SetRoundedRect(size * 0.04f);
    stem->raycastTarget = false;
    Image* leaf =
        UIFactory::CreateImage("Leaf", node, {size * 0.34f, size * 0.16f}, kind.leaf, {size * 0.17f, size * 0.44f});
    leaf->SetRoundedRect(size * 0.08f);
    leaf->raycastTarget = false;
    if (kind.shape == "pear") {
        Disc(node, "Top", size * 0.5f, {0, size * 0.16f}, body);
        Disc(node, "Body", size * 0.74f, {0, -size * 0.14f}, body);
    } else if (kind.shape == "berry") {
        Disc(node, "Body", size * 0.76f, {0, -size * 0.02f}, body);
        Disc(node, "Tip", size * 0.42f, {0, -size * 0.3f}, body);
        for (int i = 0; i < 7; ++i) {
            // Seeds fill rows of three, with the middle row shifted by half a column. Seed 4 is
            // row 1, column 1, so x is 0.1 of the size and y is -0.04 of it; seed 6 sits alone in
            // the third row at the left column.
            float x = (float(i % 3) - 1) * size * 0.2f + (i / 3 == 1 ? size * 0.1f : 0);
            float y = size * (0.12f - 0.16f * float(i / 3));
            Disc(node, "Seed", size * 0.06f, {x, y}, Color::Bytes(255, 236, 150));
        }
        Image* crown = UIFactory::CreateImage("Crown", node, {size * 0.5f, size * 0.12f}, kind.leaf, {0, size * 0.32f});
        crown->SetRoundedRect(size * 0.06f);
        crown->raycastTarget = false;
    } else {
        // An apple, and also the look of a shape name that matches neither case above.
        Disc(node, "Body", size * 0.86f, {0, -size * 0.04f}, body);
    }
    // Created last so that the highlight lies over the body, whichever shape was drawn.
    Disc(node, "Shine", size * 0.2f, {-size * 0.17f, size * 0.08f}, Lighter(body, 0.6f));
}

// Accepts null so that callers can pass the result of a component lookup directly.
void Place(Graphic* g, Vector2 at, Vector2 box) {
    if (!g) return;
    g->rectTransform()->SetAnchoredPosition(at);
    g->rectTransform()->SetSizeDelta(box);
}

}  // namespace

void FruitHud::BuildStartPanel(GameObject* canvas, BeginStartManager& start) {
    JumpDialogView::Options o;
    o.name = "StartDialog";
    o.accent = Color::Bytes(255, 166, 64);
    o.rewardLine = true;
    o.cardHeight = 660;
    // v refers to the view held by the manager, not to a local copy.
    JumpDialogView& v = start._UiStartManager = JumpDialogView::Build(canvas, o);
    // The stage large, how to jump on up to two lines, the prize, then the fruit tip beside a fruit.
    if (Text* t = v.line1.Get()) {
        Place(t, {0, 175}, {540, 80});
        t->fontSize = 54;
    }
    if (Text* t = v.line2.Get()) {
        Place(t, {0, 82}, {520, 100});
        t->fontSize = 28;
    }
    if (Image* icon = v.rewardIcon.Get())
        Place(icon->transform()->parent()->gameObject()->GetComponent<Image>(), {0, -15}, {260, 76});
    if (Text* t = v.line3.Get()) {
        // The box spans x from -167 to 263 and the fruit tip ends at -180, so left-aligned text
        // starts just beside the fruit.
        Place(t, {48, -115}, {430, 84});
        t->alignH = TextAlignH::Left;
    }
    // The tip shares the title's parent so that its offsets are measured on the card; without a
    // title it hangs from the canvas.
    GameObject* card = v.title.Get() ? v.title->transform()->parent()->gameObject() : canvas;
    GameObject* tip = UIFactory::CreateElement("FruitTip", card, {90, 90}, {-225, -115})->gameObject();
    // A fixed golden apple, so this panel can be built without the fruit data being loaded.
    FruitData::Kind apple;
    apple.body = Color::Bytes(255, 194, 51);
    FruitPicture(tip, apple, 70);
    Ref<BeginStartManager> ref = &start;
    if (Button* b = start._UiStartManager.primary.Get())
        b->onClick.AddListener([ref] {
            if (BeginStartManager* s = ref.Get()) s->DisableHud();
        });
}

void FruitHud::BuildBuffPanel(GameObject* canvas, FruitBuffManager& buff, Color earnColor, Color discountColor) {
    JumpDialogView::Options o;
    o.name = "FruitBuffDialog";
    o.accent = Color::Bytes(255, 150, 70);
    o.ring = true;
    o.secondary = true;
    o.cardHeight = 680;
    // Must come before the lines below, which look up the text, buttons, ring and panel in this
    // view.
    buff.uiManager = JumpDialogView::Build(canvas, o);
    // The offer's line on up to two lines.
    if (Text* t = buff.uiManager.line2.Get()) Place(t, {0, -112}, {520, 88});
    Ref<FruitBuffManager> ref = &buff;
    if (Button* b = buff.uiManager.primary.Get()) {
        b->onClick.AddListener([ref] {
            if (FruitBuffManager* m = ref.Get()) m->AdsFruitBuff();
        });
        if (Image* play = UIFactory::CreateImage("Play", b->gameObject(), {24, 24}, Color::White(), {-64, -26}))
            play->SetIcon(Icon::Play);
    }
    if (Button* b = buff.uiManager.secondary.Get())
        b->onClick.AddListener([ref] {
            if (FruitBuffManager* m = ref.Get()) m->Decline();
        });
    // Beside the ring: the fruit on the left, the ability it raises on the right.
    Image* ring = buff.uiManager.ring.Get();
    // Without a ring the pictures hang from the panel and are placed around its origin.
    GameObject* card = ring ? ring->transform()->parent()->gameObject() : buff.uiManager.panel.Get();
    Vector2 ringAt = ring ? ring->rectTransform()->anchoredPosition() : Vector2{0, 0};
    GameObject* node =
        UIFactory::CreateElement("FruitNode", card, {130, 130}, {ringAt.x - 195, ringAt.y})->gameObject();
    buff.trans_showNode = node;
    // Both badges take the same spot, mirroring the fruit on the other side of the ring, so
    // showing the two together would overlap them.
    buff.s_earnCoins = AbilityBadge(card, "EarnCoins", 118, {ringAt.x + 195, ringAt.y}, earnColor, false);
    buff.s_discount = AbilityBadge(card, "Discount", 118, {ringAt.x + 195, ringAt.y}, discountColor, true);
    // The kind is looked up when the picture is asked for, so it follows the data held at that
    // moment. An index outside the list, or no CreateFruit, leaves the node without a picture.
    buff.buildPicture = [](GameObject* at, int kind) {
        CreateFruit* fruit = CreateFruit::Instance();
        if (fruit && kind >= 0 && kind < int(fruit->data.kinds.size()))
            FruitPicture(at, fruit->data.kinds[size_t(kind)], 110);
    };

    // The HUD signs of the boosts won this run, under the ranking.
    auto sign = [&](const char* name, float y, Color c, bool discount, Ref<GameObject>& root, Ref<Text>& label) {
        RectTransform* r = UIFactory::CreateElement(name, canvas, {210, 64});
        r->SetAnchors({0, 1}, {0, 1});
        // Anchored to the canvas's top left corner, so a negative y goes down. At x 132 a sign 210
        // wide keeps 27 from the left edge.
        r->SetAnchoredPosition({132, y});
        Image* pill = UIFactory::CreateImage("Pill", r->gameObject(), {210, 64}, Color(0.12f, 0.14f, 0.28f, 0.66f));
        pill->SetRoundedRect(32);
        pill->raycastTarget = false;
        AbilityBadge(r->gameObject(), "Icon", 56, {-72, 0}, c, discount);
        Text* t = UIFactory::CreateText("Value", r->gameObject(), "", 30, {140, 56}, {30, 0});
        t->alignH = TextAlignH::Center;
        t->alignV = TextAlignV::Middle;
        t->color = Color::Bytes(255, 236, 140);
        t->effect = {TextEffect::Kind::Shadow, Color(0, 0, 0, 0.4f), 2};
        // A sign starts hidden with an empty label; the manager gets both references to fill and
        // show it.
        r->gameObject()->SetActive(false);
        root = r->gameObject();
        label = t;
    };
    // The rows are 72 apart and each sign is 64 high, which leaves a gap of 8.
    sign("BoostEarnCoins", -420, earnColor, false, buff.signEarnCoins, buff.signEarnCoinsText);
    sign("BoostDiscount", -492, discountColor, true, buff.signDiscount, buff.signDiscountText);
    // The signs are HUD: every dialog draws over them.
    if (Transform* dialogs = canvas->transform()->Find("Dialogs")) dialogs->SetAsLastSibling();
    // Raised after the dialogs node, so among siblings the offer ends up on top of both the
    // dialogs and the signs.
    if (GameObject* panel = buff.uiManager.panel.Get()) panel->transform()->SetAsLastSibling();
}

}  // namespace meadow
