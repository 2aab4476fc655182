/*
 * Builds the merge scene's interface in code: the HUD counters and buttons, the reward box, the
 * quick-buy button, the challenge menu, and the offline, speed-up and diamond panels. Small
 * factories make the shapes and labels, and the Build functions store pointers to them in the view
 * components so that those can change texts, fills and visibility. Taps go the other way, through
 * lambdas that capture a view and call its methods, so a view must exist before its widgets. HUD
 * elements take their place from MergeLayout through Pin, which also records them in keepClear
 * while HudLayout::Build points it at its result.
 */
#include "merge/HudLayout.h"

#include <functional>
#include <string>
#include <vector>

#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/GameLabel.h"
#include "core/MessageManager.h"
#include "merge/MergeLayout.h"
#include "merge/UIAnimalIcon.h"
#include "merge/UIDiamondManager.h"
#include "merge/UIGameManager.h"
#include "merge/UIOfflineManager.h"
#include "merge/UISpeedUpManager.h"
#include "platform/engine/GameObject.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ShapeTextures.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace meadow {
namespace {

// Alpha 170 of 255 is about two thirds opaque, so the field still shows faintly through the
// counters.
constexpr Color PillColor = Color::Bytes(34, 58, 92, 170);
// Dark text for the light panel cards, passed to Label together with outline = false; elsewhere
// labels default to white with an outline.
constexpr Color Ink = Color::Bytes(60, 52, 70);
constexpr Color CoinGold = Color::Bytes(255, 204, 52);
constexpr Color DiamondBlue = Color::Bytes(110, 210, 255);
constexpr Color Green = Color::Bytes(98, 193, 114);
constexpr Color Orange = Color::Bytes(255, 150, 60);
constexpr Color Blue = Color::Bytes(70, 150, 240);
constexpr Color Purple = Color::Bytes(160, 100, 230);
constexpr Color Pink = Color::Bytes(240, 100, 150);
constexpr Color Teal = Color::Bytes(40, 185, 170);

// The HUD's top-level elements; the field camera keeps the field clear of them.
std::vector<RectTransform*>* keepClear = nullptr;

// Keeps an element against the edge or corner of the screen its layout entry
// names, counting inwards from there.
void Pin(RectTransform* rt, const std::string& element) {
    // Offsets in the layout are positive towards the middle of the screen, so the sign flips for
    // the top and right edges. An entry of {20, 30} becomes {-20, -30} at TopRight but stays {20,
    // 30} at BottomLeft. Both anchors of a pair are equal, which pins the element to one point and
    // leaves its size alone.
    HudPlace place = MergeLayout::Get().Hud(element);
    Vector2 at = place.at;
    switch (place.anchor) {
        case HudAnchor::TopLeft: rt->SetAnchors({0, 1}, {0, 1}); rt->SetAnchoredPosition({at.x, -at.y}); break;
        case HudAnchor::Top: rt->SetAnchors({0.5f, 1}, {0.5f, 1}); rt->SetAnchoredPosition({at.x, -at.y}); break;
        case HudAnchor::TopRight: rt->SetAnchors({1, 1}, {1, 1}); rt->SetAnchoredPosition({-at.x, -at.y}); break;
        case HudAnchor::BottomLeft: rt->SetAnchors({0, 0}, {0, 0}); rt->SetAnchoredPosition({at.x, at.y}); break;
        case HudAnchor::Bottom: rt->SetAnchors({0.5f, 0}, {0.5f, 0}); rt->SetAnchoredPosition({at.x, at.y}); break;
        case HudAnchor::BottomRight: rt->SetAnchors({1, 0}, {1, 0}); rt->SetAnchoredPosition({-at.x, at.y}); break;
    }
    // Null outside the HUD part of Build, so an element pinned at another time is placed but not
    // recorded.
    if (keepClear) keepClear->push_back(rt);
}

Text* Label(GameObject* parent, const std::string& text, int fontSize, Vector2 size, Vector2 position,
            Color color = Color::White(), bool outline = true) {
    return CreateGameLabel(parent, "Label", text, fontSize, size, position, color, outline);
}

// A negative radius asks for fully round ends, half the height: a pill 54 high gets 27. It takes
// no raycasts, so a pill laid over a button does not swallow the button's taps.
Image* Pill(GameObject* parent, const char* name, Vector2 size, Vector2 position, Color color, float radius = -1) {
    Image* i = UIFactory::CreateImage(name, parent, size, color, position);
    i->SetRoundedRect(radius < 0 ? size.y * 0.5f : radius);
    i->raycastTarget = false;
    return i;
}

// The element is named after its icon, and like a pill it lets taps through to the button it
// decorates.
Image* IconImage(GameObject* parent, Icon icon, float size, Vector2 position, Color color) {
    Image* i = UIFactory::CreateImage(ShapeTextures::IconName(icon), parent, {size, size}, color, position);
    i->SetIcon(icon);
    i->raycastTarget = false;
    return i;
}

Image* Circle(GameObject* parent, const char* name, float size, Vector2 position, Color color) {
    Image* i = UIFactory::CreateImage(name, parent, {size, size}, color, position);
    i->SetCircle();
    i->raycastTarget = false;
    return i;
}

// A negative radius means 0.3 of the shorter side, so 100 by 80 gives 24. Unlike Pill, this leaves
// raycastTarget as the factory set it, because the image has to receive the tap. The function
// returns the component on the face itself, so children added to its object move with the face.
Button* MakeButton(GameObject* parent, const char* name, Vector2 size, Vector2 position, Color color,
                   std::function<void()> onClick, float radius = -1) {
    Image* image = UIFactory::CreateImage(name, parent, size, color, position);
    image->SetRoundedRect(radius < 0 ? std::min(size.x, size.y) * 0.3f : radius);
    auto* b = image->gameObject()->AddComponent<Button>();
    b->onClick.AddListener(std::move(onClick));
    // A darker lip under the face makes it read as pressable.
    return b;
}

// A round panel button of the side columns with its caption under it.
Button* SideButton(GameObject* parent, const char* name, const std::string& element, Color color, Icon icon,
                   std::function<void()> onClick, Text** caption) {
    // The holder is what gets pinned; lip, face and caption are placed relative to it. The
    // returned button is the face, so a caller who wants to add something beside it must go
    // through the face's parent.
    GameObject* holder = UIFactory::CreateElement(name, parent, {100, 124})->gameObject();
    Pin(holder->GetComponent<RectTransform>(), element);
    // The lip takes the button's colour at 72 percent and sits 6 units lower than the face, so a
    // darker edge shows beneath it.
    Circle(holder, "Lip", 92, {0, 8}, color * Color(0.72f, 0.72f, 0.72f, 1));
    Button* b = MakeButton(holder, "Face", {92, 92}, {0, 14}, color, std::move(onClick), 46);
    b->gameObject()->GetComponent<Image>()->SetCircle();
    IconImage(b->gameObject(), icon, 54, {0, 0}, Color::White());
    // The caption may be wider than the button, never wider than the screen allows.
    float captionWidth = std::min(150.0f, 2.0f * MergeLayout::Get().Hud(element).at.x - 8.0f);
    // Twice the inset from the edge, less 8, is the room for a centred caption, capped at 150 and
    // never below 100. An inset of 70 gives 132, while an inset of 50 gives 92, which is raised to
    // 100.
    Text* t = Label(holder, "", 20, {std::max(100.0f, captionWidth), 30}, {0, -48});
    if (caption) *caption = t;
    return b;
}

// A panel: a dim screen that takes every touch and a card in the middle.
GameObject* PanelRoot(GameObject* canvas, const char* name, Vector2 cardSize, Color ribbon, Text** title,
                      std::function<void()> onClose, GameObject** cardOut) {
    // The view component does not live on this root but on an object of its own, so hiding the
    // panel does not deactivate the view that has to show it again.
    RectTransform* root = UIFactory::CreateElement(name, canvas);
    root->Stretch();
    Image* dim = UIFactory::CreateImage("Dim", root->gameObject(), {720, 1280}, Color(0.05f, 0.08f, 0.15f, 0.6f));
    // Stretching replaces the 720 by 1280 size, so the dim layer also covers screens of other
    // proportions. It has no click handler: a tap beside the card is caught but does not close the
    // panel.
    dim->rectTransform()->Stretch();
    Image* card = UIFactory::CreateImage("Card", root->gameObject(), cardSize, Color::Bytes(255, 250, 240), {0, -20});
    card->SetRoundedRect(36);
    Pill(card->gameObject(), "Edge", {cardSize.x, 18}, {0, -cardSize.y * 0.5f + 4}, Color::Bytes(230, 215, 190), 9);
    // The ribbon straddles the card's top edge. On a card 620 high that edge is at 310, and the
    // ribbon, centred at 304 and 84 high, runs from 262 to 346.
    Image* band = Pill(card->gameObject(), "Ribbon", {cardSize.x * 0.78f, 84}, {0, cardSize.y * 0.5f - 6}, ribbon, 30);
    Text* t = Label(band->gameObject(), "", 38, {cardSize.x * 0.74f, 70}, {0, 2});
    if (title) *title = t;
    Button* close = MakeButton(card->gameObject(), "Close", {70, 70}, {cardSize.x * 0.5f - 28, cardSize.y * 0.5f - 16},
                               Color::Bytes(240, 90, 90), std::move(onClose), 35);
    close->gameObject()->GetComponent<Image>()->SetCircle();
    IconImage(close->gameObject(), Icon::Close, 40, {0, 0}, Color::White());
    if (cardOut) *cardOut = card->gameObject();
    // Panels start hidden. This comes after the card is built, and the caller goes on filling the
    // inactive card through cardOut.
    root->gameObject()->SetActive(false);
    return root->gameObject();
}

// ---- the HUD ----

std::function<void()> Door(UIGameManager* hud, std::function<void()> open) {
    return HudLayout::PanelDoor(hud, std::move(open));
}

void BuildTopBar(GameObject* root, UIGameManager* hud) {
    // Level header: the star with the level, the experience bar.
    RectTransform* level = UIFactory::CreateElement("HubLevel", root, {280, 72});
    Pin(level, "levelHeader");
    Pill(level->gameObject(), "Back", {240, 54}, {20, 0}, PillColor);
    Image* barBack = Pill(level->gameObject(), "ExpBack", {172, 26}, {40, -2}, Color(0, 0, 0, 0.35f), 13);
    Image* bar = UIFactory::CreateImage("ExpFill", barBack->gameObject(), {168, 22}, Color::Bytes(130, 230, 90));
    bar->SetRoundedRect(11);
    // The experience bar is cut by fillAmount instead of being resized, so its value must run from
    // 0 to 1. It is 4 units smaller than its back each way, which leaves a rim of 2.
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillOrigin = FillOrigin::Left;
    bar->fillAmount = 0;
    bar->raycastTarget = false;
    hud->_LevelProcess = bar;
    hud->_TextExp = Label(barBack->gameObject(), "0/0", 18, {170, 26}, {0, 0});
    Image* star = IconImage(level->gameObject(), Icon::Star, 84, {-100, 0}, Color::Bytes(255, 210, 60));
    hud->levelIcon = star->transform();
    hud->_TextLevel = Label(star->gameObject(), "1", 28, {60, 40}, {0, -3}, Color::White());
    hud->_TransformHubLevel = level->transform();

    // Diamonds (a tap opens the diamond shop).
    Button* diamonds = MakeButton(root, "HubDiamonds", {180, 54}, {}, PillColor, [hud] { hud->OpenDiamondsShop(); }, 27);
    // The button is created with an empty position because Pin sets both anchors and position. The
    // tap calls OpenDiamondsShop directly and not through Door, so no coming-soon message can
    // follow it.
    Pin(diamonds->gameObject()->GetComponent<RectTransform>(), "diamonds");
    Image* gem = IconImage(diamonds->gameObject(), Icon::Diamond, 58, {-78, 2}, DiamondBlue);
    // The stored transform is the gem and not the whole counter, so anything aimed at it lands on
    // the icon.
    hud->_TransformHubDiamonds = gem->transform();
    hud->_TextDiamonds = Label(diamonds->gameObject(), "0", 30, {110, 44}, {-4, 0});
    Image* plus = Circle(diamonds->gameObject(), "Plus", 38, {70, 0}, Green);
    IconImage(plus->gameObject(), Icon::Plus, 26, {0, 0}, Color::White());

    // Exchange currency (a tap opens the exchange).
    Button* coca = MakeButton(root, "HubCoca", {170, 48}, {}, PillColor, Door(hud, [hud] { hud->OpenTradeCoca(); }), 24);
    // Goes through Door, as does the Exchange side button that opens the same thing, so both give
    // the same answer when nothing opens.
    Pin(coca->gameObject()->GetComponent<RectTransform>(), "coca");
    Image* leaf = Circle(coca->gameObject(), "CocaIcon", 44, {-66, 0}, Teal);
    Label(leaf->gameObject(), "C", 26, {40, 40}, {0, 0});
    hud->_TransformHubCoca = leaf->transform();
    hud->_TextCoca = Label(coca->gameObject(), "0", 26, {110, 40}, {10, 0});

    // Field counter: animals on the meadow / room.
    Image* field = Pill(root, "FieldCounter", {170, 48}, {}, PillColor);
    Pin(field->rectTransform(), "fieldCounter");
    IconImage(field->gameObject(), Icon::Heart, 36, {-60, 0}, Pink);
    hud->fieldCounter = Label(field->gameObject(), "0/0", 26, {110, 40}, {12, 0});

    // The coin counter with the profit per second under it.
    Image* coins = Pill(root, "Coins", {300, 80}, {}, Color::Bytes(34, 58, 92, 190), 40);
    Pin(coins->rectTransform(), "coins");
    Image* coin = IconImage(coins->gameObject(), Icon::Coin, 86, {-128, 2}, CoinGold);
    hud->coinIcon = coin->transform();
    hud->_TextCoins = Label(coins->gameObject(), "0", 44, {220, 64}, {22, 0}, Color::Bytes(255, 240, 170));
    // A child of the root, not of the coin pill, because it has a layout entry of its own and is
    // pinned and recorded separately.
    hud->_TextProfitPerSec = Label(root, "0/sec", 26, {320, 36}, {}, Color::White());
    Pin(hud->_TextProfitPerSec->rectTransform(), "profit");

    // The gold burst of the earning ticks, just under the coin counter.
    GameObject* burst = GameObject::Create("GoldBurst", coins->gameObject());
    // The same x as the coin icon, and 40 down, which is the lower edge of the pill 80 high.
    burst->transform()->SetLocalPosition({-128, -40, 0});
    auto* ps = burst->AddComponent<ParticleSystem>();
    ps->loop = false;
    ps->playOnAwake = false;
    // With no emission rate, no loop and no play on awake, the system stays silent until code
    // holding goldBurst makes it emit.
    ps->emissionRate = 0;
    ps->spreadAngle = 70;
    ps->startSpeed = {1.0f, 2.0f};
    ps->startLifetime = {0.3f, 0.5f};
    ps->startSize = {0.05f, 0.1f};
    ps->gravity = {0, -2.5f, 0};
    ps->startColor = Color::Bytes(255, 235, 140);
    // Alpha 0 at the end makes the particles fade out instead of vanishing at once.
    ps->endColor = Color::Bytes(255, 170, 40, 0);
    ps->maxParticles = 60;
    hud->goldBurst = ps;
}

void BuildSideButtons(GameObject* root, UIGameManager* hud) {
    // Opens directly, while the other five side buttons go through Door and may answer with the
    // coming-soon message.
    Button* speed = SideButton(root, "SpeedUp", "speedUp", Orange, Icon::Arrow, [hud] { hud->OpenSpeedUp(); },
                               &hud->labelSpeedUp);
    // The time badge hangs on the holder, the parent of the returned face. The holder is 124 high,
    // so its top is at 62 and the badge centred at 66 sits across it.
    Image* badge = Pill(speed->transform()->parent()->gameObject(), "SpeedUpTime", {100, 34}, {0, 66},
                        Color::Bytes(255, 90, 60));
    hud->speedUpTime = badge->gameObject();
    hud->speedUpTimeText = Label(badge->gameObject(), "00:00", 22, {96, 30}, {0, 0});
    SideButton(root, "Exchange", "exchange", Teal, Icon::Coin, Door(hud, [hud] { hud->OpenTradeCoca(); }),
               &hud->labelExchange);
    SideButton(root, "Shop", "shop", Green, Icon::Cart, Door(hud, [hud] { hud->OpenShop(); }), &hud->labelShop);
    SideButton(root, "Wheel", "wheel", Purple, Icon::Star, Door(hud, [hud] { hud->OpenWheelLucky(); }),
               &hud->labelWheel);
    SideButton(root, "Missions", "missions", Pink, Icon::Heart, Door(hud, [hud] { hud->OpenMission(); }),
               &hud->labelMissions);
    SideButton(root, "Settings", "settings", Color::Bytes(120, 130, 150), Icon::Gear,
               Door(hud, [hud] { hud->OpenSettings(); }),
               &hud->labelSettings);
}

void BuildTouchBox(GameObject* root, UIGameManager* hud) {
    RectTransform* holder = UIFactory::CreateElement("TouchBox", root, {140, 160});
    // The holder is pinned and the box is its child, so moving or scaling the box through touchBox
    // leaves the pinned rectangle as it was.
    Pin(holder, "touchBox");
    Button* box = MakeButton(holder->gameObject(), "Box", {132, 132}, {0, 8}, Color::Bytes(255, 255, 255, 235),
                             [hud] { hud->GetReward(); }, 66);
    box->gameObject()->GetComponent<Image>()->SetCircle();
    Image* ringBack = UIFactory::CreateImage("RingBack", box->gameObject(), {124, 124}, Color(0, 0, 0, 0.12f));
    ringBack->sprite = ShapeTextures::Ring(0.2f);
    ringBack->raycastTarget = false;
    // The same ring shape as the faint one behind it, in colour and starting at zero fill, so the
    // faint ring shows the part still to go.
    Image* ring = UIFactory::CreateImage("Ring", box->gameObject(), {124, 124}, Color::Bytes(255, 190, 40));
    ring->sprite = ShapeTextures::Ring(0.2f);
    ring->SetRadialFill(0);
    ring->raycastTarget = false;
    hud->_ImageProcessTimeGetReward = ring;
    // A gift box: the box, its lid and the ribbon.
    Pill(box->gameObject(), "Gift", {62, 50}, {0, -12}, Color::Bytes(240, 95, 110), 8);
    Pill(box->gameObject(), "Lid", {74, 20}, {0, 16}, Color::Bytes(255, 120, 130), 6);
    Pill(box->gameObject(), "RibbonV", {14, 70}, {0, -4}, Color::Bytes(255, 220, 80), 4);
    Circle(box->gameObject(), "BowL", 22, {-12, 30}, Color::Bytes(255, 220, 80));
    Circle(box->gameObject(), "BowR", 22, {12, 30}, Color::Bytes(255, 220, 80));
    Image* ready = Circle(box->gameObject(), "Ready", 40, {46, 46}, Color::Bytes(250, 70, 70));
    Label(ready->gameObject(), "!", 28, {36, 36}, {0, 1});
    ready->gameObject()->SetActive(false);
    // Hidden until the hud shows it. The mark sits inside the box button, so it follows the box
    // when that is moved or scaled.
    hud->touchBoxReady = ready->gameObject();
    hud->touchBox = box->transform();
}

void BuildQuickBuy(GameObject* root, UIGameManager* hud) {
    RectTransform* holder = UIFactory::CreateElement("QuickBuy", root, {300, 150});
    Pin(holder, "quickBuy");
    // Lip and face have the same size and are offset by 8 units, so that much of the darker green
    // shows under the button.
    Pill(holder->gameObject(), "Lip", {292, 128}, {0, -6}, Color::Bytes(50, 120, 60), 40);
    Button* buy = MakeButton(holder->gameObject(), "Buy", {292, 128}, {0, 2}, Green, [hud] { hud->MainBuyCar(); }, 40);
    hud->_MainCarBuyBtn = buy;
    hud->buyButtonImage = buy->gameObject()->GetComponent<Image>();
    Circle(buy->gameObject(), "IconBack", 108, {-82, 0}, Color(1, 1, 1, 0.9f));
    hud->_ShowCarIcon = UIAnimalIcon::Create(buy->gameObject(), 100, {-82, 0});
    GameObject* price = UIFactory::CreateElement("Price", buy->gameObject(), {170, 80}, {52, 0})->gameObject();
    IconImage(price, Icon::Coin, 42, {-70, 0}, CoinGold);
    hud->_PriceText = Label(price, "0", 32, {136, 60}, {20, 0});
    // The price and the video badge below share the same spot at x = 52. The price starts visible
    // and the badge hidden; code that switches one on has to switch the other off, or they
    // overlap.
    hud->priceHolder = price;
    Image* ad = Pill(buy->gameObject(), "VideoBadge", {150, 70}, {52, 0}, Color(1, 1, 1, 0.25f), 20);
    IconImage(ad->gameObject(), Icon::Play, 40, {-40, 0}, Color::White());
    hud->labelBuyFree = Label(ad->gameObject(), "", 30, {90, 50}, {22, 0});
    ad->gameObject()->SetActive(false);
    hud->_ShowCarIconAd = ad->gameObject();
}

void BuildChallenge(GameObject* root, UIGameManager* hud) {
    RectTransform* holder = UIFactory::CreateElement("Challenge", root, {160, 160});
    Pin(holder, "challenge");
    GameObject* h = holder->gameObject();
    Circle(h, "Lip", 124, {0, 0}, Color::Bytes(100, 60, 160));
    Button* main = MakeButton(h, "ChallengeBtn", {124, 124}, {0, 8}, Purple, [hud] { hud->ToggleChallengeBtn(); }, 62);
    main->gameObject()->GetComponent<Image>()->SetCircle();
    IconImage(main->gameObject(), Icon::Play, 56, {4, 12}, Color::White());
    hud->_Text_Challenge = Label(main->gameObject(), "", 18, {170, 28}, {0, -34});
    hud->ChallengeBtn = main->gameObject();

    // The three challenges, folded out above the button.
    RectTransform* menu = UIFactory::CreateElement("ChallengeMenu", h, {280, 330}, {-40, 250});
    // With the pivot on its bottom edge the menu is placed by that edge. The position set next
    // replaces the one given at creation: the menu starts at 80, ten above the button's top at 70,
    // and reaches up to 410.
    menu->SetPivot({0.5f, 0});
    menu->SetAnchoredPosition({-40, 80});
    GameObject* m = menu->gameObject();
    // Rows are counted from the menu's bottom, and subtracting 165, half its height of 330, makes
    // them relative to its centre. The centres 52, 158 and 264 are 106 apart, so rows 96 high keep
    // gaps of 10. A fourth row would need a taller menu and a new half height in each line.
    Button* stage = MakeButton(m, "Limited", {270, 96}, {0, 52 - 165}, Blue, [hud] { hud->OpenLimited(); }, 28);
    hud->labelStage = Label(stage->gameObject(), "", 24, {200, 40}, {14, 18});
    hud->_text_Level = Label(stage->gameObject(), "", 22, {180, 32}, {10, -20}, Color::Bytes(220, 240, 255));
    IconImage(stage->gameObject(), Icon::Play, 44, {-100, 0}, Color::White());

    Button* endless = MakeButton(m, "Infinite", {270, 96}, {0, 158 - 165}, Orange, [hud] { hud->OpenInfinite(); }, 28);
    hud->labelEndless = Label(endless->gameObject(), "", 24, {200, 30}, {14, 26});
    hud->t_EndlessCount = Label(endless->gameObject(), "", 20, {200, 26}, {14, 0}, Color::Bytes(255, 245, 220));
    hud->t_bestScore = Label(endless->gameObject(), "", 18, {220, 26}, {14, -26}, Color::Bytes(255, 245, 220));
    IconImage(endless->gameObject(), Icon::Star, 44, {-104, 0}, Color::White());

    Button* flip = MakeButton(m, "FlipJump", {270, 96}, {0, 264 - 165}, Teal, [hud] { hud->OpenFlipJump(); }, 28);
    hud->_text_FlipMode = Label(flip->gameObject(), "", 26, {200, 36}, {14, 18});
    hud->_text_FlipLevel = Label(flip->gameObject(), "", 18, {220, 28}, {14, -20}, Color::Bytes(225, 255, 250));
    IconImage(flip->gameObject(), Icon::Arrow, 44, {-104, 0}, Color::White());
    // Folded in at the start. The menu is not pinned itself, so keepClear holds just the round
    // button's holder and the open menu may cover the field.
    m->SetActive(false);
    hud->challengeMenu = m;
}

// ---- the panels ----

UIOfflineManager* BuildOffline(GameObject* canvas) {
    // The view sits on its own object beside the panel, and it is created first because the
    // panel's callbacks capture it.
    GameObject* probe = GameObject::Create("OfflineView", canvas);
    probe->AddComponent<RectTransform>();
    auto* view = probe->AddComponent<UIOfflineManager>();
    GameObject* card = nullptr;
    // The close button runs Collect just like the green button below, so there is no way out of
    // this panel here that skips collecting.
    view->_TransformBonusHud =
        PanelRoot(canvas, "OfflinePanel", {560, 620}, Orange, &view->_LabelOfflineEarning, [view] { view->Collect(); }, &card);
    // Two lines of text above the coin's glow, with room between them.
    Text* earned = Label(card, "", 26, {480, 80}, {0, 198}, Ink, false);
    // Wrapping gives the two lines. The box is 80 high around 198, so it ends at 158, and the glow
    // of radius 93 around 57 tops out at 150, which leaves 8 between them.
    earned->wrap = true;
    view->_LabelEarned = earned;
    Image* glow = Circle(card, "Glow", 186, {0, 57}, Color::Bytes(255, 230, 150, 140));
    (void)glow;
    Image* coin = IconImage(card, Icon::Coin, 120, {0, 66}, CoinGold);
    view->_IconReward = coin->transform();
    view->_TextRevenue = Label(card, "0", 52, {460, 70}, {0, -28}, Color::Bytes(255, 190, 40));
    Button* twice = MakeButton(card, "WatchAds", {400, 110}, {0, -130}, Purple, [view] { view->WatchAdsForX2(); }, 34);
    view->_WatchAds = twice;
    // The group lets the view fade or block the whole button, with its icon and both labels, in
    // one step.
    view->_GroupWatchAds = twice->gameObject()->AddComponent<CanvasGroup>();
    // The two lines keep clear of the play icon.
    IconImage(twice->gameObject(), Icon::Play, 56, {-150, 0}, Color::White());
    // The play icon ends at x = -122 and this box, 290 wide around 36, starts at -109, so a long
    // translation that stays in its box does not touch the icon.
    view->_LabelGetDoubleReward = Label(twice->gameObject(), "", 34, {290, 44}, {36, 16});
    view->_LabelWatchAds = Label(twice->gameObject(), "", 22, {290, 30}, {36, -24}, Color::Bytes(240, 225, 255));
    Button* collect = MakeButton(card, "Collect", {260, 84}, {0, -246}, Green, [view] { view->Collect(); }, 30);
    view->_LabelOk = Label(collect->gameObject(), "OK", 36, {200, 60}, {0, 0});
    return view;
}

UISpeedUpManager* BuildSpeedUp(GameObject* canvas) {
    GameObject* probe = GameObject::Create("SpeedUpView", canvas);
    probe->AddComponent<RectTransform>();
    auto* view = probe->AddComponent<UISpeedUpManager>();
    GameObject* card = nullptr;
    view->_TransformSpeedUpHud =
        PanelRoot(canvas, "SpeedUpPanel", {560, 600}, Orange, &view->_LabelSpeedUp, [view] { view->Close(); }, &card);
    Image* badge = Circle(card, "Badge", 140, {0, 150}, Orange);
    IconImage(badge->gameObject(), Icon::Arrow, 84, {0, 0}, Color::White());
    Image* times = Pill(badge->gameObject(), "Times", {96, 44}, {58, -50}, Color::Bytes(250, 80, 90), 22);
    // No pointer to this label is kept, so the view cannot update it; if the factor changes, this
    // text must be changed by hand.
    Label(times->gameObject(), "x4.5", 28, {90, 40}, {0, 1});
    Text* add = Label(card, "", 28, {500, 40}, {0, 46}, Ink, false);
    // Both fields point at the same label, so a text written through one replaces the text written
    // through the other.
    view->_DescriptionAddSeconds = add;
    view->_TextDescription = add;

    RectTransform* time = UIFactory::CreateElement("TimeBar", card, {480, 80}, {0, -30});
    // Caption, bar and time text share this parent, so the view can show or hide the whole
    // countdown with one call.
    view->timeBar = time->gameObject();
    view->_DescriptionSpeedIn = Label(time->gameObject(), "", 22, {460, 30}, {0, 22}, Ink, false);
    Image* back = Pill(time->gameObject(), "Back", {440, 34}, {0, -16}, Color(0, 0, 0, 0.15f), 17);
    Image* fill = UIFactory::CreateImage("Fill", back->gameObject(), {436, 30}, Color::Bytes(255, 170, 60));
    fill->SetRoundedRect(15);
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    view->_ImageProcessTime = fill;
    view->_TextProcessTime = Label(back->gameObject(), "00:00", 22, {200, 30}, {0, 0});

    Button* free = MakeButton(card, "Free", {230, 130}, {-122, -170}, Green, [view] { view->FreeSpeedUp(); }, 30);
    IconImage(free->gameObject(), Icon::Play, 50, {0, 26}, Color::White());
    Text* freeLabel = Label(free->gameObject(), "", 30, {210, 40}, {0, -18});
    // One label under two field names again: the last write wins.
    view->_LabelFree = freeLabel;
    view->_TextFree = freeLabel;
    view->_LabelWatchAds = Label(free->gameObject(), "", 18, {210, 26}, {0, -46}, Color::Bytes(230, 255, 230));
    Button* buy = MakeButton(card, "Diamonds", {230, 130}, {122, -170}, Blue, [view] { view->BuySpeedUpDiamonds(); }, 30);
    IconImage(buy->gameObject(), Icon::Diamond, 56, {-30, 0}, DiamondBlue);
    view->_TextDiamonds = Label(buy->gameObject(), "3", 44, {80, 56}, {38, 0});
    return view;
}

UIDiamondManager* BuildDiamondShop(GameObject* canvas) {
    GameObject* probe = GameObject::Create("DiamondShopView", canvas);
    probe->AddComponent<RectTransform>();
    auto* view = probe->AddComponent<UIDiamondManager>();
    GameObject* card = nullptr;
    view->_TransformDiamondHud =
        PanelRoot(canvas, "DiamondShopPanel", {560, 560}, Blue, &view->_LabelDiamondShop, [view] { view->Close(); }, &card);
    // The whole tile is the button. The video pill inside looks like one of its own but takes no
    // raycasts, so a tap on it lands here and calls DoBuyFree.
    Button* entry = MakeButton(card, "FreeEntry", {420, 250}, {0, 30}, Color::Bytes(235, 246, 255), [view] { view->DoBuyFree(); }, 30);
    view->_ItemViewFree = entry->gameObject();
    view->_GroupViewFree = entry->gameObject()->AddComponent<CanvasGroup>();
    Circle(entry->gameObject(), "Glow", 150, {-90, 10}, Color::Bytes(180, 230, 255));
    IconImage(entry->gameObject(), Icon::Diamond, 120, {-90, 10}, DiamondBlue);
    view->_TextValueFree = Label(entry->gameObject(), "+5", 56, {180, 70}, {90, 30}, Color::Bytes(60, 140, 230));
    // The line starts clear of the play icon.
    Image* video = Pill(entry->gameObject(), "Video", {196, 56}, {86, -44}, Purple, 28);
    // The icon ends at x = -58 and the text box, 136 wide around 22, starts at -46, which keeps 12
    // units free.
    IconImage(video->gameObject(), Icon::Play, 32, {-74, 0}, Color::White());
    view->_TextWatchFree = Label(video->gameObject(), "", 20, {136, 40}, {22, 0});
    Image* ribbon = Pill(entry->gameObject(), "Sale", {120, 46}, {-150, 110}, Color::Bytes(250, 80, 90), 20);
    view->_TextSaleFree = Label(ribbon->gameObject(), "", 24, {110, 40}, {0, 0});
    // In the corner, above the amount.
    Image* lock = Circle(entry->gameObject(), "Lock", 80, {160, 100}, Color::Bytes(90, 100, 120));
    IconImage(lock->gameObject(), Icon::Lock, 48, {0, 0}, Color::White());
    lock->gameObject()->SetActive(false);
    view->_LockViewFree = lock->gameObject();
    // A child of the card and not of the tile, so the tile's canvas group can dim the offer
    // without dimming the waiting time below it.
    view->_TextNextTimeViewFree = Label(card, "", 34, {300, 50}, {0, -150}, Color::Bytes(90, 100, 130), false);
    view->_TextNextTimeViewFree->gameObject()->SetActive(false);
    return view;
}

}  // namespace

