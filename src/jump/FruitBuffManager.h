#pragma once
// FruitBuffManager: the offer a bonus fruit opens when the player touches it:
// one more level of the coin-earning or the discount ability for a video,
// shown with the fruit, the ability's icon and the step the next level adds
// ("+25.00%"), over a 3 s ring countdown. The video raises the ability (in
// the saved levels the meadow reads) and the HUD shows the boost won this
// run; the countdown running out or "No, thanks" upgrades nothing. Either way
// the wait dialog follows before input comes back.
#include <array>
#include <functional>

#include "core/EquipmentEnums.h"
#include "core/IDialog.h"
#include "jump/JumpDialogView.h"
#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class GameObject;
class Image;
class Text;

class FruitBuffManager : public Singleton<FruitBuffManager>, public IDialog {
public:
    // The panel: title, ring and countdown, description (line1, line2), the video and decline buttons.
    JumpDialogView uiManager;
    // Where the fruit's picture goes, and the icon of the offered ability.
    Ref<GameObject> trans_showNode;
    Ref<GameObject> s_earnCoins, s_discount;
    // The HUD sign of each boost won this run (shown after the first) and its "+n%" label.
    Ref<GameObject> signEarnCoins, signDiscount;
    Ref<Text> signEarnCoinsText, signDiscountText;
    // Builds the fruit's picture of a kind under a node (set by the HUD builder).
    std::function<void(GameObject* node, int kind)> buildPicture;
    // Raises the ability one level; false when it cannot (set by the scene builder).
    std::function<bool(EquipmentEnums::AbilityId)> upgrade;

    EquipmentEnums::AbilityId offered = EquipmentEnums::AbilityId::IncreaseEarnCoins;
    float maxTime = 3, currentTime = 0;
    bool beginCal = false;
    // Boosts won this visit, and their added fractions per ability (earn, discount).
    int granted = 0;
    std::array<float, 2> wonThisRun{0, 0};

    // Opens the offer for `offered` (not over the victory or failure dialog).
    void EnableHud() override;
    void DisableHud() override;
    Component* DialogComponent() override { return this; }
    bool IsEnable() const { return uiManager.IsShown(); }
    // Puts the picture of fruit kind `index` in the panel.
    void ShowFruit(int index);
    // The video control: on completion the ability rises a level.
    void AdsFruitBuff();
    // "No, thanks": closes without the boost.
    void Decline();
    void Update() override;
    void RefreshLanguage();

    // The step the next level of `id` adds (its record's AddValue), 0 when there is none.
    static float NextStep(EquipmentEnums::AbilityId id);
    // "+25.00%" for a fraction of 0.25.
    static std::string Percent(float fraction);

private:
    void UpdateTimeProcess(float seconds);
    // Closes the offer and opens the wait dialog.
    void Close();
    void Grant();
};

}  // namespace meadow
