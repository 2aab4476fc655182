/*
 * Builds in code the retention panels, the balloon and gift objects on the meadow, the tutorial
 * overlay and the store dialog, and joins them to their managers. RetentionViews::Build runs once
 * through the helpers: each one creates UI elements, stores their pointers in a view or manager,
 * and hangs callbacks on the buttons that call back into it. Taps therefore go from button to view
 * or manager, while texts and visibility go the other way through the stored pointers. The
 * callbacks hold raw pointers, so views and managers must live as long as the buttons do.
 */
#include "scenes/RetentionViews.h"

#include <cmath>
#include <string>

#include "core/ActionEventDispatcher.h"
#include "core/GameTables.h"
#include "core/PoolEnums.h"
#include "merge/FreeEggManager.h"
#include "merge/MissionManager.h"
#include "merge/TutorialManager.h"
#include "merge/UITutorialManager.h"
#include "merge/RandomRewardManager.h"
#include "merge/RewardIconView.h"
#include "merge/UIAnimalIcon.h"
#include "platform/engine/Pool.h"
#include "merge/AutoPlayer.h"
#include "panels/AutoPlayPanels.h"
#include "panels/BonusManager.h"
#include "services/RateScript.h"
#include "services/StoreReview.h"
#include "merge/MergeViews.h"
#include "core/GameConfig.h"
#include "panels/UIBonusManager.h"
#include "panels/UIWheelLucky.h"
#include "panels/WheelLuckyManager.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "scenes/PanelKit.h"

