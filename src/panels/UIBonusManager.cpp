/*
 * Draws the bonus reward panel and passes its button presses to BonusManager, which makes the
 * decisions. Labels are set at start, at each showing and whenever the language event arrives.
 * Each widget is tested before use, so a layout may leave some out.
 */
#include "panels/UIBonusManager.h"

#include <any>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "merge/RewardIconView.h"
#include "merge/UIPanelFx.h"
#include "panels/BonusManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace meadow {

void UIBonusManager::Start() {
    _languageSub = ActionManagerExtension::SubscribeActionEvent(
        this, ActionEnums::ActionID::RefreshLanguage, [this](const std::any&) { RefreshLanguage(); });
    RefreshLanguage();
}

void UIBonusManager::Show() {
    UIPanelFx::Open(_TransformBonusHud);
    RefreshLanguage();
}

void UIBonusManager::Hide() { UIPanelFx::Close(_TransformBonusHud); }

// A panel that was never assigned counts as not shown.
bool UIBonusManager::IsShown() const { return _TransformBonusHud && _TransformBonusHud->activeSelf(); }

void UIBonusManager::SetReward(const std::string& icon, const std::string& amount) {
    // Icon and amount are set independently, so either widget may be missing.
    if (_IconReward) RewardIconView::Replace(_IconReward, icon, 170);
    if (_TextAmount) _TextAmount->SetText(amount);
}

void UIBonusManager::RefreshLanguage() {
    if (_LabelBonusReward) _LabelBonusReward->SetText(ApplicationLanguage::Text_label_bonus_reward);
    if (_LabelFree) _LabelFree->SetText(ApplicationLanguage::Text_label_free);
    if (_LabelWatchAds) _LabelWatchAds->SetText(ApplicationLanguage::Text_label_watch_ads);
}

void UIBonusManager::WatchAdsForReward() {
    if (BonusManager* m = BonusManager::Instance()) m->WatchAdsForReward();
}

// Asks the manager to close instead of calling Hide here, leaving the closing steps to it.
void UIBonusManager::Close() {
    if (BonusManager* m = BonusManager::Instance()) m->DisableBonusManager();
}

}  // namespace meadow
