#include "scenes/RetentionViews.h"

#include <cmath>
#include <string>

#include "core/ActionEventDispatcher.h"
#include "core/GameTables.h"
#include "merge/RewardIconView.h"
#include "panels/BonusManager.h"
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
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "scenes/PanelKit.h"

namespace meadow {
namespace {

using K = PanelKit;

GameObject* ViewHolder(GameObject* canvas, const char* name) {
    GameObject* probe = GameObject::Create(name, canvas);
    probe->AddComponent<RectTransform>();
    return probe;
}

// ---- the lucky wheel ----

UIWheelLucky* BuildWheel(GameObject* canvas) {
    auto* view = ViewHolder(canvas, "WheelView")->AddComponent<UIWheelLucky>();
    GameObject* card = nullptr;
    view->_TransformWheelLuckyHud = K::PanelRoot(canvas, "WheelPanel", {640, 860}, K::Purple, &view->_LabelWheelLucky,
                                                 [view] { view->Close(); }, &card);
    // Low enough that the coin header above open panels leaves the title free.
    card->GetComponent<RectTransform>()->SetAnchoredPosition({0, -60});
    const float radius = 232;
    const Vector2 centre{0, 100};
    // The rim with its bulbs, then the turning wheel.
    K::Circle(card, "Shadow", radius * 2 + 44, centre + Vector2{0, -8}, Color(0.2f, 0.1f, 0.3f, 0.25f));
    K::Circle(card, "Rim", radius * 2 + 40, centre, Color::Bytes(120, 70, 190));
    for (int i = 0; i < 16; ++i) {
        float a = float(i) / 16.0f * 2.0f * Mathf::PI;
        K::Circle(card, "Bulb", 14, centre + Vector2{std::sin(a), std::cos(a)} * (radius + 10),
                  i % 2 ? Color::Bytes(255, 240, 170) : Color::Bytes(255, 210, 80));
    }
    RectTransform* wheel = UIFactory::CreateElement("Wheel", card, {radius * 2, radius * 2}, centre);
    view->_TransformLuckyWheel = wheel->transform();
    const WheelLuckyData& data = GameTables::Wheel();
    int n = std::max(1, std::min(data.GetSize(), GameTables::MaxWheelSectors));
    const Color palette[] = {Color::Bytes(255, 196, 80), Color::Bytes(120, 200, 255), Color::Bytes(255, 130, 160),
                             Color::Bytes(140, 220, 130)};
    float s = 360.0f / float(n);
    for (int i = 0; i < n; ++i) {
        // Sector i spans [i*s, (i+1)*s] clockwise from the top.
        Image* sector = UIFactory::CreateImage("Sector", wheel->gameObject(), {radius * 2, radius * 2},
                                               n % 2 == 1 && i == n - 1 ? palette[1] : palette[i % 4]);
        sector->SetCircle();
        sector->SetRadialFill(1.0f / float(n));
        sector->raycastTarget = false;
        sector->transform()->SetLocalEulerAngles({0, 0, -s * float(i)});
        // The icon and the amount stand along the sector's middle, reading outwards.
        float mid = s * float(i) + s * 0.5f;
        float rad = mid * Mathf::PI / 180.0f;
        Vector2 dir{std::sin(rad), std::cos(rad)};
        RectTransform* slot = UIFactory::CreateElement("Slot", wheel->gameObject(), {120, 200}, dir * (radius * 0.58f));
        slot->transform()->SetLocalEulerAngles({0, 0, -mid});
        GameObject* icon = UIFactory::CreateElement("Icon", slot->gameObject(), {70, 70}, {0, 30})->gameObject();
        view->_ImageIcons.push_back(icon);
        Text* amount = K::Label(slot->gameObject(), "", 28, {130, 40}, {0, -32});
        view->_TextRenderer.push_back(amount);
    }
    view->sectorIconSize = 70;
    // Spokes between the sectors.
    for (int i = 0; i < n; ++i) {
        Image* spoke = UIFactory::CreateImage("Spoke", wheel->gameObject(), {5, radius}, Color(1, 1, 1, 0.85f));
        spoke->rectTransform()->SetPivot({0.5f, 0});
        spoke->raycastTarget = false;
        spoke->transform()->SetLocalEulerAngles({0, 0, -s * float(i)});
    }
    K::Circle(card, "Hub", 92, centre, Color::Bytes(255, 250, 240));
    K::Circle(card, "HubCore", 60, centre, Color::Bytes(160, 100, 230));
    K::IconImage(card, Icon::Star, 44, centre, Color::Bytes(255, 220, 90));
    // The pointer over the top of the wheel.
    RectTransform* pointer = UIFactory::CreateElement("Pointer", card, {60, 90}, centre + Vector2{0, radius + 14});
    pointer->SetPivot({0.5f, 0.85f});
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
    K::VideoButton(card, "Spin", {380, 112}, {0, -318}, K::Green, [view] { view->Spin(); }, &view->_LabelFree,
                   &view->_LabelWatchAds);

    // The reward, over the whole card; a tap anywhere on it takes the reward.
    Button* reward = K::MakeButton(card, "Reward", {640, 860}, {0, 0}, Color(0.12f, 0.06f, 0.2f, 0.9f),
                                   [view] { view->TapReward(); }, 36);
    view->_TransformReward = reward->gameObject();
    view->_PanelImageReward = reward->gameObject()->GetComponent<Image>();
    Image* glow = K::Circle(reward->gameObject(), "Glow", 330, {0, 80}, Color::Bytes(255, 230, 150, 150));
    view->_FxTransformReward = glow->transform();
    view->_SpriteReward = UIFactory::CreateElement("RewardIcon", reward->gameObject(), {150, 150}, {0, 100})->gameObject();
    view->_TextReward = K::Label(reward->gameObject(), "", 56, {500, 80}, {0, -110}, Color::Bytes(255, 230, 120));
    view->_LabelTapClose = K::Label(reward->gameObject(), "", 30, {560, 50}, {0, -300});
    view->_TransformTapCloseReward = view->_LabelTapClose->transform();
    reward->gameObject()->SetActive(false);
    return view;
}

// ---- the bonus ----

UIBonusManager* BuildBonusPanel(GameObject* canvas) {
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
    root->SetLayer(BonusManager::BonusCarLayer);
    root->transform()->SetPosition({-0.7f, 1.9f, 6.2f});
    auto* hit = root->AddComponent<SphereCollider>();
    hit->SetRadius(1.5f);
    hit->SetIsTrigger(true);
    GameObject* body = GameObject::Create("Balloon", root);
    auto lit = [](Color c) { return Material::Create(ShaderKind::Lit, c); };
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
    part(body, box, Color::Bytes(240, 80, 90), {0, -0.55f, 0}, {0.66f, 0.52f, 0.14f});
    part(body, box, Color::Bytes(240, 80, 90), {0, -0.55f, 0}, {0.14f, 0.52f, 0.66f});
    // A gentle bob.
    Tweens::LocalMove(body->transform(), {0, 0.35f, 0}, 1.6f)->SetEase(Ease::InOutSine)->SetLoops(-1, LoopType::Yoyo);
    root->SetActive(false);
    return root->transform();
}

}  // namespace

void RetentionViews::Build() {
    if (!MissionEventDispatcher::InstanceAwake()) GameObject::Create("MissionEvents")->AddComponent<MissionEventDispatcher>();
    Canvas* canvas = UIFactory::CreateCanvas("RetentionPanels");
    canvas->sortOrder = 22;
    GameObject* c = canvas->gameObject();

    GameObject* managers = GameObject::Create("Retention");
    UIWheelLucky* wheelView = BuildWheel(c);
    auto* wheel = managers->AddComponent<WheelLuckyManager>();
    wheel->_UiWheelLucky = wheelView;

    UIBonusManager* bonusView = BuildBonusPanel(c);
    Transform* balloon = BuildBonusBalloon();
    auto* bonus = managers->AddComponent<BonusManager>();
    bonus->_UiBonusManager = bonusView;
    bonus->_TransformBonus = balloon;
}

}  // namespace meadow
