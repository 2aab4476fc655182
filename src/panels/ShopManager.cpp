/*
 * Works out the shop's animal and ability rows, takes payment for them and grants what was bought.
 * Rows are computed afresh from the tables, balances and owned levels at each request, and a
 * purchase starts by computing its row again, so it doesn't depend on what the view last drew.
 * Animals are placed before they are paid for, while ability levels are paid for and then granted.
 * Video rows finish later in a callback that repeats the checks. After a purchase the views are
 * refreshed and events are posted for the other displays.
 */
#include "panels/ShopManager.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <cstdio>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/EquipmentGroupData.h"
#include "core/GameConfig.h"
#include "core/GameTables.h"
#include "core/Helper.h"
#include "core/ItemShopDetail.h"
#include "core/PlayerData.h"
#include "core/SoundManager.h"
#include "merge/EquipmentManager.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "merge/MergeText.h"
#include "merge/MergeViews.h"
#include "merge/RewardedAds.h"
#include "panels/UIShopManager.h"
#include "platform/engine/Log.h"
#include "services/AdsManager.h"

namespace meadow {
namespace {

using CurrencyId = CurrencyEnums::CurrencyId;
using AbilityId = EquipmentEnums::AbilityId;

// Falls back when the key is empty, has no entry, or has an entry with empty text.
std::string Localized(const std::string& key, const std::string& fallback) {
    std::string text;
    if (!key.empty() && ApplicationLanguage::TryGetText(key, text) && !text.empty()) return text;
    return fallback;
}

// A percentage for a description: whole numbers without decimals, else one decimal.
std::string Percent(float fraction) {
    // Rounding to tenths first removes float noise, so the whole-number test below works: 0.2f
    // gives 200.000003, then 200, then 20 and prints "20"; 0.125 gives 12.5 and prints "12.5". No
    // percent sign is added.
    double p = std::round(double(fraction) * 1000.0) / 10.0;
    char text[32];
    if (p == std::floor(p))
        std::snprintf(text, sizeof text, "%.0f", p);
    else
        std::snprintf(text, sizeof text, "%.1f", p);
    return text;
}

}  // namespace

void ShopManager::OnSingletonAwake() {
    // GrantAbility posts this event after a discount level is granted, which is how the animal
    // prices get redrawn.
    _discountSub = ActionManagerExtension::SubscribeActionEvent(
        this, ActionEnums::ActionID::UpdateDiscountBuy, [this](const std::any&) { RefreshItemView(); });
    MergeHooks::refreshShop = [] {
        if (ShopManager* shop = Instance()) shop->RefreshItemView();
    };
    MergeHooks::openShop = [] {
        ShopManager* shop = Instance();
        if (!shop) return false;
        shop->EnableShop();
        return true;
    };
    // The two buy hooks take different numbers: this one a record index in the equipment table,
    // buyAnimal an item level.
    MergeHooks::buyAbility = [](int index) {
        ShopManager* shop = Instance();
        return shop && shop->BuyOther(index);
    };
    MergeHooks::buyAnimal = [](int level) {
        ShopManager* shop = Instance();
        return shop && shop->BuyItem(level);
    };
}

// Clears all four hooks set at awake, so callers find them empty once the shop is gone.
void ShopManager::OnSingletonDestroy() {
    MergeHooks::refreshShop = nullptr;
    MergeHooks::openShop = nullptr;
    MergeHooks::buyAbility = nullptr;
    MergeHooks::buyAnimal = nullptr;
}

const ItemShopDetail& ShopManager::Details() const {
    return _ItemShopDetail ? *_ItemShopDetail : GameTables::ShopDetails();
}
const ItemDiamondPrices& ShopManager::DiamondPrices() const {
    return _ItemDiamondPrices ? *_ItemDiamondPrices : GameTables::DiamondPrices();
}
// Prefers the table set on this object, then the one the equipment manager holds, and uses the
// game's table only when neither is there.
const EquipmentGroupData& ShopManager::Equipment() const {
    if (_EquipmentGroupData) return *_EquipmentGroupData;
    if (EquipmentManager* e = EquipmentManager::Instance()) return e->GetGroupData();
    return GameTables::Equipment();
}

// ---- opening and closing ----

void ShopManager::EnableShop() {
    // Taken before touch and the header are set, because closing the previous dialog may change
    // both.
    if (ApplicationManager* app = ApplicationManager::Instance()) app->SetDialog(this);
    _IsReady = true;
    _DiscountPercent = EquipmentManager::Instance()
                           ? EquipmentManager::Instance()->GetPercents(AbilityId::DiscountBuy)
                           : 0.0f;
    if (UIShopManager* view = _UiShopManager.Get()) view->EnableHud();
    if (GameManager* game = GameManager::Instance()) game->DisableTouch();
    if (IMainHud* hud = MergeViews::Hud()) hud->EnableHudCoins();
}

void ShopManager::DisableShop() {
    // Makes a second close harmless: without it touch, the open counter and the ad would all be
    // triggered again. The flag drops before UnSetDialog, so a close called from there would also
    // end here.
    if (!_IsReady) return;
    _IsReady = false;
    if (ApplicationManager* app = ApplicationManager::Instance()) app->UnSetDialog(this);
    if (UIShopManager* view = _UiShopManager.Get()) view->DisableHud();
    if (GameManager* game = GameManager::Instance()) game->EnableTouch();
    if (IMainHud* hud = MergeViews::Hud()) hud->EnableHudLevel();
    // Counted at closing, once for each opening that is really closed.
    Contains::NumberTimeOpenShop += 1;
    // Leaving the shop is a place for a full-screen ad, taken only when the primary network has one ready.
    if (AdManagerExtension::IsFullScreenAvailable(this)) MergeHooks::ShowInterstitial();
}

void ShopManager::RefreshItemView() {
    // Without an equipment manager the last known discount is kept, whereas EnableShop resets it
    // to 0.
    if (EquipmentManager* e = EquipmentManager::Instance()) _DiscountPercent = e->GetPercents(AbilityId::DiscountBuy);
    if (UIShopManager* view = _UiShopManager.Get()) view->RefreshItems();
}

void ShopManager::RefreshInteractItemView() {
    if (UIShopManager* view = _UiShopManager.Get()) view->RefreshItemButtons();
}

void ShopManager::RefreshOtherView() {
    if (UIShopManager* view = _UiShopManager.Get()) view->RefreshOthers();
}

// ---- rows ----

int ShopManager::ItemCount() const { return GameManager::Items().GetSize(); }
int ShopManager::OtherCount() const { return Equipment().GetSize(); }

int ShopManager::MinLevelDiamonds() const {
    // Returns the first level sold for diamonds. With level 10 unlocked and a BuyFromLevel of 6,
    // the result is 7: levels 1 to 6 use their own currency, 7 and 8 cost diamonds, and 9 upward
    // are not sold. The inner max keeps the clamp's upper bound from falling below 1, which
    // std::clamp requires. Without a record for the unlocked level the result is 2.
    const ItemNodeData* top = GameManager::Items().GetDataItemWithLevel(PlayerData::LastLevelUnlocked);
    int b = top ? std::clamp(top->BuyFromLevel, 1, std::max(1, PlayerData::LastLevelUnlocked)) : 1;
    return b + 1;
}

// The band is two levels wide. ItemRow adds the same 2 itself, so the two places must change
// together.
int ShopManager::MinLevelSeeDetails() const { return MinLevelDiamonds() + 2; }

// Diamonds are compared as whole numbers, rounded down exactly as the payment rounds them, so a
// price that passes can't take the balance below zero. The unit plays no part for diamonds. A
// currency without a case, such as Lock, can't be afforded.
bool ShopManager::Affordable(CurrencyId currency, double price, int unit) const {
    switch (currency) {
        case CurrencyId::Diamonds: return price >= 0 && std::floor(price) <= double(PlayerData::Diamonds);
        case CurrencyId::Coca: return Helper::IsEqualOrSmaller(PlayerData::Coca, PlayerData::CocaUnit, price, unit);
        case CurrencyId::Cash: return Helper::IsEqualOrSmaller(PlayerData::Coins, PlayerData::CoinUnit, price, unit);
        case CurrencyId::Ads: return true;
        default: return false;
    }
}

ShopItemRow ShopManager::ItemRow(int index) const {
    ShopItemRow row;
    const ItemNodeData* d = GameManager::Items().GetDataWithIndex(index);
    // An unknown index gives the default row, whose canBuy is false, so it can be shown but not
    // bought.
    if (!d) return row;
    row.level = d->Level;
    ItemShopDetail::ItemShopProperty detail = Details().GetItem(d->Level);
    // When the key has no text, a negative detail level leaves the name empty; otherwise the item
    // record's own name is used.
    row.name = Localized(detail.Name, detail.Level < 0 ? std::string() : d->Name);
    row.earning = detail.Earning;
    row.speed = detail.Speed;
    row.unlocked = d->Level <= PlayerData::LastLevelUnlocked;
    int minDiamonds = MinLevelDiamonds();
    int minSeeDetails = minDiamonds + 2;
    // Both sides of the diamond band come here. Levels above it still get a price worked out, but
    // the test against minDiamonds below keeps them from being sold.
    if (d->Level < minDiamonds || d->Level >= minSeeDetails) {
        row.currency = d->CurrencyId;
        float discount = 0;
        if (EquipmentManager* e = EquipmentManager::Instance()) discount = e->GetPercents(AbilityId::DiscountBuy);
        // Limited before the price is computed, so no ability value can take off more than
        // MaxDiscount.
        row.discount = std::clamp(discount, 0.0f, GameTables::MaxDiscount);
        // Kept in the row because PlaceAndPay stores this count plus one, which raises the next
        // price.
        row.purchases = PlayerData::GetNumberBuyItemProfitCoefficient(d->Level);
        GameManager::QuickBuyPrice(*d, d->PricesCoefficient, row.discount, row.purchases, row.price, row.unit);
        row.canBuy = d->Level < minDiamonds && row.currency != CurrencyId::Lock;
    } else {
        // The diamond band: the table's price, no discount and no growth. A level
        // without a price is not for sale.
        row.currency = CurrencyId::Diamonds;
        int price = DiamondPrices().GetPrice(d->Level);
        row.price = price;
        row.unit = 0;
        row.canBuy = price > 0;
    }
    // Applies to the diamond band too. If level 10 is unlocked and its BuyFromLevel is also 10,
    // the band is 11 and 12; both have a price but can't be bought yet.
    row.canBuy = row.canBuy && row.unlocked;
    row.affordable = row.canBuy && Affordable(row.currency, row.price, row.unit);
    return row;
}

ShopOtherRow ShopManager::OtherRow(int index) const {
    ShopOtherRow row;
    const EquipmentData* d = Equipment().GetDataWithIndex(index);
    // The default row has the ability None, which BuyOther refuses.
    if (!d) return row;
    row.index = index;
    row.ability = d->AbilityId;
    row.currency = d->CurrencyId;
    row.level = d->Level;
    row.percent = d->Value;
    row.price = d->Price;
    row.unit = d->PriceUnit;
    Helper::FixNumber(row.price, row.unit);
    EquipmentManager* e = EquipmentManager::Instance();
    // Without an equipment manager a row is neither owned nor unlocked, so nothing on this tab can
    // be bought.
    row.owned = e && e->IsBuyCompleted(d->AbilityId, d->Level);
    row.unlocked = e && e->IsUnlockedToBuy(d->AbilityId, d->Level);
    row.affordable = !row.owned && row.unlocked && Affordable(row.currency, row.price, row.unit);
    row.name = Localized(d->Name, d->Name) + " " + ApplicationLanguage::Text_label_ChallengeLv + std::to_string(d->Level);
    if (d->AbilityId == AbilityId::IncreaseEarnCoins)
        row.description = MergeText::Format(ApplicationLanguage::Text_description_earning_shop, Percent(d->Value));
    else if (d->AbilityId == AbilityId::DiscountBuy)
        row.description = MergeText::Format(ApplicationLanguage::Text_description_discount_shop, Percent(d->Value));
    return row;
}

// ---- buying animals ----

bool ShopManager::BuyItem(int level) {
    // The caller gives a level but rows are found by index, so the table is searched first; an
    // unknown level buys nothing.
    const ItemNodeGroupData& items = GameManager::Items();
    int index = -1;
    for (int i = 0; i < items.GetSize(); ++i)
        if (items.GetDataWithIndex(i)->Level == level) index = i;
    if (index < 0) return false;
    ShopItemRow row = ItemRow(index);
    if (!row.canBuy) return false;
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    GameManager* game = GameManager::Instance();
    // Checked before currency and balance, so nobody watches a video for an animal that has no
    // room, and a full field is reported even when the balance is short.
    if (!game || !game->IsFreeIndexGrid()) {
        if (ApplicationManager* app = ApplicationManager::Instance()) app->AlertNoMorePark();
        return false;
    }
    if (row.currency == CurrencyId::Ads) {
        // The video ends some time later, when the shop may be gone. The callback therefore holds
        // a Ref and tests it, and looks for a free place again because the field may have filled
        // up meanwhile.
        Ref<ShopManager> self(this);
        RewardedAds::ShowRewardedAd(this, AnimalPlacement, [self, level] {
            ShopManager* shop = self.Get();
            GameManager* g = GameManager::Instance();
            if (!shop || !g) return;
            if (!g->IsFreeIndexGrid()) {
                if (ApplicationManager* app = ApplicationManager::Instance()) app->AlertNoMorePark();
                return;
            }
            if (g->SetBoxReward(level)) shop->OnBuyCompleted();
        });
        return true;
    }
    // A balance that is too small ends here without a message, before anything is placed.
    if (!Affordable(row.currency, row.price, row.unit)) return false;
    if (!PlaceAndPay(row)) return false;
    OnBuyCompleted();
    return true;
}

// Relies on BuyItem having checked the game manager and the balance; neither is tested again here.
// Placing first means a failed placement costs nothing.
bool ShopManager::PlaceAndPay(const ShopItemRow& row) {
    GameManager* game = GameManager::Instance();
    if (!game->SetBoxReward(row.level)) {
        Log::Warning("[ShopManager] the bought animal could not be placed; nothing charged");
        return false;
    }
    switch (row.currency) {
        case CurrencyId::Diamonds:
            // Leaves the purchase count alone, since prices in the diamond band do not grow.
            PlayerData::Diamonds -= int(std::floor(row.price));
            PlayerData::SaveDiamonds();
            ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::RefreshUIDiamonds);
            break;
        case CurrencyId::Coca:
            // The balance is both the first input and the output, so it is reduced in place. It is
            // saved before the event goes out, so listeners read the new amount.
            Helper::MinusValue(PlayerData::Coca, PlayerData::CocaUnit, row.price, row.unit, PlayerData::Coca,
                               PlayerData::CocaUnit);
            PlayerData::SaveCoca();
            PlayerData::SaveItemProfitCoefficient(row.level, row.purchases + 1);
            ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::RefreshUICoca);
            break;
        case CurrencyId::Cash:
            Helper::MinusValue(PlayerData::Coins, PlayerData::CoinUnit, row.price, row.unit, PlayerData::Coins,
                               PlayerData::CoinUnit);
            PlayerData::SaveCoins();
            PlayerData::SaveItemProfitCoefficient(row.level, row.purchases + 1);
            ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::RefreshUICoins);
            // Set before InitShowCar, so the quick-buy button is rebuilt for the level just
            // bought. Only coin purchases do this.
            PlayerData::ShowCarLv = row.level;
            game->InitShowCar();
            break;
        default: break;
    }
    return true;
}