std::function<void()> HudLayout::PanelDoor(UIGameManager* hud, std::function<void()> open) {
    // The button may outlive the hud, or the hud may go while the door is opening. The Ref tells
    // whether it still exists; the raw pointer beside it is used only after that check.
    Ref<Component> owner(hud);
    return [owner, hud, open = std::move(open)] {
        if (!owner) return;
        ApplicationManager* app = ApplicationManager::Instance();
        MessageManager* messages = MessageManager::Instance();
        const IDialog* dialog = app ? app->CurrentDialog() : nullptr;
        // A snapshot of the message on screen. Its time is compared along with its text, so
        // showing the same words again still counts as a change if the time differs. Without a
        // message manager both snapshots are equal and empty.
        auto toast = [messages] {
            return messages ? std::pair{messages->currentText(), messages->_TimeDisable} : std::pair{std::string(), 0.0f};
        };
        auto before = toast();
        // Read before open() runs, since opening may itself change the flag. The door is called
        // even when the hud is not ready, but then no message follows.
        bool ready = hud->_IsInteractReady;
        open();
        if (!ready || !owner) return;
        // A different current dialog or a different message means the tap had a visible result.
        // Only when neither changed does the player get the coming-soon text, so a door that does
        // something else visible must change one of them.
        if ((app && app->CurrentDialog() != dialog) || toast() != before) return;
        std::string text;
        // A missing key and an empty translation both fall back to English, so the message is
        // never blank.
        if (!ApplicationLanguage::TryGetText("Text_description_coming_soon", text) || text.empty()) text = "Coming soon!";
        MessageManagerExtension::ShowMessage(hud, text);
    };
}