namespace meadow {
namespace {

using K = PanelKit;

// The view component gets an object of its own beside the panel it drives. The panel root is
// switched on and off, and a view sitting on that root would be switched off with it.
GameObject* ViewHolder(GameObject* canvas, const char* name) {
    GameObject* probe = GameObject::Create(name, canvas);
    probe->AddComponent<RectTransform>();
    return probe;
}

// ---- the lucky wheel ----

UIWheelLucky* BuildWheel(GameObject* canvas) {
    // Children of the card are drawn in the order they are created, so this function works from
    // back to front: rim, wheel, hub, pointer, counters, and last the reward cover.
    auto* view = ViewHolder(canvas, "WheelView")->AddComponent<UIWheelLucky>();
    GameObject* card = nullptr;
    view->_TransformWheelLuckyHud = K::PanelRoot(canvas, "WheelPanel", {640, 860}, K::Purple, &view->_LabelWheelLucky,
                                                 [view] { view->Close(); }, &card);
    // Low enough that the coin header above open panels leaves the title free.
    card->GetComponent<RectTransform>()->SetAnchoredPosition({0, -60});
    // The bulbs, sectors, spokes and pointer are all placed from these two values, so the wheel
    // can be moved or resized here. The counters and the spin button below it have fixed positions
    // and would not follow.
    const float radius = 232;
    const Vector2 centre{0, 100};
    // The rim with its bulbs, then the turning wheel.
    K::Circle(card, "Shadow", radius * 2 + 44, centre + Vector2{0, -8}, Color(0.2f, 0.1f, 0.3f, 0.25f));
    K::Circle(card, "Rim", radius * 2 + 40, centre, Color::Bytes(120, 70, 190));
    // Sine goes to x and cosine to y, so angles start at the top and run clockwise: bulb 4 has a =
    // 90 degrees and sits 242 to the right of the centre. That is the middle of the rim, which
    // shows between 232 and 252.
    for (int i = 0; i < 16; ++i) {
        float a = float(i) / 16.0f * 2.0f * Mathf::PI;
        K::Circle(card, "Bulb", 14, centre + Vector2{std::sin(a), std::cos(a)} * (radius + 10),
                  i % 2 ? Color::Bytes(255, 240, 170) : Color::Bytes(255, 210, 80));
    }
    // What has to turn is a child of this element, and the view gets its transform. The rim, hub
    // and pointer are children of the card instead, so they stay still while the wheel spins.
    RectTransform* wheel = UIFactory::CreateElement("Wheel", card, {radius * 2, radius * 2}, centre);
    view->_TransformLuckyWheel = wheel->transform();
    const WheelLuckyData& data = GameTables::Wheel();
    // At least one sector keeps the divisions by n below defined even when the table is empty, and
    // the upper limit holds the wheel to MaxWheelSectors however long the table is.
    int n = std::max(1, std::min(data.GetSize(), GameTables::MaxWheelSectors));
    const Color palette[] = {Color::Bytes(255, 196, 80), Color::Bytes(120, 200, 255), Color::Bytes(255, 130, 160),
                             Color::Bytes(140, 220, 130)};
    float s = 360.0f / float(n);
    for (int i = 0; i < n; ++i) {
        // Sector i spans [i*s, (i+1)*s] clockwise from the top.
        Image* sector = UIFactory::CreateImage("Sector", wheel->gameObject(), {radius * 2, radius * 2},
                                               n % 2 == 1 && i == n - 1 ? palette[1] : palette[i % 4]);
        sector->SetCircle();
        // Each sector is a full disc of which only 1/n is filled, then turned into place. With n =
        // 8, s is 45, so sector 2 is turned by -90 and covers 90 to 135 degrees; a negative z
        // angle turns clockwise.
        sector->SetRadialFill(1.0f / float(n));
        sector->raycastTarget = false;
        sector->transform()->SetLocalEulerAngles({0, 0, -s * float(i)});
        // The icon and the amount stand along the sector's middle, reading outwards
        // (turned over while the sector is on the lower half).
        float mid = s * float(i) + s * 0.5f;
        // With n = 8, sector 1 has its middle at 67.5 degrees, which gives dir (0.92, 0.38). The
        // slot's centre then lies 0.58 of the radius, about 135, out along that line.
        float rad = mid * Mathf::PI / 180.0f;
        Vector2 dir{std::sin(rad), std::cos(rad)};
        RectTransform* slot = UIFactory::CreateElement("Slot", wheel->gameObject(), {120, 200}, dir * (radius * 0.58f));
        // Turning the slot by -mid points its own up direction away from the hub. The icon at y 30
        // is then the outer of the two and the amount at y -32 the inner.
        slot->transform()->SetLocalEulerAngles({0, 0, -mid});
        GameObject* icon = UIFactory::CreateElement("Icon", slot->gameObject(), {70, 70}, {0, 30})->gameObject();
        // Icon, amount and slot are each added once per pass, so the same index in the view's
        // lists means the same sector. Skipping one of them for a sector would shift the others
        // that follow.
        view->_ImageIcons.push_back(icon);
        Text* amount = K::Label(slot->gameObject(), "", 28, {130, 40}, {0, -32});
        view->_TextRenderer.push_back(amount);
        view->AddSectorSlot(slot->transform(), mid);
    }
    // Has to match the 70 by 70 size of the Icon elements made in the loop above.
    view->sectorIconSize = 70;
    // Spokes between the sectors.
    for (int i = 0; i < n; ++i) {
        Image* spoke = UIFactory::CreateImage("Spoke", wheel->gameObject(), {5, radius}, Color(1, 1, 1, 0.85f));
        // The pivot at the foot makes the spoke turn about the wheel's centre and reach out to the
        // edge. With a pivot in the middle it would turn about its own centre and cross the hub.
        spoke->rectTransform()->SetPivot({0.5f, 0});
        spoke->raycastTarget = false;
        spoke->transform()->SetLocalEulerAngles({0, 0, -s * float(i)});
    }
    K::Circle(card, "Hub", 92, centre, Color::Bytes(255, 250, 240));
    K::Circle(card, "HubCore", 60, centre, Color::Bytes(160, 100, 230));
    K::IconImage(card, Icon::Star, 44, centre, Color::Bytes(255, 220, 90));
    // The pointer over the top of the wheel.
    RectTransform* pointer = UIFactory::CreateElement("Pointer", card, {60, 90}, centre + Vector2{0, radius + 14});
    // The pivot sits near the upper end, so when the view turns the pointer, the tip swings and
    // the head hardly moves.
    pointer->SetPivot({0.5f, 0.85f});
    // A rounded square turned by 45 degrees stands on its corner, and that lower corner is the
    // pointer's tip. The round head is drawn next and hides the upper part.
    Image* pin = K::Pill(pointer->gameObject(), "Pin", {40, 40}, {0, -18}, Color::Bytes(240, 70, 80), 8);
    pin->transform()->SetLocalEulerAngles({0, 0, 45});
    K::Circle(pointer->gameObject(), "Head", 46, {0, 6}, Color::Bytes(240, 70, 80));
    K::Circle(pointer->gameObject(), "Dot", 18, {0, 6}, Color::Bytes(255, 240, 220));
    view->_TransformPointer = pointer->transform();

    // Spins held and the next spin's countdown.
    Image* spins = K::Pill(card, "Spins", {220, 54}, {-150, -190}, Color::Bytes(240, 230, 255), 27);
    K::IconImage(spins->gameObject(), Icon::Star, 40, {-78, 0}, K::Purple);
    view->_TextNumberSpin = K::Label(spins->gameObject(), "3/3", 30, {130, 44}, {16, 0}, K::Ink, false);
    Image* next = K::Pill(card, "NextSpin", {220, 54}, {150, -190}, Color::Bytes(240, 230, 255), 27);
    view->_TextNextTime = K::Label(next->gameObject(), "10:00", 30, {190, 44}, {0, 0}, K::Ink, false);
    view->_PanelNextTime = next->gameObject();
    // The big caption goes to _LabelFree and the small one to _LabelWatchAds; the bonus and free
    // egg panels hand out their captions in the same order.
    K::VideoButton(card, "Spin", {380, 112}, {0, -318}, K::Green, [view] { view->Spin(); }, &view->_LabelFree,
                   &view->_LabelWatchAds);

    // The reward, over the whole card; a tap anywhere on it takes the reward.
    Button* reward = K::MakeButton(card, "Reward", {640, 860}, {0, 0}, Color(0.12f, 0.06f, 0.2f, 0.9f),
                                   [view] { view->TapReward(); }, 36);
    // The cover is one card-sized button, so it also lies over the spin button and keeps taps from
    // reaching it. The button's object is the reward root, and the Image on that same object is
    // what the view gets as _PanelImageReward.
    view->_TransformReward = reward->gameObject();
    view->_PanelImageReward = reward->gameObject()->GetComponent<Image>();
    Image* glow = K::Circle(reward->gameObject(), "Glow", 330, {0, 80}, Color::Bytes(255, 230, 150, 150));
    view->_FxTransformReward = glow->transform();
    view->_SpriteReward = UIFactory::CreateElement("RewardIcon", reward->gameObject(), {150, 150}, {0, 100})->gameObject();
    view->_TextReward = K::Label(reward->gameObject(), "", 56, {500, 80}, {0, -110}, Color::Bytes(255, 230, 120));
    view->_LabelTapClose = K::Label(reward->gameObject(), "", 30, {560, 50}, {0, -300});
    // The transform belongs to the label just made, so moving or scaling it affects the hint text
    // alone.
    view->_TransformTapCloseReward = view->_LabelTapClose->transform();
    // Hidden until the view shows it; left active, it would cover the wheel from the start.
    reward->gameObject()->SetActive(false);
    return view;
}

// ---- the bonus ----

UIBonusManager* BuildBonusPanel(GameObject* canvas) {
    // The panel has one icon holder and one amount text for whatever the reward is. The icon
    // holder is an empty element, and the view gets it as _IconReward to fill.
    auto* view = ViewHolder(canvas, "BonusView")->AddComponent<UIBonusManager>();
    GameObject* card = nullptr;
    view->_TransformBonusHud = K::PanelRoot(canvas, "BonusPanel", {560, 600}, K::Pink, &view->_LabelBonusReward,
                                            [view] { view->Close(); }, &card);
    K::Circle(card, "Glow", 260, {0, 90}, Color::Bytes(255, 220, 160, 150));
    K::Circle(card, "Disc", 200, {0, 90}, Color::Bytes(255, 244, 225));
    view->_IconReward = UIFactory::CreateElement("Icon", card, {170, 170}, {0, 90})->gameObject();
    view->_TextAmount = K::Label(card, "", 48, {400, 64}, {0, -60}, Color::Bytes(255, 150, 60));
    K::VideoButton(card, "Watch", {380, 120}, {0, -185}, K::Purple, [view] { view->WatchAdsForReward(); },
                   &view->_LabelFree, &view->_LabelWatchAds);
    return view;
}

// A balloon carrying a gift box, floating over the far side of the meadow.
Transform* BuildBonusBalloon() {
    GameObject* root = GameObject::Create("BonusCar");
    // The layer and the collider are on the root, not on the parts, so a hit test for
    // BonusCarLayer finds the object whose transform is handed to BonusManager.
    root->SetLayer(BonusManager::BonusCarLayer);
    root->transform()->SetPosition({-0.7f, 1.9f, 6.2f});
    auto* hit = root->AddComponent<SphereCollider>();
    hit->SetRadius(1.5f);
    // As a trigger the sphere can be hit by a query but does not push other bodies. It stays with
    // the root and does not follow the bobbing body inside it.
    hit->SetIsTrigger(true);
    // The body is a separate child because the endless bob tween below writes its local position.
    // The root's position stays free for BonusManager to move the balloon without the two fighting
    // over it.
    GameObject* body = GameObject::Create("Balloon", root);
    auto lit = [](Color c) { return Material::Create(ShaderKind::Lit, c); };
    // The meshes are one unit in size, so a part's scale is its size in world units: the first
    // sphere, scaled (1.5, 1.7, 1.5), is 1.7 high and centred 0.9 above the body's origin.
    auto sphere = Primitives::UVSphere(0.5f, 16, 12);
    auto part = [&](GameObject* parent, const std::shared_ptr<Mesh>& mesh, Color c, Vector3 at, Vector3 scale) {
        GameObject* go = GameObject::Create("Part", parent);
        go->transform()->SetLocalPosition(at);
        go->transform()->SetLocalScale(scale);
        go->AddComponent<MeshRenderer>(mesh, lit(c));
        return go;
    };
    part(body, sphere, Color::Bytes(250, 90, 120), {0, 0.9f, 0}, {1.5f, 1.7f, 1.5f});
    part(body, sphere, Color::Bytes(255, 150, 170), {-0.28f, 1.25f, -0.4f}, {0.45f, 0.5f, 0.3f});
    auto box = Primitives::Box();
    part(body, Primitives::Cylinder(0.5f, 1.0f, 6), Color::Bytes(240, 240, 240), {0, -0.05f, 0}, {0.03f, 0.55f, 0.03f});
    part(body, box, Color::Bytes(255, 205, 70), {0, -0.55f, 0}, {0.62f, 0.5f, 0.62f});
    // The two ribbon bands are 0.66 long on a box 0.62 wide, so they stand out 0.02 on each side.
    // With equal sizes their faces would lie in the same plane and flicker.
    part(body, box, Color::Bytes(240, 80, 90), {0, -0.55f, 0}, {0.66f, 0.52f, 0.14f});
    part(body, box, Color::Bytes(240, 80, 90), {0, -0.55f, 0}, {0.14f, 0.52f, 0.66f});
    // A gentle bob.
    Tweens::LocalMove(body->transform(), {0, 0.35f, 0}, 1.6f)->SetEase(Ease::InOutSine)->SetLoops(-1, LoopType::Yoyo);
    // The balloon starts hidden and the caller gets only its transform, which is enough to reach
    // the object and show it.
    root->SetActive(false);
    return root->transform();
}

// ---- the free egg ----

FreeEggUIManager* BuildFreeEgg(GameObject* canvas) {
    // The view is filled in piece by piece here: panel and title by PanelRoot, then the animal
    // icon, the description and both video captions.
    auto* view = ViewHolder(canvas, "FreeEggView")->AddComponent<FreeEggUIManager>();
    GameObject* card = nullptr;
    view->panel = K::PanelRoot(canvas, "FreeEggPanel", {560, 640}, K::Orange, &view->title,
                               [view] { view->Close(); }, &card);
    K::Circle(card, "Glow", 280, {0, 110}, Color::Bytes(255, 226, 170, 160));
    // The egg, cracked open around the animal.
    Image* egg = UIFactory::CreateImage("Egg", card, {200, 250}, Color::Bytes(255, 251, 238), {0, 110});
    egg->SetCircle();
    egg->raycastTarget = false;
    for (Vector2 spot : {Vector2{-52, 60}, Vector2{48, 20}, Vector2{-30, -70}, Vector2{56, -60}})
        K::Circle(egg->gameObject(), "Spot", 30, spot, Color::Bytes(255, 214, 150));
    // Made after the egg and its spots and as a child of the card, so the animal is drawn in front
    // of the shell.
    view->sprite = UIAnimalIcon::Create(card, 150, {0, 100});
    Text* d = K::Label(card, "", 26, {480, 90}, {0, -70}, K::Ink, false);
    d->wrap = true;
    view->description = d;
    K::VideoButton(card, "Watch", {380, 116}, {0, -208}, K::Purple, [view] { view->FreeEgg(); }, &view->labelFree,
                   &view->labelWatchAds);
    return view;
}

// ---- the gifts on the field ----

// The panel's picture of each gift, in the order of RandomRewardManager::l_rdmItem.
GameObject* GiftPicture(GameObject* parent, int index) {
    // Two lambdas draw the shapes that differ only in colour, size or count: crates for 0 and 1,
    // bunches of flowers for 2 and 3. Any other index falls to the default branch and gets the
    // single big flower.
    GameObject* p = UIFactory::CreateElement("Gift" + std::to_string(index), parent, {220, 200}, {0, 90})->gameObject();
    auto crate = [&](Color fruit, Vector2 fruitSize) {
        // The fruits stand at x -54, -18, 18 and 54, every second one 10 higher. The crate is
        // drawn after them and hides the bottoms of the lower ones, so they seem to lie inside it.
        for (int i = 0; i < 4; ++i)
            K::Pill(p, "Fruit", fruitSize, {-54.0f + 36.0f * float(i), 26.0f + float(i % 2) * 10}, fruit, fruitSize.x * 0.5f);
        K::Pill(p, "Crate", {190, 96}, {0, -36}, Color::Bytes(196, 140, 84), 14);
        for (float y : {-16.0f, -56.0f}) K::Pill(p, "Slat", {176, 12}, {0, y}, Color::Bytes(160, 108, 60), 6);
    };
    auto flowers = [&](Color petals, int count) {
        for (int i = 0; i < count; ++i) {
            // Centres the row whatever the count: three flowers stand at x -58, 0 and 58, with the
            // middle one 24 higher. Each stem is 120 long and centred 60 below its flower, so it
            // ends exactly under the heart.
            float x = (float(i) - float(count - 1) * 0.5f) * 58.0f;
            float y = 20.0f + float(i % 2) * 24.0f;
            K::Pill(p, "Stem", {10, 120}, {x, y - 60}, Color::Bytes(80, 160, 70), 5);
            for (int k = 0; k < 5; ++k) {
                float a = float(k) / 5.0f * 2.0f * Mathf::PI;
                K::Circle(p, "Petal", 34, {x + std::cos(a) * 20, y + std::sin(a) * 20}, petals);
            }
            K::Circle(p, "Heart", 24, {x, y}, Color::Bytes(255, 220, 80));
        }
    };
    switch (index) {
        case 0: crate(Color::Bytes(230, 60, 60), {44, 44}); break;
        case 1: crate(Color::Bytes(130, 70, 170), {34, 60}); break;
        case 2: flowers(Color::Bytes(255, 130, 170), 3); break;
        case 3: flowers(Color::Bytes(120, 170, 255), 3); break;
        default:
            K::Pill(p, "Stem", {14, 150}, {0, -40}, Color::Bytes(80, 160, 70), 7);
            for (int k = 0; k < 12; ++k) {
                float a = float(k) / 12.0f * 2.0f * Mathf::PI;
                // Each petal's centre is 48 from the flower's centre at (0, 40), and turning it by
                // -a points its long side outwards. For k = 3, a is 90 degrees, so the petal sits
                // at (48, 40) and lies on its side.
                Image* petal = K::Pill(p, "Petal", {30, 64}, {std::sin(a) * 48, 40 + std::cos(a) * 48},
                                       Color::Bytes(255, 205, 40), 15);
                petal->transform()->SetLocalEulerAngles({0, 0, -a * 180.0f / Mathf::PI});
            }
            K::Circle(p, "Seeds", 70, {0, 40}, Color::Bytes(130, 84, 40));
            break;
    }
    // All five pictures share one place on the card, so each starts hidden and the view has to
    // show just the one that fits the gift.
    p->SetActive(false);
    return p;
}

UI_RandomRewardManager* BuildGiftPanel(GameObject* canvas) {
    auto* view = ViewHolder(canvas, "GiftView")->AddComponent<UI_RandomRewardManager>();
    GameObject* card = nullptr;
    view->panel = K::PanelRoot(canvas, "GiftPanel", {560, 620}, K::Green, &view->text_Text, [view] { view->Close(); },
                               &card);
    K::Circle(card, "Glow", 270, {0, 90}, Color::Bytes(220, 245, 200, 180));
    // The slot number is the gift's index in l_rdmItem, the same index BuildGiftObject takes.
    // Changing the order in one place means changing it in all three, or the panel shows the wrong
    // picture.
    for (int i = 0; i < 5; ++i) view->spritesItem[size_t(i)] = GiftPicture(card, i);
    Text* d = K::Label(card, "", 26, {480, 80}, {0, -60}, K::Ink, false);
    d->wrap = true;
    view->text_t_des = d;
    Image* amount = K::Pill(card, "Amount", {300, 76}, {0, -150}, Color::Bytes(255, 240, 210), 38);
    view->image_Icon = UIFactory::CreateElement("Kind", amount->gameObject(), {56, 56}, {-100, 0})->gameObject();
    view->text_Label = K::Label(amount->gameObject(), "", 40, {200, 60}, {30, 0}, Color::Bytes(255, 150, 60));
    // Collect calls the same Close as the frame's own close button, so the two ways out of the
    // panel cannot differ in what they do.
    Button* ok = K::MakeButton(card, "Collect", {260, 86}, {0, -246}, K::Green, [view] { view->Close(); }, 30);
    view->text_Ok = K::Label(ok->gameObject(), "OK", 36, {200, 60}, {0, 0});
    return view;
}

// The gift objects on the meadow (pool ids 52..56): two crates and three kinds of flowers.
GameObject* BuildGiftObject(int index, GameObject* parent) {
    // The object is named after its pool key, the same key Build registers the pool under, and the
    // ItemReward below carries the matching pool id. From the tapped object alone the code can
    // tell which gift it is.
    GameObject* root = GameObject::Create(std::string(PoolEnums::GetPoolKey(RandomRewardManager::l_rdmItem[size_t(index)])), parent);
    root->SetLayer(RandomRewardManager::RewardItemLayer);
    auto* hit = root->AddComponent<SphereCollider>();
    hit->SetRadius(0.8f);
    // The centre is raised by half a unit so that the sphere, reaching from -0.3 to 1.3 in the
    // root's own units, surrounds the gift standing on the grass and not the ground below it.
    hit->SetCenter({0, 0.5f, 0});
    hit->SetIsTrigger(true);
    auto* item = root->AddComponent<ItemReward>();
    item->mPoolID = RandomRewardManager::l_rdmItem[size_t(index)];
    // The component is told the scale here, but the root's transform is not set to it in this
    // function.
    item->orignalScale = Vector3::One() * 1.25f;
    // These meshes are built on the first call and shared by every gift made later, so a pool that
    // grows does not build them again. The materials are new for each part, because each has its
    // own colour.
    static auto sphere = Primitives::UVSphere(0.5f, 12, 8);
    static auto box = Primitives::Box();
    static auto stem = Primitives::Cylinder(0.5f, 1.0f, 6);
    auto part = [&](const std::shared_ptr<Mesh>& mesh, Color c, Vector3 at, Vector3 scale) {
        GameObject* go = GameObject::Create("Part", root);
        go->transform()->SetLocalPosition(at);
        go->transform()->SetLocalScale(scale);
        go->AddComponent<MeshRenderer>(mesh, Material::Create(ShaderKind::Lit, c));
    };
    // A soft light ring on the grass so the gift is seen.
    GameObject* ring = GameObject::Create("Glow", root);
    // Lifted 0.02 off the ground so that the flat disc does not flicker against the grass.
    ring->transform()->SetLocalPosition({0, 0.02f, 0});
    ring->transform()->SetLocalScale({1.5f, 1, 1.5f});
    auto glow = Material::Create(ShaderKind::Unlit, Color::White());
    // The disc's vertex colours fade from alpha 200 to 0, and that fade needs alpha blending to
    // show. The material itself is white so that it does not tint them.
    glow->blend = BlendMode::Alpha;
    glow->renderQueue = 2550;
    ring->AddComponent<MeshRenderer>(Primitives::Disc(0.5f, 24, Color::Bytes(255, 250, 200, 200), Color::Bytes(255, 240, 150, 0)), glow);
    if (index <= 1) {
        part(box, Color::Bytes(196, 140, 84), {0, 0.22f, 0}, {0.8f, 0.44f, 0.56f});
        // The crate's front face is at z 0.28, and this slat covers 0.28 to 0.30, so it lies on
        // the face instead of sharing its plane.
        part(box, Color::Bytes(160, 108, 60), {0, 0.3f, 0.29f}, {0.82f, 0.08f, 0.02f});
        Color fruit = index == 0 ? Color::Bytes(230, 60, 60) : Color::Bytes(130, 70, 170);
        Vector3 size = index == 0 ? Vector3{0.24f, 0.24f, 0.24f} : Vector3{0.17f, 0.17f, 0.36f};
        // The fruits' centres are 0.16 apart, from x -0.24 to 0.24, and alternate in height and
        // depth so the row looks loosely piled. They start at y 0.5 with the crate's top at 0.44,
        // so they sink into it a little.
        for (int i = 0; i < 4; ++i)
            part(sphere, fruit, {-0.24f + 0.16f * float(i), 0.5f + 0.04f * float(i % 2), (i % 2) * 0.1f - 0.05f}, size);
        if (index == 0) part(sphere, Color::Bytes(90, 170, 70), {0.02f, 0.64f, 0}, {0.1f, 0.05f, 0.06f});
    } else if (index <= 3) {
        Color petals = index == 2 ? Color::Bytes(255, 130, 170) : Color::Bytes(120, 170, 255);
        for (int f = 0; f < 3; ++f) {
            // The middle flower is moved 0.12 along z and the outer two -0.06 the other way, and
            // it is also the taller one: the heights are 0.5, 0.62 and 0.5.
            Vector3 base{-0.25f + 0.25f * float(f), 0, f == 1 ? 0.12f : -0.06f};
            float h = 0.5f + 0.12f * float(f % 2);
            // The stem mesh is one unit high and centred on its origin, so scaling it by h and
            // raising it by h/2 puts its foot on the ground and its top at the petals.
            part(stem, Color::Bytes(80, 160, 70), base + Vector3{0, h * 0.5f, 0}, {0.04f, h, 0.04f});
            for (int k = 0; k < 5; ++k) {
                float a = float(k) / 5.0f * 2.0f * Mathf::PI;
                // The ring of petals lies flat, in x and z, because the field is seen from above.
                // The tall flower in the last branch stands its ring upright, in x and y.
                part(sphere, petals, base + Vector3{std::cos(a) * 0.1f, h, std::sin(a) * 0.1f}, {0.14f, 0.06f, 0.14f});
            }
            part(sphere, Color::Bytes(255, 220, 80), base + Vector3{0, h + 0.01f, 0}, {0.1f, 0.07f, 0.1f});
        }
    } else {
        part(stem, Color::Bytes(80, 160, 70), {0, 0.45f, 0}, {0.06f, 0.9f, 0.06f});
        for (int k = 0; k < 10; ++k) {
            float a = float(k) / 10.0f * 2.0f * Mathf::PI;
            part(sphere, Color::Bytes(255, 205, 40), {std::cos(a) * 0.2f, 0.95f + std::sin(a) * 0.2f, -0.02f},
                 {0.14f, 0.14f, 0.04f});
        }
        // The seeds are centred at z -0.04 and the petals at -0.02, so the flower faces the
        // negative z side, where the thicker seed disc stands out in front.
        part(sphere, Color::Bytes(130, 84, 40), {0, 0.95f, -0.04f}, {0.24f, 0.24f, 0.08f});
        part(sphere, Color::Bytes(90, 170, 70), {0.12f, 0.45f, 0}, {0.2f, 0.06f, 0.1f});
    }
    // Returned inactive, so a new gift does not appear at the origin before it has been placed and
    // switched on.
    root->SetActive(false);
    return root;
}

// ---- the tutorial ----

void PinTop(RectTransform* rt, Vector2 position) {
    // Anchors to the middle of the top edge and takes y as a distance downwards: (-250, 214)
    // becomes an anchored position of (-250, -214). The element then keeps its distance from the
    // top on screens of any height.
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    rt->SetAnchoredPosition({position.x, -position.y});
}

UITutorialManager* BuildTutorial() {
    Canvas* canvas = UIFactory::CreateCanvas("Tutorial");
    // Above the retention panels at 22, so the tutorial can cover and point at them, and below the
    // store dialog at 45.
    canvas->sortOrder = 40;
    GameObject* c = canvas->gameObject();
    auto* view = c->AddComponent<UITutorialManager>();
    view->canvas = canvas;

    // The board: a dim screen that takes the taps, the illustration and the message card.
    RectTransform* board = UIFactory::CreateElement("Board", c);
    board->Stretch();
    view->_TransformBoardMessage = board->gameObject();
    view->_PanelMaskMessage = board->gameObject()->AddComponent<CanvasGroup>();
    Button* dim = K::MakeButton(board->gameObject(), "Dim", {720, 1280}, {0, 0}, Color(0.05f, 0.08f, 0.15f, 0.55f),
                                [] { TutorialManagerExtension::PostTapAnyWhere(); }, 0);
    // Stretching replaces the 720 by 1280 given above, so the dimming also covers screens of
    // another shape.
    dim->gameObject()->GetComponent<RectTransform>()->Stretch();
    // The usual shrink on a press would pull the dimming away from the screen's edges, so it is
    // turned off for this button.
    dim->pressedScale = 1.0f;
    RectTransform* art = UIFactory::CreateElement("Illustration", board->gameObject(), {260, 260}, {0, 170});
    K::Circle(art->gameObject(), "Glow", 260, {0, 0}, Color::Bytes(255, 236, 170, 170));
    UIAnimalIcon::Create(art->gameObject(), 200, {0, 0})->SetLevel(1);
    // _TransformCars holds the illustration: the glow with the level 1 animal icon on it.
    view->_TransformCars = art->transform();
    Image* card = K::Pill(board->gameObject(), "Card", {600, 240}, {0, -110}, Color::Bytes(255, 250, 240), 36);
    K::Pill(card->gameObject(), "Edge", {600, 16}, {0, -116}, Color::Bytes(230, 215, 190), 8);
    Text* text = K::Label(card->gameObject(), "", 34, {540, 150}, {0, 22}, K::Ink, false);
    text->wrap = true;
    view->_TextMessageDisplay = text;
    view->tapHint = K::Label(card->gameObject(), "", 22, {540, 34}, {0, -82}, Color::Bytes(150, 140, 160), false);
    view->_TransformMessagePanel = card->transform();
    // Hiding the board hides its dimming, picture and card together, since all of them are its
    // children. The hand, caption and skip button are children of the canvas and are shown
    // independently of it.
    board->gameObject()->SetActive(false);

    // The hand: its fingertip is the element's origin, the hand hangs below and to the right.
    RectTransform* hand = UIFactory::CreateElement("Hand", c, {2, 2});
    Image* ring = UIFactory::CreateImage("Ripple", hand->gameObject(), {110, 110}, Color::Bytes(255, 255, 255, 170));
    ring->sprite = ShapeTextures::Ring(0.18f);
    ring->raycastTarget = false;
    // The ripple and the finger are separate children of the hand, so the view can animate each
    // one while moving the whole hand with _TransformHand.
    view->ripple = ring->transform();
    RectTransform* finger = UIFactory::CreateElement("Finger", hand->gameObject(), {2, 2});
    const Color outline = Color::Bytes(90, 60, 50);
    const Color skin = Color::Bytes(255, 224, 196);
    // Each piece is drawn twice: a pill 8 larger in the dark colour, then the skin on top, which
    // leaves a border 4 wide. A later piece's outline crosses the earlier skin, so the order palm,
    // finger, thumb shows where they overlap.
    auto shape = [&](Vector2 size, Vector2 at, float turn, float radius) {
        Image* o = K::Pill(finger->gameObject(), "Outline", size + Vector2{8, 8}, at, outline, radius + 4);
        o->transform()->SetLocalEulerAngles({0, 0, turn});
        Image* f = K::Pill(finger->gameObject(), "Skin", size, at, skin, radius);
        f->transform()->SetLocalEulerAngles({0, 0, turn});
    };
    shape({86, 92}, {46, -104}, 12, 30);  // the palm
    // Half the length, 48, turned by 18 degrees is about (-15, 46), which from the centre (20,
    // -44) puts the tip at about (5, 2). That is next to the element's origin, so the hand can be
    // placed right on its target.
    shape({34, 96}, {20, -44}, 18, 17);   // the pointing finger
    shape({26, 50}, {74, -72}, 30, 13);   // the thumb
    view->handFinger = finger->transform();
    view->_TransformHand = hand->transform();
    hand->gameObject()->SetActive(false);

    Image* captionBox = K::Pill(c, "Caption", {480, 72}, {0, 0}, Color::Bytes(34, 58, 92, 225), 36);
    Text* caption = K::Label(captionBox->gameObject(), "", 28, {450, 60}, {0, 0});
    caption->wrap = true;
    view->caption = caption;
    view->captionBox = captionBox->gameObject();
    captionBox->gameObject()->SetActive(false);

    Button* skip = K::MakeButton(c, "Skip", {170, 56}, {}, Color::Bytes(34, 58, 92, 200),
                                 [] {
                                     // The manager is looked up at the tap and not captured,
                                     // because Build adds TutorialManager only after this view
                                     // exists. With no manager the tap does nothing.
                                     if (TutorialManager* t = TutorialManager::Instance()) t->SkipTutorial();
                                 },
                                 28);
    // MakeButton was given an empty position, and the real one is set here with the top anchor.
    PinTop(skip->gameObject()->GetComponent<RectTransform>(), {-250, 214});
    view->skipLabel = K::Label(skip->gameObject(), "", 24, {160, 44}, {0, 0});
    view->skipButton = skip->gameObject();
    skip->gameObject()->SetActive(false);
    return view;
}

// ---- missions ----

MissionItems* BuildMissionRow(GameObject* parent, float y, bool daily, int index) {
    Image* back = K::Pill(parent, "Mission", {600, 104}, {0, y}, Color::Bytes(246, 238, 226), 22);
    GameObject* r = back->gameObject();
    auto* row = r->AddComponent<MissionItems>();
    // The pair of daily and index names a mission. The claim button's callback captures the same
    // two values, so the row shown and the mission claimed cannot drift apart.
    row->daily = daily;
    row->index = index;
    K::Circle(r, "IconBack", 80, {-252, 0}, Color::Bytes(255, 255, 255));
    row->_MissionIcon = UIFactory::CreateElement("Icon", r, {64, 64}, {-252, 0})->gameObject();
    // Two lines between the icon and the reward badges, clear of the badges' icons.
    Text* d = K::Label(r, "", 21, {290, 50}, {-55, 22}, K::Ink, false);
    d->wrap = true;
    d->alignH = TextAlignH::Left;
    row->_DescriptionMission = d;
    Image* bar = K::Pill(r, "Bar", {300, 24}, {-50, -32}, Color(0, 0, 0, 0.12f), 12);
    Image* fill = UIFactory::CreateImage("Fill", bar->gameObject(), {296, 20}, K::Green);
    fill->SetRoundedRect(11);
    // The bar shows progress through fillAmount, from 0 for empty to 1 for full, and not by
    // changing its width. The fill is 4 smaller than the bar each way, which leaves a rim of 2.
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    row->_ProcessMission = fill;
    row->_ValueMission = K::Label(bar->gameObject(), "0/0", 18, {200, 24}, {0, 0});
    row->_TransformReward = UIFactory::CreateElement("Rewards", r, {100, 100}, {150, 0})->gameObject();
    for (int k = 0; k < 2; ++k) {
        // The two badges sit at y 22 and -22. Entry k of _RewardValues and of _MissionRewards
        // belong to the same badge, and the badge's icon element is left empty here.
        RectTransform* badge = UIFactory::CreateElement("Badge", row->_TransformReward, {110, 40}, {0, 22.0f - 44.0f * float(k)});
        UIFactory::CreateElement("Icon", badge->gameObject(), {36, 36}, {-34, 0});
        row->_RewardValues.push_back(K::Label(badge->gameObject(), "", 22, {80, 36}, {18, 0}, K::Ink, false));
        row->_MissionRewards.push_back(badge->gameObject());
    }
    Button* claim = K::MakeButton(r, "Claim", {104, 64}, {240, 0}, K::Orange,
                                  [daily, index] {
                                      if (MissionManager* m = MissionManager::Instance()) m->Claim(daily, index);
                                  },
                                  20);
    row->claimLabel = K::Label(claim->gameObject(), "", 22, {98, 56}, {0, 0});
    row->claimButton = claim->gameObject();
    // Claim, Done and Lock have the same size and place, and all three are left active here. The
    // row has to hide those that do not fit the mission's state, or the last one made covers the
    // others.
    Image* done = K::Pill(r, "Done", {104, 64}, {240, 0}, Color::Bytes(200, 235, 200), 20);
    row->doneLabel = K::Label(done->gameObject(), "", 20, {98, 56}, {0, 0}, Color::Bytes(60, 130, 70), false);
    row->doneMark = done->gameObject();
    Image* lock = K::Pill(r, "Lock", {104, 64}, {240, 0}, Color::Bytes(200, 200, 215), 20);
    K::IconImage(lock->gameObject(), Icon::Lock, 28, {-30, 0}, Color::White());
    row->lockLabel = K::Label(lock->gameObject(), "", 20, {64, 56}, {14, 0});
    row->lockMark = lock->gameObject();
    return row;
}

void BuildMissions(GameObject* canvas, MissionManager* missions) {
    GameObject* card = nullptr;
    // Unlike the other panels, this one has no separate view: the manager itself holds the panel,
    // titles and rows, so it must exist before this function is called.
    missions->_TransformHub = K::PanelRoot(canvas, "MissionPanel", {640, 900}, K::Pink, &missions->title,
                                           [missions] { missions->DisableHud(); }, &card);
    card->GetComponent<RectTransform>()->SetAnchoredPosition({0, -60});
    const MissionTables& tables = GameTables::Missions();
    // The top edge of the next free space, moved down through both lists, so the normal missions
    // start right below the last daily one. Three rows in each list end at -392, inside the card's
    // lower edge at -450.
    float cursor = 372;
    for (bool daily : {true, false}) {
        Text* header = K::Label(card, "", 28, {560, 40}, {0, cursor - 22}, K::Ink, false);
        header->alignH = TextAlignH::Left;
        (daily ? missions->dailyTitle : missions->normalTitle) = header;
        cursor -= 50;
        const auto& list = daily ? tables.DailyQuest : tables.MissionData;
        // At most four rows are made for each list; further entries in the table get no row. The
        // row's index is also its table index, which Claim relies on.
        for (int i = 0; i < int(list.size()) && i < 4; ++i) {
            MissionItems* row = BuildMissionRow(card, cursor - 52, daily, i);
            (daily ? missions->_DailyMissionItems : missions->_NormalMissionItems).push_back(row);
            // A row is 104 high and centred 52 below the cursor, so a step of 112 leaves a gap of
            // 8. The first daily row, with the cursor at 322, is centred at 270.
            cursor -= 112;
        }
    }
}

// ---- the rating prompt and the share button ----

void BuildRating(GameObject* canvas, RateScript* rate, ShareFaceBookScript* share, StoreReview* store) {
    GameObject* card = nullptr;
    rate->_TransformRatepHud = K::PanelRoot(canvas, "RatePanel", {560, 600}, K::Gold * Color(0.95f, 0.8f, 0.4f, 1),
                                            &rate->title, [rate] { rate->DisableHud(); }, &card);
    // The stars stand 100 apart from x -200 to 200; the middle one is larger and 15 higher.
    for (int i = 0; i < 5; ++i)
        K::IconImage(card, Icon::Star, i == 2 ? 110 : 86, {-200.0f + 100.0f * float(i), i == 2 ? 150.0f : 135.0f},
                     Color::Bytes(255, 205, 50));
    Text* d = K::Label(card, "", 28, {480, 90}, {0, 30}, K::Ink, false);
    d->wrap = true;
    rate->description = d;
    K::IconImage(card, Icon::Diamond, 60, {-60, -50}, K::DiamondBlue);
    // The text is made once from the current rewardDiamond, so a value set after this call would
    // not show here.
    K::Label(card, "+" + std::to_string(rate->rewardDiamond), 44, {140, 60}, {40, -50}, Color::Bytes(60, 140, 230), false);
    Button* go = K::MakeButton(card, "Rate", {300, 96}, {0, -150}, K::Green, [rate] { rate->ClickOpenRateView(); }, 30);
    rate->rateLabel = K::Label(go->gameObject(), "", 34, {280, 60}, {0, 0});
    Button* later = K::MakeButton(card, "Later", {200, 64}, {-120, -245}, Color::Bytes(190, 190, 205), [rate] { rate->DisableHud(); }, 24);
    rate->laterLabel = K::Label(later->gameObject(), "", 26, {190, 50}, {0, 0});
    Button* shareButton = K::MakeButton(card, "Share", {200, 64}, {120, -245}, K::Blue, [share] { share->OnClickGUI(); }, 24);
    rate->shareLabel = K::Label(shareButton->gameObject(), "", 26, {190, 50}, {0, 0});

    // The store's own dialog, over everything.
    Canvas* top = UIFactory::CreateCanvas("StoreReview");
    // The highest sort order in this code, so the dialog also covers an open tutorial.
    top->sortOrder = 45;
    auto* view = top->gameObject()->AddComponent<StoreReviewView>();
    // The store needs the view to show and fill the dialog, while the stars and answer buttons
    // call the store directly, not through the view.
    store->view = view;
    RectTransform* root = UIFactory::CreateElement("StoreDialog", top->gameObject());
    root->Stretch();
    Image* dim = UIFactory::CreateImage("Dim", root->gameObject(), {720, 1280}, Color(0, 0, 0, 0.5f));
    // As with the tutorial's dimming, the given size is only a start and the image is stretched to
    // the whole canvas.
    dim->rectTransform()->Stretch();
    Image* box = K::Pill(root->gameObject(), "Dialog", {560, 360}, {0, 0}, Color::Bytes(250, 250, 252), 24);
    box->raycastTarget = true;
    view->title = K::Label(box->gameObject(), "", 32, {500, 50}, {0, 130}, K::Ink, false);
    for (int i = 0; i < 5; ++i) {
        Vector2 at{-160.0f + 80.0f * float(i), 40};
        // The button itself is fully transparent and serves as the tap area. ChooseStars gets a
        // count from 1 to 5, so the star with i = 2 passes 3.
        Button* b = K::MakeButton(box->gameObject(), "Star", {76, 76}, at, Color(0, 0, 0, 0), [store, i] { store->ChooseStars(i + 1); }, 10);
        K::IconImage(b->gameObject(), Icon::Star, 66, {0, 0}, Color::Bytes(210, 210, 220));
        // A grey star lies beneath each gold one and the view gets the gold one, so hiding it
        // leaves an empty-looking star in its place.
        view->stars[i] = K::IconImage(b->gameObject(), Icon::Star, 66, {0, 0}, Color::Bytes(255, 190, 30))->gameObject();
    }
    auto answer = [&](const char* name, Vector2 at, Color color, StoreReview::Answer a, Text** label) {
        // The inner callback copies store and a, since it runs long after this function has
        // returned; only the outer lambda, used right here, may capture by reference.
        Button* b = K::MakeButton(box->gameObject(), name, {160, 64}, at, color, [store, a] { store->Answer_(a); }, 18);
        *label = K::Label(b->gameObject(), "", 22, {150, 54}, {0, 0});
    };
    answer("Never", {-180, -110}, Color::Bytes(170, 170, 185), StoreReview::Answer::Never, &view->neverLabel);
    answer("Later", {0, -110}, Color::Bytes(140, 150, 170), StoreReview::Answer::Later, &view->laterLabel);
    answer("Rate", {180, -110}, K::Blue, StoreReview::Answer::Rated, &view->rateLabel);
    view->panel = root->gameObject();
    root->gameObject()->SetActive(false);
}

}  // namespace

// Each part follows the same steps: build the view, add the manager to the shared Retention
// object, then give the manager its view. Missions and rating reverse this, as their panels are
// written into components that must already exist.
void RetentionViews::Build() {
    Canvas* canvas = UIFactory::CreateCanvas("RetentionPanels");
    canvas->sortOrder = 22;
    GameObject* c = canvas->gameObject();

    GameObject* managers = GameObject::Create("Retention");
    UIWheelLucky* wheelView = BuildWheel(c);
    auto* wheel = managers->AddComponent<WheelLuckyManager>();
    // The view is set after AddComponent has returned, so a manager cannot use it while it is
    // being constructed. The same holds for the other managers below.
    wheel->_UiWheelLucky = wheelView;

    UIBonusManager* bonusView = BuildBonusPanel(c);
    Transform* balloon = BuildBonusBalloon();
    auto* bonus = managers->AddComponent<BonusManager>();
    bonus->_UiBonusManager = bonusView;
    // BonusManager gets both sides of the bonus: the panel on the canvas and the balloon on the
    // meadow.
    bonus->_TransformBonus = balloon;

    FreeEggUIManager* eggView = BuildFreeEgg(c);
    managers->AddComponent<FreeEggManager>()->uiManager = eggView;

    for (int i = 0; i < 5; ++i) {
        PoolEnums::PoolId id = RandomRewardManager::l_rdmItem[size_t(i)];
        // Registering stores only the way to make a gift. The callback copies i, because the loop
        // is over by the time a pool calls it. The pools are registered before RandomRewardManager
        // is added below.
        Pool::Register(int(id), std::string(PoolEnums::GetPoolKey(id)), [i](GameObject* parent) { return BuildGiftObject(i, parent); });
    }
    auto* missions = managers->AddComponent<MissionManager>();
    BuildMissions(c, missions);

    UI_RandomRewardManager* giftView = BuildGiftPanel(c);
    managers->AddComponent<RandomRewardManager>()->_UI_RandomRewardManager = giftView;

    auto* store = managers->AddComponent<StoreReview>();
    auto* rate = managers->AddComponent<RateScript>();
    auto* share = managers->AddComponent<ShareFaceBookScript>();
    // The HUD is looked up at each call, so it may be built after this point. Without one, the
    // fixed fx_itemBeginPos stands in as the target.
    rate->diamondTarget = [] {
        IMainHud* hud = MergeViews::Hud();
        return hud ? hud->GetPositionHubDiamonds() : WholeDefine::fx_itemBeginPos;
    };
    // All three components are created first because the buttons made inside capture their
    // pointers, and the panel reads the reward from rate.
    BuildRating(c, rate, share, store);

    // The built-in player uses the wheel and the bonus too.
    AutoPlayer::panelSteps = AutoPlayPanels::Steps();

    UITutorialManager* tutorialView = BuildTutorial();
    // The tutorial's manager is added last, when the other retention panels and managers are
    // already in place.
    managers->AddComponent<TutorialManager>()->_ui = tutorialView;
}

}  // namespace meadow
