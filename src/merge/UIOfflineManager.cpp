/*
 * Shows the offline-earnings panel and passes its button taps on to OfflineManager. Awake
 * registers the view in MergeViews::offline and OnDestroy clears it, while Start subscribes to
 * language changes so the captions can be rewritten. Widgets are null-checked before use, so a
 * missing one is skipped. The _IsWatchAds flag, switched together with the group's alpha, decides
 * whether a tap on the double reward gets through.
 */
#include "merge/UIOfflineManager.h"

#include <any>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/GameConfig.h"
#include "merge/OfflineManager.h"
#include "merge/UIPanelFx.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace meadow {

void UIOfflineManager::Awake() { MergeViews::offline.Set(this); }

void UIOfflineManager::Start() {
    _languageSub = ActionManagerExtension::SubscribeActionEvent(this, ActionEnums::ActionID::RefreshLanguage,
                                                                [this](const std::any&) { RefreshLanguage(); });
}

void UIOfflineManager::OnDestroy() { MergeViews::offline.Clear(this); }

void UIOfflineManager::EnableHud() {
    UIPanelFx::Open(_TransformBonusHud);
    RefreshLanguage();
}

void UIOfflineManager::Close() { UIPanelFx::Close(_TransformBonusHud); }

void UIOfflineManager::RefreshLanguage() {
    if (_LabelOfflineEarning) _LabelOfflineEarning->SetText(ApplicationLanguage::Text_label_offline_earning);
    if (_LabelEarned) _LabelEarned->SetText(ApplicationLanguage::Text_description_you_earned);
    if (_LabelGetDoubleReward) _LabelGetDoubleReward->SetText(ApplicationLanguage::Text_label_get_double_reward);
    if (_LabelWatchAds) _LabelWatchAds->SetText(ApplicationLanguage::Text_label_watch_ads);
    // TryGetText's result is ignored: the caption is whatever the call leaves in this string,
    // which starts as "OK".
    std::string ok = "OK";
    ApplicationLanguage::TryGetText("Text_label_ok", ok);
    if (_LabelOk) _LabelOk->SetText(ok);
}

void UIOfflineManager::UpdateTextRevenue(const std::string& text) {
    if (_TextRevenue) _TextRevenue->SetText(text);
}

void UIOfflineManager::EnableWatchAds() {
    if (_GroupWatchAds) _GroupWatchAds->alpha = 1.0f;
    _IsWatchAds = true;
}

// Half alpha only dims the group; the cleared flag is what makes WatchAdsForX2 return early.
void UIOfflineManager::DisableWatchAds() {
    if (_GroupWatchAds) _GroupWatchAds->alpha = 0.5f;
    _IsWatchAds = false;
}

// Without an icon the shared fallback start position is returned, so callers get a usable point
// either way.
Vector3 UIOfflineManager::GetPositionRewardIcon() {
    return _IconReward ? _IconReward->position() : WholeDefine::fx_itemBeginPos;
}

Vector3 UIOfflineManager::GetPositionWatchAds() {
    return _WatchAds ? _WatchAds->transform()->position() : WholeDefine::fx_itemBeginPos;
}

void UIOfflineManager::WatchAdsForX2() {
    if (!_IsWatchAds) return;
    // The manager plays the tap sound.
    if (OfflineManager* offline = OfflineManager::Instance()) offline->WatchAdsForRevenue();
}

// The panel is not hidden here; that is left to OfflineManager.
void UIOfflineManager::Collect() {
    if (OfflineManager* offline = OfflineManager::Instance()) offline->DisableOfflineManager();
}

}  // namespace meadow
