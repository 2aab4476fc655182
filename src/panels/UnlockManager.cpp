/*
 * Turns a newly reached level into a filled panel and a coin gift. UnlockItemLevel stores the
 * level and works out the gift; EnableHud then registers the dialog and blocks touches on the
 * field until DisableHud. The video path runs from AddCoinsAds through the ad's callback to
 * AddCoinsOnComplete, which closes the panel, credits the gift and saves. The gift waits in
 * _addCoin and _addCoinUnit between these calls, so UnlockItemLevel has to run before the panel is
 * opened.
 */
#include "panels/UnlockManager.h"

#include <algorithm>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/GameActionManager.h"
#include "core/GameConfig.h"
#include "core/GameHooks.h"
#include "core/GameTables.h"
#include "core/Helper.h"
#include "core/ItemShopDetail.h"
#include "core/PlayerData.h"
#include "core/SoundManager.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "merge/MergeText.h"
#include "merge/MergeViews.h"
#include "merge/RewardedAds.h"
#include "panels/UIUnlockManager.h"

namespace meadow {

void UnlockManager::OnSingletonAwake() {
    // The hook looks the singleton up on each call instead of capturing this, so a call without an
    // instance does nothing.
    MergeHooks::unlockItemLevel = [](int level) {
        if (UnlockManager* unlock = Instance()) {
            unlock->UnlockItemLevel(level);
            // The first-run lesson leads the player through its own merge: the
            // level is recorded, but no panel stands in the lesson's way.
            if (PlayerData::IsTutorialCompleted(MergeHooks::TutorialHowToPlayGame)) unlock->EnableHud();
        }
    };
}

void UnlockManager::OnSingletonDestroy() { MergeHooks::unlockItemLevel = nullptr; }

const ItemShopDetail& UnlockManager::Details() const {
    return _ItemShopDetail ? *_ItemShopDetail : GameTables::ShopDetails();
}

void UnlockManager::UnlockItemLevel(int item_level) {
    const ItemNodeGroupData& items = GameManager::Items();
    const ItemNodeData* item = items.GetDataItemWithLevel(item_level);
    _level = item_level;
    ItemShopDetail::ItemShopProperty detail = Details().GetItem(item_level);
    std::string name;
    // A name without a translation, or with an empty one, falls back to the item's own name, and
    // to an empty string when the level has no item.
    if (!ApplicationLanguage::TryGetText(detail.Name, name) || name.empty()) name = item ? item->Name : "";
    if (UIUnlockManager* view = _UiUnlockManager.Get()) view->SetItem(item_level, name, detail.Earning, detail.Speed);

    // DisableHud reads this stored value to decide on the rating prompt, so it must be written
    // before the panel closes.
    PlayerData::Save<int>(AmmountCarStr, item_level);
    if (IMainHud* hud = MergeViews::Hud()) hud->UpdateBestScore();

    // The gift, in single precision as the payout tables are: a cycle's profit
    // of the new animal, scaled up with its level.
    float maxLevel = float(std::max(1, items.GetMaxLevel()));
    float profit = item ? item->ProfitPerSec : 0.0f;
    float cycle = item ? item->PerCircleTime : 0.0f;
    // The level factor grows from just above 1 to 2.5 at the highest level. With profit 2, cycle
    // 3, level 10 of 30: 10 * 1.5 / 30 + 1 = 1.5, and 2 * 3 * 1.5 * 125 = 1125. A level without an
    // item has zero profit and so a gift of 0.
    float gift = profit * cycle * (float(item_level) * 1.5f / maxLevel + 1.0f) * 125.0f;
    _addCoin = double(gift);
    _addCoinUnit = item ? item->ProfitPerSecUnit : 0;
    Helper::FixUnit(_addCoin, _addCoinUnit);
    if (UIUnlockManager* view = _UiUnlockManager.Get())
        view->SetGift(MergeText::Amount(_addCoin, _addCoinUnit, true));

    if (item_level >= TrackFromLevel && GameHooks::recordEvent)
        GameHooks::recordEvent(levelStr + std::to_string(item_level), true);
}

void UnlockManager::EnableHud() {
    if (ApplicationManager* app = ApplicationManager::Instance()) app->SetDialog(this);
    _isOpen = true;
    if (UIUnlockManager* view = _UiUnlockManager.Get()) view->EnableHud();
    if (GameManager* game = GameManager::Instance()) game->DisableTouch();
}

void UnlockManager::DisableHud() {
    // A second close must not enable touch again or ask for the rating twice.
    if (!_isOpen) return;
    _isOpen = false;
    if (ApplicationManager* app = ApplicationManager::Instance()) app->UnSetDialog(this);
    if (UIUnlockManager* view = _UiUnlockManager.Get()) view->DisableHud();
    if (GameManager* game = GameManager::Instance()) game->EnableTouch();
    if (PlayerData::Read<int>(AmmountCarStr, 0) >= RateFromLevel && MergeHooks::openRatePrompt)
        MergeHooks::openRatePrompt();
}

void UnlockManager::AddCoinsAds() {
    if (!_isOpen) return;
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    // The video can outlast this object, so the callback holds a Ref and checks it before use.
    Ref<UnlockManager> self(this);
    RewardedAds::ShowRewardedAd(this, Placement, [self] {
        if (UnlockManager* unlock = self.Get()) unlock->AddCoinsOnComplete();
    });
}

void UnlockManager::AddCoinsOnComplete() {
    // A panel closed in the meantime pays nothing. DisableHud clears _isOpen below, so a repeated
    // completion stops here and the gift is not paid twice.
    if (!_isOpen) return;
    Vector3 from = WholeDefine::fx_itemBeginPos;
    if (UIUnlockManager* view = _UiUnlockManager.Get()) from = view->GetPositionGift();
    DisableHud();
    // Credited now; the coins only fly to show it.
    Helper::AddValue(PlayerData::Coins, PlayerData::CoinUnit, _addCoin, _addCoinUnit);
    PlayerData::SaveCoins();
    Ref<UnlockManager> self(this);
    // Runs when the flying coins arrive, or at once without a hud or action manager, so the coin
    // display is told of the new sum on both paths.
    auto landed = [self] {
        if (UnlockManager* unlock = self.Get())
            ActionManagerExtension::PostActionEvent(unlock, ActionEnums::ActionID::RefreshUICoins);
    };
    IMainHud* hud = MergeViews::Hud();
    GameActionManager* actions = GameActionManager::Instance();
    if (actions && hud)
        actions->InstanceFxCoins(from, hud->GetPositionHubCoins(), 10, landed);
    else
        landed();
}

}  // namespace meadow
