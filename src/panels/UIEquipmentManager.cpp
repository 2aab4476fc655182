/*
 * Shows a centred row of ability badges on the HUD and keeps their texts and visibility current.
 * Build creates the badges and files them in a map under their ability key, the same kind of
 * string the refresh events carry. Start fills the texts and subscribes, after which an event
 * rewrites the one badge it names. The boost badge is handled by polling instead: Update compares
 * the boost's running state with the last one shown and, on a change, toggles the badge and lays
 * out the row again.
 */
#include "panels/UIEquipmentManager.h"

#include <any>
#include <cstdio>

#include "core/ActionEventDispatcher.h"
#include "merge/EquipmentManager.h"
#include "panels/PanelWidgets.h"
#include "platform/engine/GameObject.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace meadow {
namespace {

using AbilityId = EquipmentEnums::AbilityId;
// The alpha of 170 out of 255 lets about a third of the scene show through the badge.
constexpr Color PillColor = Color::Bytes(34, 58, 92, 170);
// The HUD's badges in order.
constexpr AbilityId Order[] = {AbilityId::IncreaseEarnCoins, AbilityId::DiscountBuy, AbilityId::MultiRewardCoins};

std::string KeyOf(AbilityId id) { return std::string(EquipmentEnums::GetKey(id)); }

}  // namespace

UIEquipmentManager* UIEquipmentManager::Build(GameObject* hudCanvas) {
    RectTransform* row = UIFactory::CreateElement("Equipments", hudCanvas, {460, 56});
    // Anchored to the top centre, so the row keeps its distance from the top edge whatever the
    // canvas height.
    row->SetAnchors({0.5f, 1}, {0.5f, 1});
    row->SetAnchoredPosition({0, -262});
    auto* view = row->gameObject()->AddComponent<UIEquipmentManager>();
    for (AbilityId id : Order) {
        Badge badge;
        // The badges are created on the same spot; Place spreads them out later.
        Image* back = PanelWidgets::Pill(row->gameObject(), "Badge", {144, 48}, {0, 0}, PillColor, 24);
        badge.root = back->gameObject();
        // A light badge: the HUD draws it every frame.
        Image* icon = PanelWidgets::Circle(badge.root, "Icon", 42, {-48, 0}, AbilityIcon::ColorOf(id, 1));
        if (id == AbilityId::DiscountBuy)
            PanelWidgets::Label(icon->gameObject(), "%", 24, {40, 40}, {0, 1}, Color::White(), false);
        else
            PanelWidgets::IconImage(icon->gameObject(), Icon::Coin, 30, {0, 0}, Color::Bytes(255, 236, 150));
        badge.text = PanelWidgets::Label(badge.root, "", 19, {96, 36}, {22, 0}, Color::White(), false);
        // The map stores a copy, so root and text must both be set before this line.
        view->_IconTransform[KeyOf(id)] = badge;
        if (id == AbilityId::MultiRewardCoins) {
            GameObject* fx = GameObject::Create("FxMultiCoins", badge.root);
            fx->transform()->SetLocalPosition({-48, 0, 0});
            auto* ps = fx->AddComponent<ParticleSystem>();
            ps->loop = true;
            // The sparkles wait for Update, which starts and stops them together with the boost.
            ps->playOnAwake = false;
            ps->emissionRate = 8;
            ps->spreadAngle = 180;
            ps->startSpeed = {0.3f, 0.8f};
            ps->startLifetime = {0.4f, 0.8f};
            ps->startSize = {0.04f, 0.08f};
            ps->startColor = Color::Bytes(255, 235, 140);
            ps->endColor = Color::Bytes(255, 170, 40, 0);
            ps->maxParticles = 20;
            view->FxMultiCoins = ps;
        }
    }
    return view;
}

std::string UIEquipmentManager::IconText(AbilityId id) {
    EquipmentManager* e = EquipmentManager::Instance();
    float p = e ? e->GetPercents(id) : 0.0f;
    double shown = id == AbilityId::DiscountBuy         ? double(p) * 100.0
                   : id == AbilityId::IncreaseEarnCoins ? (double(p) + 2.0) * 100.0
                                                        : (double(p) + 1.0) * 100.0;
    char text[32];
    std::snprintf(text, sizeof text, "x%.2f%%", shown);
    return text;
}

void UIEquipmentManager::Start() {
    for (AbilityId id : Order) RefreshIcon(KeyOf(id));
    auto onKey = [this](const std::any& p) {
        // The pointer form of any_cast yields null for another payload type instead of throwing,
        // so an event without a std::string key is ignored.
        if (const std::string* key = std::any_cast<std::string>(&p); key && !key->empty()) RefreshIcon(*key);
    };
    _equipmentsSub = ActionManagerExtension::SubscribeActionEvent(this, ActionEnums::ActionID::RefreshUIEquipments, onKey);
    _flightSub = ActionManagerExtension::SubscribeActionEvent(this, ActionEnums::ActionID::RefreshUIFlight, onKey);
    _boostShown = true;  // forces the first placement
    Update();
}


void UIEquipmentManager::RefreshIcon(const std::string& key) {
    auto it = _IconTransform.find(key);
    // Looked up with find, so an event for an ability without a badge changes nothing and adds no
    // empty entry to the map.
    if (it == _IconTransform.end() || !it->second.text) return;
    it->second.text->SetText(IconText(EquipmentEnums::GetId(key)));
}

void UIEquipmentManager::Update() {
    // The boost badge shows exactly while the boost runs.
    EquipmentManager* e = EquipmentManager::Instance();
    bool running = e && e->IsMultiRewardCoinsRunning();
    // Leaves early while the state is unchanged, which keeps the per-frame cost to one check.
    if (running == _boostShown) return;
    _boostShown = running;
    auto it = _IconTransform.find(KeyOf(AbilityId::MultiRewardCoins));
    // Has to come before Place, which counts and positions the active badges.
    if (it != _IconTransform.end() && it->second.root) it->second.root->SetActive(running);
    if (FxMultiCoins) running ? FxMultiCoins->Play() : FxMultiCoins->Stop();
    if (running) RefreshIcon(KeyOf(AbilityId::MultiRewardCoins));
    Place();
}

void UIEquipmentManager::Place() {
    // The shown badges side by side, centred.
    int shown = 0;
    for (AbilityId id : Order)
        if (GameObject* root = _IconTransform[KeyOf(id)].root; root && root->activeSelf()) ++shown;
    // The distance runs from centre to centre. With 150, three badges land at -150, 0 and 150, and
    // two at -75 and 75; badges 144 wide then have a gap of 6 between them.
    float x = -_OffSetDistance * float(shown - 1) * 0.5f;
    for (AbilityId id : Order) {
        GameObject* root = _IconTransform[KeyOf(id)].root;
        if (!root || !root->activeSelf()) continue;
        if (RectTransform* rt = root->GetComponent<RectTransform>()) rt->SetAnchoredPosition({x, 0});
        x += _OffSetDistance;
    }
}

}  // namespace meadow
