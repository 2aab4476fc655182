/*
 * Builds interface parts out of tinted images that are given a shape, with the larger parts put
 * together from the smaller ones. Pills, circles, icons and bar fills let touches through, so
 * decoration laid over a button does not swallow its taps. Offsets are measured from the parent's
 * centre, and later siblings are drawn over earlier ones, which makes the order of creation
 * matter. Label fitting keeps the original font size in a component on the label, and the currency
 * icon holds all its pictures at once and switches between them.
 */
#include "panels/PanelWidgets.h"

#include <algorithm>

#include "core/GameLabel.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace meadow {

using namespace PanelColors;

Text* PanelWidgets::Label(GameObject* parent, const std::string& text, int fontSize, Vector2 size, Vector2 position,
                          Color color, bool outline) {
    return CreateGameLabel(parent, "Label", text, fontSize, size, position, color, outline);
}

Image* PanelWidgets::Pill(GameObject* parent, const char* name, Vector2 size, Vector2 position, Color color,
                          float radius) {
    Image* i = UIFactory::CreateImage(name, parent, size, color, position);
    // A negative radius asks for fully round ends: half the height, so 42 for a pill 84 high.
    i->SetRoundedRect(radius < 0 ? size.y * 0.5f : radius);
    i->raycastTarget = false;
    return i;
}

Image* PanelWidgets::Circle(GameObject* parent, const char* name, float size, Vector2 position, Color color) {
    Image* i = UIFactory::CreateImage(name, parent, {size, size}, color, position);
    i->SetCircle();
    i->raycastTarget = false;
    return i;
}

Image* PanelWidgets::IconImage(GameObject* parent, Icon icon, float size, Vector2 position, Color color) {
    Image* i = UIFactory::CreateImage(ShapeTextures::IconName(icon), parent, {size, size}, color, position);
    i->SetIcon(icon);
    i->raycastTarget = false;
    return i;
}

Button* PanelWidgets::MakeButton(GameObject* parent, const char* name, Vector2 size, Vector2 position, Color color,
                                 std::function<void()> onClick, float radius) {
    // Settled here so that lip and face get the same corners: a 200 x 80 button gets 24.
    float r = radius < 0 ? std::min(size.x, size.y) * 0.3f : radius;
    // Made before the button so that it lies beneath, showing 6 pixels below it. It is a sibling,
    // not a child, so hiding or moving the returned button leaves the lip where it is.
    Pill(parent, "Lip", size, position + Vector2{0, -6}, Color(0.1f, 0.1f, 0.18f, 0.3f), r);
    return FlatButton(parent, name, size, position, color, std::move(onClick), r);
}

Button* PanelWidgets::FlatButton(GameObject* parent, const char* name, Vector2 size, Vector2 position, Color color,
                                 std::function<void()> onClick, float radius) {
    // Unlike Pill, this leaves raycastTarget as created, since the button needs the touches.
    Image* image = UIFactory::CreateImage(name, parent, size, color, position);
    image->SetRoundedRect(radius < 0 ? std::min(size.x, size.y) * 0.3f : radius);
    auto* b = image->gameObject()->AddComponent<Button>();
    b->onClick.AddListener(std::move(onClick));
    return b;
}

Image* PanelWidgets::Bar(GameObject* parent, const char* name, Vector2 size, Vector2 position, Color fill) {
    Image* back = Pill(parent, name, size, position, Color(0, 0, 0, 0.14f));
    // The fill sits 2 pixels inside the back on each side: a 200 x 24 bar gets a 196 x 20 fill
    // with radius 10.
    Image* bar = UIFactory::CreateImage("Fill", back->gameObject(), size - Vector2{4, 4}, fill);
    bar->SetRoundedRect((size.y - 4) * 0.5f);
    // Progress is shown by revealing the image from the left through fillAmount, not by resizing
    // it. It starts empty.
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillOrigin = FillOrigin::Left;
    bar->fillAmount = 0;
    bar->raycastTarget = false;
    return bar;
}

