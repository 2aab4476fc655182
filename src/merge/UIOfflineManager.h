#pragma once
// UIOfflineManager: the offline-earnings panel: the amount earned while away,
// the double-reward button (a video, usable once) and the collect button.
// OfflineManager drives it through IOfflineView; HudLayout builds its widgets.
#include "core/EventHub.h"
#include "merge/MergeViews.h"
#include "platform/engine/Component.h"

namespace meadow {

class Button;
class CanvasGroup;
class Text;

class UIOfflineManager : public Component, public IOfflineView {
public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // IOfflineView.
    Component* ViewComponent() override { return this; }
    void EnableHud() override;
    void Close() override;
    void UpdateTextRevenue(const std::string& text) override;
    void EnableWatchAds() override;
    void DisableWatchAds() override;
    Vector3 GetPositionRewardIcon() override;
    Vector3 GetPositionWatchAds();

    // Buttons: the double reward (only while usable) and collect.
    void WatchAdsForX2();
    void Collect();
    void RefreshLanguage();

    GameObject* _TransformBonusHud = nullptr;
    Text* _TextRevenue = nullptr;
    Button* _WatchAds = nullptr;
    CanvasGroup* _GroupWatchAds = nullptr;
    Transform* _IconReward = nullptr;
    Text* _LabelOfflineEarning = nullptr;
    Text* _LabelEarned = nullptr;
    Text* _LabelGetDoubleReward = nullptr;
    Text* _LabelWatchAds = nullptr;
    Text* _LabelOk = nullptr;  // the collect button's caption
    bool _IsWatchAds = false;

private:
    EventSubscription _languageSub;
};

}  // namespace meadow
