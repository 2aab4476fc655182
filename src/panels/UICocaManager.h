#pragma once
// UICocaManager: the exchange panel: the amount in a field (blue when the
// coins cover its cost, red when not) with its cost in coins, the minus, plus,
// minimum and maximum buttons and the exchange button.
#include <string>

#include "core/EventHub.h"
#include "platform/engine/Component.h"

namespace meadow {

class Text;
class Image;

class UICocaManager : public Component {
public:
    // Builds the hidden panel (and the exchange's manager) under a canvas.
    static UICocaManager* Build(GameObject* canvas);

    void Start() override;
    // While open, the amount's colour follows the coins as the animals earn.
    void Update() override;

    void EnableHud();
    void DisableHud();
    bool IsShown() const;
    // Shows the amount in the colour of its affordability, with its cost.
    void UpdateTextExchangeValue(const std::string& amount, bool affordable);
    void RefreshLanguage();

    // Buttons (each plays the tap sound).
    void Minus();
    void Plus();
    void Min();
    void Max();
    void Exchange();
    void Close();

    GameObject* _TransformHud = nullptr;
    Text* _IPValueExchange = nullptr;
    Text* _TextCost = nullptr;
    Text* _TextBalance = nullptr;
    Text* _LabelCurrencyExchange = nullptr;
    Text* _LabelExchange = nullptr;
    Text* _LabelMax = nullptr;
    Text* _LabelMin = nullptr;

private:
    void Tap();
    double _seenCoins = -1;
    int _seenCoinUnit = -1;
    EventSubscription _languageSub, _cocaSub;
};

}  // namespace meadow