// Builds from back to front: dim screen, card, edge, ribbon, close button. Both out pointers may
// be null.
GameObject* PanelWidgets::PanelRoot(GameObject* canvas, const char* name, Vector2 cardSize, Color ribbon,
                                    Text** title, std::function<void()> onClose, GameObject** cardOut,
                                    const PanelFrameStyle& style) {
    RectTransform* root = UIFactory::CreateElement(name, canvas);
    root->Stretch();
    Image* dim = UIFactory::CreateImage("Dim", root->gameObject(), {720, 1280}, Color(0.05f, 0.08f, 0.15f, 0.6f));
    dim->rectTransform()->Stretch();
    Image* card = UIFactory::CreateImage("Card", root->gameObject(), cardSize, Paper, {0, -20});
    card->SetRoundedRect(36);
    // The strip is centred 4 pixels above the card's bottom, so 5 of its 18 pixels hang below it.
    Pill(card->gameObject(), "Edge", {cardSize.x, 18}, {0, -cardSize.y * 0.5f + 4}, PaperEdge, 9);
    // The ribbon overlaps the top edge: on a 600 x 800 card it is 444 wide, centred at y 394, and
    // rises 36 above the card.
    Image* band = Pill(card->gameObject(), "Ribbon", {cardSize.x * style.ribbonWidth, 84},
                       {0, cardSize.y * 0.5f - 6}, ribbon, 30);
    Text* t = Label(band->gameObject(), "", 38, {cardSize.x * style.titleWidth, 70}, {0, 2});
    if (title) *title = t;
    if (onClose) {
        // Both builders share one signature, so either fits the pointer. Default arguments do not
        // apply through a pointer, which is why the radius is always passed below.
        auto button = style.closeLip ? &PanelWidgets::MakeButton : &PanelWidgets::FlatButton;
        // On a 600 x 800 card the centre lands at (272, 384), over the top right corner. Radius 35
        // is half of 70, so the lip is round like the face.
        Button* close = button(card->gameObject(), "Close", {70, 70}, {cardSize.x * 0.5f - 28, cardSize.y * 0.5f - 16},
                               style.close, std::move(onClose), 35);
        close->gameObject()->GetComponent<Image>()->SetCircle();
        IconImage(close->gameObject(), Icon::Close, 40, {0, 0}, Color::White());
    }
    if (cardOut) *cardOut = card->gameObject();
    // The frame starts hidden, so the caller can fill the card first and has to activate the root
    // to show it.
    root->gameObject()->SetActive(false);
    return root->gameObject();
}

// Starts from the largest size on every call, so a label shrunk for a long text grows back for a
// short one.
void PanelWidgets::Fit(Text* text, int largest, int smallest) {
    if (!text) return;
    RectTransform* rt = text->rectTransform();
    Vector2 box = rt ? rt->sizeDelta() : Vector2{};
    text->fontSize = largest;
    // A label without a width has nothing to fit into and stays at the largest size.
    if (box.x <= 0) return;
    // Wrapped text grows downwards and is measured by height, a single line by width. The loop
    // below goes down one size at a time and stops at the smallest, even if the text still does
    // not fit.
    auto overflows = [&] { return text->wrap ? text->preferredHeight() > box.y : text->preferredWidth() > box.x; };
    while (text->fontSize > smallest && overflows()) text->fontSize -= 1;
}

// The first call records the label's current font as its largest. Reading fontSize again on later
// calls would start from an already shrunk size, and the label could never grow back.
void PanelWidgets::SetFitted(Text* text, const std::string& value) {
    if (!text) return;
    auto* fit = text->gameObject()->GetComponent<FitLabel>();
    if (!fit) {
        fit = text->gameObject()->AddComponent<FitLabel>();
        fit->largest = text->fontSize;
    }
    // The text is set before fitting, because Fit measures what the label holds.
    text->SetText(value);
    // The lower limit is half the original size but at least 10: 38 may shrink to 19, 16 only to
    // 10.
    Fit(text, fit->largest, std::max(10, fit->largest / 2));
}

// ---- currency icons ----

