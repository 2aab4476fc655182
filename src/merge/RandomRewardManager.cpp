/*
 * Places a gift on the field by timer, recognises the tap on it and pays its reward when the panel
 * closes. RandomItem draws the reward and sets out a pooled object; Update finds the tap, and
 * ItemReward::TouchItem shrinks the object and reports to OnItemTouched, which opens the panel
 * through EnableHud. DisableHud closes the panel and calls GrantReward. The drawn reward is held
 * in mCate, reward_value and reward_unit, which both the panel and the payment read.
 */
#include "merge/RandomRewardManager.h"

#include <algorithm>
#include <any>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/GameActionManager.h"
#include "core/GameConfig.h"
#include "core/Helper.h"
#include "core/ItemNodeData.h"
#include "core/PlayerData.h"
#include "core/SoundManager.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "merge/MergeText.h"
#include "merge/MergeViews.h"
#include "merge/Payouts.h"
#include "merge/PointManager.h"
#include "merge/RewardIconView.h"
#include "merge/UIPanelFx.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Pool.h"
#include "platform/engine/Random.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"

namespace meadow {
namespace {

// The texts follow the order of l_rdmItem, as the panel's pictures do, so one index selects both.
// The clamp keeps a stray index inside the array.
const std::string& Description(int index) {
    const std::string* texts[] = {&ApplicationLanguage::Text_des_boxapple, &ApplicationLanguage::Text_des_boxeggplant,
                                  &ApplicationLanguage::Text_des_flowers1, &ApplicationLanguage::Text_des_flowers2,
                                  &ApplicationLanguage::Text_des_sunflower};
    return *texts[std::clamp(index, 0, 4)];
}

// An id that is not in the list falls back to 0, so the panel still gets a valid index.
int IndexOf(PoolEnums::PoolId id) {
    for (size_t i = 0; i < RandomRewardManager::l_rdmItem.size(); ++i)
        if (RandomRewardManager::l_rdmItem[i] == id) return int(i);
    return 0;
}

GameObject* PickedReward() {
    Camera* camera = Camera::main();
    if (!camera) return nullptr;
    // The mask leaves only the reward layer in the test, so a collider on another layer cannot
    // block the tap.
    auto hit = Physics::Raycast(camera->ScreenPointToRay(Input::mousePosition()), Physics::Infinity,
                                1u << RandomRewardManager::RewardItemLayer);
    if (!hit || !hit->transform) return nullptr;
    // The collider hit may belong to a child, so the walk climbs to the object that carries
    // ItemReward. Comparing press and release needs that same object both times.
    for (Transform* t = hit->transform; t; t = t->parent())
        if (t->gameObject()->GetComponent<ItemReward>()) return t->gameObject();
    return nullptr;
}

}  // namespace

// ---- the object ----

void ItemReward::Init() {
    mTrans = transform();
    // The object may come from an earlier use, where TouchItem left the flag set; without the
    // reset its next tap would be ignored.
    touched = false;
    Tweens::Kill(mTrans);
    // TouchItem shrinks the object to zero, so the scale is set afresh: it starts at a fifth of
    // orignalScale and grows back to the full value.
    mTrans->SetLocalScale(orignalScale * 0.2f);
    Tweens::Scale(mTrans, orignalScale, 2.0f)->SetEase(Ease::OutBounce);
}

void ItemReward::TouchItem() {
    // The object stays on screen for the half second it shrinks; the flag keeps further taps in
    // that time from opening the panel again.
    if (touched) return;
    touched = true;
    Transform* t = transform();
    Tweens::Kill(t);
    GameObject* go = gameObject();
    int pool = int(mPoolID);
    // The object goes back to its pool only when the shrink ends, so it cannot be handed out while
    // still visible. The manager is told right away, so the panel does not wait for it.
    Tweens::Scale(t, 0.0f, 0.5f)->SetEase(Ease::OutBack)->SetTarget(go)->OnComplete([go, pool] { Pool::Put(pool, go); });
    if (RandomRewardManager* m = RandomRewardManager::Instance()) m->OnItemTouched(this);
}

// ---- the panel ----

void UI_RandomRewardManager::Start() {
    _languageSub = ActionManagerExtension::SubscribeActionEvent(
        this, ActionEnums::ActionID::RefreshLanguage, [this](const std::any&) { RefreshLanguage(); });
}

void UI_RandomRewardManager::Show(int itemIndex, const std::string& kindIcon, const std::string& amount) {
    _itemIndex = std::clamp(itemIndex, 0, 4);
    for (size_t i = 0; i < spritesItem.size(); ++i)
        if (spritesItem[i]) spritesItem[i]->SetActive(int(i) == _itemIndex);
    if (image_Icon) RewardIconView::Replace(image_Icon, kindIcon, 56);
    if (text_Label) text_Label->SetText(amount);
    UIPanelFx::Open(panel);
    // Must follow the assignment of _itemIndex, because the description is chosen by it.
    RefreshLanguage();
}

void UI_RandomRewardManager::Hide() { UIPanelFx::Close(panel); }

bool UI_RandomRewardManager::IsShown() const { return panel && panel->activeSelf(); }

void UI_RandomRewardManager::RefreshLanguage() {
    if (text_t_des) text_t_des->SetText(Description(_itemIndex));
    if (text_Text) {
        std::string title;
        ApplicationLanguage::TryGetText("Text_label_field_gift", title);
        text_Text->SetText(title);
    }
    std::string ok = "OK";
    ApplicationLanguage::TryGetText("Text_label_ok", ok);
    if (text_Ok) text_Ok->SetText(ok);
}

void UI_RandomRewardManager::Close() {
    // Goes through the manager instead of calling Hide, because DisableHud also releases the
    // dialog, pays the reward and gives touch back.
    if (RandomRewardManager* m = RandomRewardManager::Instance()) m->DisableHud();
}

void UI_RandomRewardManager::AddReward() {
    if (RandomRewardManager* m = RandomRewardManager::Instance()) m->GrantReward();
}

// ---- the manager ----

void RandomRewardManager::OnSingletonAwake() {
    MergeHooks::randomRewardInit = [this] { Init(); };
}

void RandomRewardManager::OnSingletonDestroy() { MergeHooks::randomRewardInit = nullptr; }

void RandomRewardManager::Init() {
    // The two draws are independent: with 42 and 55 the spawn is tried after 42 s, 97 s, 152 s and
    // so on.
    firstSeconds = float(Random::Range(30, 70));
    periodSeconds = float(Random::Range(30, 70));
    // Cancelling first leaves a single timer running if Init is called again.
    CancelInvoke("RandomItem");
    InvokeRepeating("RandomItem", [this] { RandomItem(); }, firstSeconds, periodSeconds);
}

void RandomRewardManager::DrawReward(int k) {
    int L = std::max(1, PlayerData::LastLevelUnlocked);
    if (k >= 1 && k <= 20) {
        mCate = RewardCate::EXP;
        int low = L / 2;
        // Experience and diamonds keep their plain count in reward_unit and leave reward_value at
        // 0; coins use the two as value and unit.
        reward_value = 0;
        // The upper bound is excluded: L = 10 gives low = 5 and an amount of 5 to 9.
        reward_unit = L > low ? Random::Range(low, L) : 0;
    } else if (k >= 21 && k <= 90) {
        mCate = RewardCate::COINS;
        const ItemNodeGroupData& items = GameManager::Items();
        const ItemNodeData* item = items.GetDataItemWithLevel(L);
        int maxLevel = std::max(1, items.GetMaxLevel());
        double value = 0;
        int unit = 0;
        if (item) {
            // The factor in brackets grows with the unlocked level, up to 2.5 at the highest. With
            // ProfitPerSec 2, PerCircleTime 3, L = 10 and maxLevel = 30 it is 1.5, so the value is
            // 2 × 3 × 1.5 × 5 = 45 in the item's own unit.
            float v = item->ProfitPerSec * item->PerCircleTime * (float(L) * 1.5f / float(maxLevel) + 1.0f) * 5.0f;
            value = double(v);
            unit = item->ProfitPerSecUnit;
        }
        Helper::FixUnit(value, unit);
        reward_value = value;
        reward_unit = unit;
    } else {
        mCate = RewardCate::DIAMOND;
        reward_value = 0;
        reward_unit = Random::Range(1, 4);
    }
}

void RandomRewardManager::RandomItem() {
    if (hasItem || _item) return;
    PointManager* points = PointManager::Instance();
    // An empty list has to be caught here, because a point index is drawn from its size further
    // down.
    if (!points || points->animalTrans.empty()) return;
    DrawReward(Random::Range(0, 100));
    int pick = Random::Range(0, int(l_rdmItem.size()));
    curItemPoolID = l_rdmItem[size_t(pick)];
    GameObject* go = Pool::Get(int(curItemPoolID), false);
    if (!go) return;
    Transform* point = points->animalTrans[size_t(Random::Range(0, int(points->animalTrans.size())))];
    auto offset = [] {
        // The distance is 0 or 1 and six of ten signs are negative, so each axis shifts by -1
        // (30%), 0 (50%) or 1 (20%).
        float sign = Random::Range(0, 10) < 6 ? -1.0f : 1.0f;
        return sign * float(Random::Range(0, 2));
    };
    float dx = offset();
    float dz = offset();
    Vector3 at = point ? point->position() : Vector3::Zero();
    go->transform()->SetPosition(at + Vector3{dx, 0, dz});
    go->transform()->SetEulerAngles({0, float(Random::Range(0, 360)), 0});
    // Switched on only after position and rotation are set, so it does not show up where an
    // earlier use left it.
    go->SetActive(true);
    ItemReward* item = go->GetComponent<ItemReward>();
    if (!item) item = go->AddComponent<ItemReward>();
    // Has to name the pool the object came from: TouchItem returns it there, and the panel picks
    // the picture by it.
    item->mPoolID = curItemPoolID;
    item->Init();
    _item = go;
    hasItem = true;
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::BoxAppear);
}

