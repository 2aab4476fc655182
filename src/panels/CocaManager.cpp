/*
 * Trades coins for a second currency at a fixed rate, through a dialog or through hooks that other
 * code calls. The amount and its cost are each a number with a unit, and every method that changes
 * the amount ends in UpdateCost, which derives the cost again and redraws. Opening resets the
 * amount through MinValue, so an amount has to be set after opening.
 */
#include "panels/CocaManager.h"

#include <cmath>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationManager.h"
#include "core/Helper.h"
#include "core/PlayerData.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "merge/MergeText.h"
#include "merge/MergeViews.h"
#include "panels/UICocaManager.h"

namespace meadow {

void CocaManager::OnSingletonAwake() {
    _CoinExchange = CoinExchange;
    MergeHooks::openTradeCoca = [] {
        CocaManager* coca = Instance();
        if (!coca) return false;
        coca->EnableHud();
        return true;
    };
    // Exchanges a given amount in one call, opening the panel if needed. ExchangeValue reports
    // nothing back, so success is read from a change in the balance, with the unit compared as
    // well as the number.
    MergeHooks::exchangeCoca = [](int amount) {
        CocaManager* coca = Instance();
        if (!coca || amount <= 0) return false;
        if (!coca->IsOpen()) coca->EnableHud();
        // Set after EnableHud, which would otherwise overwrite it with the minimum.
        coca->_ExchangeValue = amount;
        coca->_ExchangeUnit = 0;
        coca->UpdateCost();
        double before = PlayerData::Coca;
        int beforeUnit = PlayerData::CocaUnit;
        coca->ExchangeValue();
        return before != PlayerData::Coca || beforeUnit != PlayerData::CocaUnit;
    };
}

void CocaManager::OnSingletonDestroy() {
    MergeHooks::openTradeCoca = nullptr;
    MergeHooks::exchangeCoca = nullptr;
}

void CocaManager::EnableHud() {
    if (ApplicationManager* app = ApplicationManager::Instance()) app->SetDialog(this);
    _isOpen = true;
    if (UICocaManager* view = _UiCocaManager.Get()) view->EnableHud();
    if (GameManager* game = GameManager::Instance()) game->DisableTouch();
    if (IMainHud* hud = MergeViews::Hud()) hud->EnableHudCoins();
    MinValue();
}

void CocaManager::DisableHud() {
    if (!_isOpen) return;
    // Cleared before the other steps, so a nested call stops at the check above.
    _isOpen = false;
    if (ApplicationManager* app = ApplicationManager::Instance()) app->UnSetDialog(this);
    if (UICocaManager* view = _UiCocaManager.Get()) view->DisableHud();
    if (GameManager* game = GameManager::Instance()) game->EnableTouch();
    if (IMainHud* hud = MergeViews::Hud()) hud->EnableHudLevel();
    MergeHooks::ShowInterstitial();
}

bool CocaManager::IsAffordable() const {
    // The balance goes first and the cost second; swapped, the test would mean the opposite.
    return Helper::IsEqualOrSmaller(PlayerData::Coins, PlayerData::CoinUnit, _Coin, _CoinUnit);
}

std::string CocaManager::AmountText() const { return MergeText::Amount(_ExchangeValue, _ExchangeUnit, false); }

void CocaManager::UpdateCost() {
    // The amount is kept in normal form (mantissa below 1000), whatever made it.
    Helper::FixUnit(_ExchangeValue, _ExchangeUnit);
    // Cost is amount times rate: 3 units come to 30000 coins.
    Helper::GetRealExchangeCoins(_Coin, _CoinUnit, _ExchangeValue, _ExchangeUnit, _CoinExchange, 0);
    if (UICocaManager* view = _UiCocaManager.Get()) view->UpdateTextExchangeValue(AmountText(), IsAffordable());
}

void CocaManager::MinValue() {
    // With 9999 coins the amount starts at 0, with 10000 at 1.
    bool one = Helper::IsEqualOrSmaller(PlayerData::Coins, PlayerData::CoinUnit, _CoinExchange, 0);
    _ExchangeValue = one ? 1 : 0;
    _ExchangeUnit = 0;
    UpdateCost();
}

void CocaManager::MinusValue() {
    // The amount is both the input and the output here.
    Helper::MinusValue(_ExchangeValue, _ExchangeUnit, 1, 0, _ExchangeValue, _ExchangeUnit);
    UpdateCost();
}

void CocaManager::PlusValue() {
    Helper::AddValue(_ExchangeValue, _ExchangeUnit, 1, 0);
    UpdateCost();
}

void CocaManager::MaxValue() {
    Helper::GetTimesValue(PlayerData::Coins, PlayerData::CoinUnit, _CoinExchange, 0, _ExchangeValue, _ExchangeUnit);
    UpdateCost();
}

// The cost is worked out again first, since the amount fields are public and may have been set
// directly. An amount of 0 costs nothing and would pass as affordable, hence the second test.
void CocaManager::ExchangeValue() {
    UpdateCost();
    if (!IsAffordable() || _ExchangeValue <= 0) return;
    Helper::MinusValue(PlayerData::Coins, PlayerData::CoinUnit, _Coin, _CoinUnit, PlayerData::Coins,
                       PlayerData::CoinUnit);
    Helper::AddValue(PlayerData::Coca, PlayerData::CocaUnit, _ExchangeValue, _ExchangeUnit);
    // Runs after the payment, so the new starting amount is judged against the reduced balance.
    // Both balances are then saved before the events tell the displays to redraw.
    MinValue();
    PlayerData::SaveCoca();
    PlayerData::SaveCoins();
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::RefreshUICoins);
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::RefreshUICoca);
}

}  // namespace meadow
