#pragma once
// UISpeedUpManager: the speed-up panel: what a purchase adds, the time left
// with its bar, and the two ways to buy (a video or 3 diamonds).
// SpeedUpManager drives it through ISpeedUpView; HudLayout builds its widgets.
#include "core/EventHub.h"
#include "merge/MergeViews.h"
#include "platform/engine/Component.h"

namespace meadow {

class Image;
class Text;

class UISpeedUpManager : public Component, public ISpeedUpView {
public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ISpeedUpView.
    Component* ViewComponent() override { return this; }
    void Init(int diamondPrice, int secondsPerPurchase) override;
    void EnableHud() override;
    void DisableHud() override;
    void UpdateTimeProcess(const std::string& text, float fill) override;
    void SetTimeBarVisible(bool visible) override;

    // Buttons.
    void FreeSpeedUp();
    void BuySpeedUpDiamonds();
    void Close();
    void RefreshLanguage();

    GameObject* _TransformSpeedUpHud = nullptr;
    Text* _TextFree = nullptr;
    Text* _TextDiamonds = nullptr;
    Text* _TextDescription = nullptr;
    Image* _ImageProcessTime = nullptr;
    Text* _TextProcessTime = nullptr;
    GameObject* timeBar = nullptr;
    Text* _DescriptionAddSeconds = nullptr;
    Text* _LabelSpeedUp = nullptr;
    Text* _LabelFree = nullptr;
    Text* _DescriptionSpeedIn = nullptr;
    Text* _LabelWatchAds = nullptr;
    bool IsEnable = false;
    int secondsPerPurchase = 300;

private:
    EventSubscription _languageSub;
};

}  // namespace meadow
