#pragma once
// UIWheelLucky: the lucky wheel's panel: the wheel with one coloured sector
// per table record (its icon and amount), the fixed pointer at the top, the
// spins held, the countdown to the next spin, the spin button, and the reward
// panel that pops up when the wheel stops. The turn eases out onto the drawn
// sector in game time and ticks once per sector passing the pointer.
#include <string>
#include <vector>

#include "core/EventHub.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"

namespace meadow {

class Image;
class Text;

class UIWheelLucky : public Component {
public:
    void Start() override;
    void OnDestroy() override;

    void Show();
    void Hide();
    bool IsShown() const;
    // One sector per record: icon name and amount text.
    void SetSector(int index, const std::string& icon, const std::string& amount);
    // Turns the wheel (from its angle modulo 360) to target degrees over seconds; the manager hears the stop.
    void SetRotation(float targetDegrees, float seconds);
    bool IsTurning() const { return IsReadyRotation; }
    float Angle() const { return _AngleRotation; }
    void RefreshUINumberSpin(int spins, int max);
    void RefreshTimeSpin(bool show);
    void UpdateTimeNextSpin(const std::string& text);
    // Shows the reward panel with the sector's icon and amount and runs its animation.
    void ShowReward(const std::string& icon, const std::string& amount);
    void CloseReward();
    bool IsRewardShown() const;
    void RefreshLanguage();

    // Buttons.
    void Spin();
    void Close();
    void TapReward();

    // Widgets (the layout fills them).
    GameObject* _TransformWheelLuckyHud = nullptr;
    Transform* _TransformLuckyWheel = nullptr;
    std::vector<GameObject*> _ImageIcons;  // icon holders, one per sector
    std::vector<Text*> _TextRenderer;      // amount texts, one per sector
    // Each sector's holder of its icon and amount, which stands along the
    // sector's middle (degrees clockwise from the top on the unturned wheel).
    struct SectorSlot {
        Transform* slot = nullptr;
        float middle = 0;
        Vector2 icon, amount;  // the authored places, reading outwards
    };
    std::vector<SectorSlot> _Slots;
    void AddSectorSlot(Transform* slot, float middleDegrees);
    Text* _TextNextTime = nullptr;
    GameObject* _PanelNextTime = nullptr;  // the countdown's box, shown only while a spin is coming back
    Text* _TextNumberSpin = nullptr;
    GameObject* _TransformReward = nullptr;
    GameObject* _SpriteReward = nullptr;  // icon holder of the reward panel
    Text* _TextReward = nullptr;
    Image* _PanelImageReward = nullptr;
    Transform* _FxTransformReward = nullptr;
    Transform* _TransformTapCloseReward = nullptr;
    Transform* _TransformPointer = nullptr;
    Text* _LabelWheelLucky = nullptr;
    Text* _LabelFree = nullptr;
    Text* _LabelTapClose = nullptr;
    Text* _LabelWatchAds = nullptr;
    float sectorIconSize = 64;
    bool IsReadyRotation = false;

private:
    Routine RewardAnimation();
    void ApplyAngle(float degrees);
    // Sectors on the lower half of the screen turn their icon and amount half
    // a round, so that nothing stands upside down; the icon stays on the rim side.
    void KeepSectorsUpright();
    float _AngleRotation = 0;
    int _lastTickSector = 0;
    TweenHandle _turn;
    EventSubscription _languageSub;
};

}  // namespace meadow