void RandomRewardManager::Update() {
    if (!hasItem || _isOpen) return;
    GameManager* game = GameManager::Instance();
    if (!game || !game->_IsTouchReady) return;
    if (ApplicationManager* app = ApplicationManager::Instance(); app && app->IsDialogEnable) return;
    // Remembers what the press hit; the release must hit the same object to count as a tap. The
    // reference is checked again on release, since the object may be gone by then.
    if (Input::GetMouseButtonDown(0) && !Input::IsPointerOverUI()) _pressed = PickedReward();
    if (Input::GetMouseButtonUp(0)) {
        GameObject* pressed = _pressed.Get();
        _pressed.Reset();
        if (pressed && pressed == PickedReward())
            if (ItemReward* item = pressed->GetComponent<ItemReward>()) item->TouchItem();
    }
}

void RandomRewardManager::OnItemTouched(ItemReward* item) {
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::BoxOpen);
    hasItem = false;
    _item.Reset();
    if (item) curItemPoolID = item->mPoolID;
    EnableHud();
}

void RandomRewardManager::EnableHud() {
    if (ApplicationManager* app = ApplicationManager::Instance()) app->SetDialog(this);
    _isOpen = true;
    if (GameManager* game = GameManager::Instance()) game->DisableTouch();
    if (UI_RandomRewardManager* view = _UI_RandomRewardManager) {
        std::string icon = mCate == RewardCate::COINS ? "coin" : mCate == RewardCate::DIAMOND ? "diamond" : "star";
        std::string amount = mCate == RewardCate::COINS ? MergeText::Amount(reward_value, reward_unit, false)
                                                         : std::to_string(reward_unit);
        view->Show(IndexOf(curItemPoolID), icon, "+" + amount);
    }
}

