#pragma once
// CocaManager: the exchange-currency panel, a dialog opened from the HUD. One
// unit of the exchange currency costs 10000 coins; the player sets a whole
// amount with minus, plus, minimum and maximum, sees its cost (blue when the
// balance covers it, red when not) and exchanges. Amounts are big numbers.
#include <string>

#include "core/IDialog.h"
#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class UICocaManager;

class CocaManager : public Singleton<CocaManager>, public IDialog {
public:
    static constexpr double CoinExchange = 10000;

    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

    void EnableHud() override;
    void DisableHud() override;
    Component* DialogComponent() override { return this; }
    bool IsOpen() const { return _isOpen; }

    // The amount: one unit when the coins cover one (else 0) / one less (never
    // below 0) / one more / as many as the coins buy.
    void MinValue();
    void MinusValue();
    void PlusValue();
    void MaxValue();
    // Exchanges the amount when the coins cover its cost; otherwise nothing.
    void ExchangeValue();

    // Whether the coin balance covers the cost of the amount.
    bool IsAffordable() const;
    // The amount as shown ("250", "1.5K").
    std::string AmountText() const;

    double _ExchangeValue = 0;
    int _ExchangeUnit = 0;
    double _Coin = 0;
    int _CoinUnit = 0;
    double _CoinExchange = CoinExchange;
    Ref<UICocaManager> _UiCocaManager;

    // Normalises the amount, works out its cost and redraws the field.
    void UpdateCost();

private:
    bool _isOpen = false;
};

}  // namespace meadow