UICurrencyIcon* UICurrencyIcon::Create(GameObject* parent, float size, Vector2 position) {
    // All the pictures lie on the same spot under one holder, each in the slot of its currency id.
    RectTransform* holder = UIFactory::CreateElement("Currency", parent, {size, size}, position);
    auto* icon = holder->gameObject()->AddComponent<UICurrencyIcon>();
    GameObject* h = holder->gameObject();
    using C = CurrencyEnums::CurrencyId;
    icon->icons[int(C::Cash)] = PanelWidgets::IconImage(h, Icon::Coin, size, {}, CoinGold)->gameObject();
    icon->icons[int(C::Diamonds)] = PanelWidgets::IconImage(h, Icon::Diamond, size, {}, DiamondBlue)->gameObject();
    Image* leaf = PanelWidgets::Circle(h, "Coca", size * 0.86f, {}, Teal);
    PanelWidgets::Label(leaf->gameObject(), "C", int(size * 0.5f), {size, size}, {0, 0});
    icon->icons[int(C::Coca)] = leaf->gameObject();
    Image* video = PanelWidgets::Pill(h, "Video", {size * 1.1f, size * 0.8f}, {}, Purple, size * 0.2f);
    PanelWidgets::IconImage(video->gameObject(), Icon::Play, size * 0.55f, {2, 0}, Color::White());
    icon->icons[int(C::Ads)] = video->gameObject();
    icon->icons[int(C::Lock)] = PanelWidgets::IconImage(h, Icon::Lock, size * 0.9f, {}, Grey)->gameObject();
    // The stored currency starts as Count, which matches no picture, so this first call is not
    // taken for a repeat and hides everything but the coin.
    icon->SetCurrency(C::Cash);
    return icon;
}

void UICurrencyIcon::SetCurrency(CurrencyEnums::CurrencyId id) {
    if (id == _currency) return;
    _currency = id;
    // A slot that was given no picture is null and skipped; choosing such an id leaves nothing
    // visible.
    for (int i = 0; i < int(CurrencyEnums::CurrencyId::Count); ++i)
        if (icons[i]) icons[i]->SetActive(i == int(id));
}

// ---- ability icons ----

Color AbilityIcon::ColorOf(EquipmentEnums::AbilityId id, int level) {
    using A = EquipmentEnums::AbilityId;
    // An id that matches none of the three tests gets teal.
    Color base = id == A::IncreaseEarnCoins ? Color::Bytes(255, 186, 40)
                 : id == A::DiscountBuy     ? Color::Bytes(236, 84, 110)
                 : id == A::MultiRewardCoins ? Purple
                                             : Teal;
    // Higher levels are a deeper shade of the same colour.
    float t = std::clamp(float(std::max(0, level - 1)) / 9.0f, 0.0f, 1.0f);
    // Level 1 and below keep the base colour, level 10 and above reach 62 % of its brightness.
    // Level 4 gives t = 3/9, about 87 %.
    return Color::Lerp(base, base * Color(0.62f, 0.62f, 0.62f, 1), t);
}

// Offsets and part sizes are fractions of the size, so the badge keeps its proportions at any
// scale.
GameObject* AbilityIcon::Create(GameObject* parent, EquipmentEnums::AbilityId id, int level, float size,
                                Vector2 position) {
    using A = EquipmentEnums::AbilityId;
    Color c = ColorOf(id, level);
    Image* back = PanelWidgets::Circle(parent, "Ability", size, position, c);
    GameObject* b = back->gameObject();
    PanelWidgets::Circle(b, "Shine", size * 0.78f, {0, size * 0.04f}, Color::Lerp(c, Color::White(), 0.35f));
    if (id == A::IncreaseEarnCoins) {
        PanelWidgets::IconImage(b, Icon::Coin, size * 0.58f, {-size * 0.06f, -size * 0.04f}, CoinGold);
        Image* up = PanelWidgets::Circle(b, "Up", size * 0.4f, {size * 0.3f, size * 0.28f}, Green);
        // The arrow is turned a quarter so that it points upwards.
        PanelWidgets::IconImage(up->gameObject(), Icon::Arrow, size * 0.28f, {0, 0}, Color::White())
            ->transform()
            ->SetLocalEulerAngles({0, 0, 90});
    } else if (id == A::DiscountBuy) {
        Image* tag = PanelWidgets::Pill(b, "Tag", {size * 0.62f, size * 0.46f}, {0, 0}, Color::White(), size * 0.1f);
        // Written in the badge's own colour and without an outline, as it stands on a white tag.
        PanelWidgets::Label(tag->gameObject(), "%", int(size * 0.36f), {size * 0.6f, size * 0.46f}, {0, 0}, c, false);
    } else {
        // Taken for every id other than the two above; the "x5" is fixed text and does not follow
        // the level.
        PanelWidgets::IconImage(b, Icon::Coin, size * 0.56f, {0, size * 0.05f}, CoinGold);
        Image* times = PanelWidgets::Pill(b, "Times", {size * 0.56f, size * 0.3f}, {size * 0.22f, -size * 0.3f},
                                          Red, size * 0.15f);
        PanelWidgets::Label(times->gameObject(), "x5", int(size * 0.22f), {size * 0.56f, size * 0.3f}, {0, 0});
    }
    return b;
}

}  // namespace meadow
