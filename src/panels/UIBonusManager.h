#pragma once
// UIBonusManager: the bonus panel: the drawn reward's icon and amount and the
// video button that grants it.
#include <string>

#include "core/EventHub.h"
#include "platform/engine/Component.h"

namespace meadow {

class Text;

class UIBonusManager : public Component {
public:
    void Start() override;

    void Show();
    void Hide();
    bool IsShown() const;
    void SetReward(const std::string& icon, const std::string& amount);
    void RefreshLanguage();

    // Buttons.
    void WatchAdsForReward();
    void Close();

    GameObject* _TransformBonusHud = nullptr;
    GameObject* _IconReward = nullptr;  // icon holder
    Text* _TextAmount = nullptr;
    Text* _LabelBonusReward = nullptr;
    Text* _LabelFree = nullptr;
    Text* _LabelWatchAds = nullptr;

private:
    EventSubscription _languageSub;
};

}  // namespace meadow