HudViews HudLayout::Build() {
    HudViews views;
    // Points at the local result so that the builders below need no extra parameter. This makes
    // Build unfit for nested or parallel calls.
    keepClear = &views.keepClear;
    Canvas* canvas = UIFactory::CreateCanvas("HUD");
    canvas->sortOrder = 10;
    GameObject* root = canvas->gameObject();
    // Added before the builders run, because they store their widgets in it and capture it in the
    // button callbacks.
    auto* hud = root->AddComponent<UIGameManager>();
    views.hud = hud;
    BuildTopBar(root, hud);
    BuildSideButtons(root, hud);
    BuildTouchBox(root, hud);
    BuildQuickBuy(root, hud);
    BuildChallenge(root, hud);

    // Cleared here so that the coin header pinned further down is not recorded as part of the HUD,
    // and so that no pointer to the local result remains after the return.
    keepClear = nullptr;

    Canvas* panels = UIFactory::CreateCanvas("Panels");
    // The sort orders 10, 20 and 30 stack HUD, panels and coin header. Keep the header highest, or
    // the dim layer of an open panel would cover it.
    panels->sortOrder = 20;
    views.offline = BuildOffline(panels->gameObject());
    views.speedUp = BuildSpeedUp(panels->gameObject());
    views.diamondShop = BuildDiamondShop(panels->gameObject());

    // The coin header over open panels.
    Canvas* header = UIFactory::CreateCanvas("CoinHeader");
    header->sortOrder = 30;
    // A second coin counter with its own text field, so code that refreshes the coins has to write
    // both _TextCoins and _TextCoinsHub.
    Image* coins = Pill(header->gameObject(), "HubCoin", {300, 80}, {}, Color::Bytes(34, 58, 92, 230), 40);
    Pin(coins->rectTransform(), "coinHeader");
    IconImage(coins->gameObject(), Icon::Coin, 86, {-128, 2}, CoinGold);
    hud->_TextCoinsHub = Label(coins->gameObject(), "0", 44, {220, 64}, {22, 0}, Color::Bytes(255, 240, 170));
    hud->_TransformHubCoin = coins->transform();
    // Starts hidden, since the HUD's own counter is in view while no panel is open.
    coins->gameObject()->SetActive(false);
    return views;
}

}  // namespace meadow