void RandomRewardManager::DisableHud() {
    // Closing pays, so a call with no open panel must end here or the reward would be granted
    // again.
    if (!_isOpen) return;
    _isOpen = false;
    if (ApplicationManager* app = ApplicationManager::Instance()) app->UnSetDialog(this);
    if (UI_RandomRewardManager* view = _UI_RandomRewardManager) view->Hide();
    // Paid before touch returns, whichever way the panel is closed.
    GrantReward();
    if (GameManager* game = GameManager::Instance()) game->EnableTouch();
}

void RandomRewardManager::GrantReward() {
    RandomRewardManager* m = this;
    IMainHud* hud = MergeViews::Hud();
    GameActionManager* actions = GameActionManager::Instance();
    // The effects finish later, so their callbacks check this reference and do nothing if the
    // manager is gone.
    Ref<RandomRewardManager> self(this);
    switch (m->mCate) {
        case RandomRewardManager::RewardCate::EXP: {
            // The player's at once; the star only shows it travelling.
            int amount = m->reward_unit;
            if (actions) actions->SetExp(amount);
            if (GameManager* game = GameManager::Instance())
                game->FxStarsExp(WholeDefine::fx_itemBeginPos, hud ? hud->GetPositionHubExp() : WholeDefine::fx_itemBeginPos,
                                 [self] {
                                     if (RandomRewardManager* v = self.Get())
                                         SoundManagerExtension::PlayAudioSound(v, AudioEnums::SoundId::Stars);
                                 });
            break;
        }
        case RandomRewardManager::RewardCate::DIAMOND: PayDiamonds(this, m->reward_unit); break;
        case RandomRewardManager::RewardCate::COINS: {
            // Credit and save come before the effect, so the coins are kept even if the game ends
            // while they fly.
            Helper::AddValue(PlayerData::Coins, PlayerData::CoinUnit, m->reward_value, m->reward_unit);
            PlayerData::SaveCoins();
            auto refresh = [self] {
                if (RandomRewardManager* v = self.Get())
                    ActionManagerExtension::PostActionEvent(v, ActionEnums::ActionID::RefreshUICoins);
            };
            // Without a HUD the coins use their start point as target; without effects the counter
            // is refreshed directly.
            if (actions)
                actions->InstanceFxCoins(WholeDefine::fx_itemBeginPos,
                                         hud ? hud->GetPositionHubCoins() : WholeDefine::fx_itemBeginPos, 10, refresh);
            else
                refresh();
            break;
        }
    }
}

}  // namespace meadow