// Shared by paid and video purchases. It runs after the balance and count have changed, so the
// redrawn rows show the next price.
void ShopManager::OnBuyCompleted() {
    if (IMainHud* hud = MergeViews::Hud()) hud->UpdateTextCoins(true);
    RefreshItemView();
}

// ---- buying ability levels ----

bool ShopManager::BuyOther(int index) {
    ShopOtherRow row = OtherRow(index);
    // Needing the level below and refusing owned levels means each ability is bought one step at a
    // time, and no level twice.
    if (row.ability == AbilityId::None || row.owned || !row.unlocked) return false;
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    // Must come before any payment: GrantAbility returns silently without a manager, and the price
    // would already be gone.
    if (!EquipmentManager::Instance()) return false;
    AbilityId id = row.ability;
    int level = row.level;
    // The paid cases break out to the grant at the end once the price is taken. The video case
    // returns early, because its grant belongs to the callback.
    switch (row.currency) {
        case CurrencyId::Ads: {
            Ref<ShopManager> self(this);
            RewardedAds::ShowRewardedAd(this, AbilityPlacement, [self, id, level] {
                ShopManager* shop = self.Get();
                EquipmentManager* e = EquipmentManager::Instance();
                // Granted once, and only in order.
                if (!shop || !e || e->IsBuyCompleted(id, level) || !e->IsUnlockedToBuy(id, level)) return;
                shop->GrantAbility(id, level);
            });
            return true;
        }
        case CurrencyId::Diamonds:
            if (!Affordable(row.currency, row.price, row.unit)) return false;
            PlayerData::Diamonds -= int(std::floor(row.price));
            PlayerData::SaveDiamonds();
            ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::RefreshUIDiamonds);
            break;
        case CurrencyId::Coca:
            if (!Affordable(row.currency, row.price, row.unit)) return false;
            Helper::MinusValue(PlayerData::Coca, PlayerData::CocaUnit, row.price, row.unit, PlayerData::Coca,
                               PlayerData::CocaUnit);
            // No event is posted here, unlike in the other paid cases, because GrantAbility ends
            // with RefreshUICoca.
            PlayerData::SaveCoca();
            break;
        case CurrencyId::Cash:
            if (!Affordable(row.currency, row.price, row.unit)) return false;
            Helper::MinusValue(PlayerData::Coins, PlayerData::CoinUnit, row.price, row.unit, PlayerData::Coins,
                               PlayerData::CoinUnit);
            PlayerData::SaveCoins();
            ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::RefreshUICoins);
            break;
        default: return false;
    }
    GrantAbility(id, level);
    return true;
}

void ShopManager::GrantAbility(AbilityId id, int level) {
    EquipmentManager* e = EquipmentManager::Instance();
    if (!e) return;
    // The new level is stored before any event is posted, so listeners that ask for percentages
    // already get the new value. For DiscountBuy that includes this shop's own subscription.
    e->SetAbility(id, level);
    std::string key(EquipmentEnums::GetKey(id));
    if (id == AbilityId::DiscountBuy) {
        ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::UpdateDiscountBuy);
        // The quick-buy button shows the new price too.
        if (GameManager* game = GameManager::Instance()) game->InitShowCar();
    } else if (id == AbilityId::IncreaseEarnCoins) {
        ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::UpdateEarningCoins);
    }
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::RefreshUIEquipments, key);
    RefreshOtherView();
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::RefreshUICoca);
}

}  // namespace meadow
