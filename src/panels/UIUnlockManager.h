#pragma once
// UIUnlockManager: the unlock panel: the new animal's face popping in, its
// name, its earning and speed bars, the coin gift and the video button.
#include <string>

#include "core/EventHub.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace meadow {

class Image;
class Text;
class UIAnimalIcon;

class UIUnlockManager : public Component {
public:
    // Builds the hidden panel (and the unlock manager) under a canvas.
    static UIUnlockManager* Build(GameObject* canvas);

    void Start() override;

    void SetItem(int level, const std::string& name, float earning, float speed);
    void SetGift(const std::string& amount);
    void EnableHud();
    void DisableHud();
    bool IsShown() const;
    void RefreshLanguage();
    Vector3 GetPositionGift() const;

    // Buttons.
    void WatchAds();
    void Close();

    GameObject* _TransformUnlockHud = nullptr;
    UIAnimalIcon* _IconItem = nullptr;
    Image* _ProcessBarEarning = nullptr;
    Image* _ProcessBarSpeed = nullptr;
    Text* _NameItem = nullptr;
    Text* t_addCoin = nullptr;
    Text* t_watchAds = nullptr;
    Text* _LabelUnlocked = nullptr;
    Text* _LabelSpeed = nullptr;
    Text* _LabelEarning = nullptr;
    Text* _LabelDescription = nullptr;
    Transform* _GiftIcon = nullptr;

private:
    EventSubscription _languageSub;
};

}  // namespace meadow
