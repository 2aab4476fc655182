/*
 * Displays the speed-up panel and forwards its buttons to SpeedUpManager. The view is registered
 * in MergeViews::speedUp from Awake until OnDestroy. Init stores the seconds per purchase, which
 * RefreshLanguage formats into the translated description, so a language change needs no second
 * Init. IsEnable follows EnableHud and DisableHud and gates the progress updates.
 */
#include "merge/UISpeedUpManager.h"

#include <algorithm>
#include <any>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "merge/MergeText.h"
#include "merge/SpeedUpManager.h"
#include "merge/UIPanelFx.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace meadow {

void UISpeedUpManager::Awake() { MergeViews::speedUp.Set(this); }

void UISpeedUpManager::Start() {
    _languageSub = ActionManagerExtension::SubscribeActionEvent(this, ActionEnums::ActionID::RefreshLanguage,
                                                                [this](const std::any&) { RefreshLanguage(); });
}

void UISpeedUpManager::OnDestroy() { MergeViews::speedUp.Clear(this); }

void UISpeedUpManager::Init(int diamondPrice, int seconds) {
    secondsPerPurchase = seconds;
    if (_TextFree) _TextFree->SetText("Free");
    if (_TextDiamonds) _TextDiamonds->SetText(std::to_string(diamondPrice));
    if (_TextDescription) _TextDescription->SetText(MergeText::Format("Add another {0} seconds", std::to_string(seconds)));
}

void UISpeedUpManager::EnableHud() {
    UIPanelFx::Open(_TransformSpeedUpHud);
    IsEnable = true;
    RefreshLanguage();
}

void UISpeedUpManager::DisableHud() {
    UIPanelFx::Close(_TransformSpeedUpHud);
    IsEnable = false;
}

// Runs at each opening and on each language event. The seconds come from the field, which holds
// 300 until Init stores another value.
void UISpeedUpManager::RefreshLanguage() {
    if (_DescriptionAddSeconds)
        _DescriptionAddSeconds->SetText(
            MergeText::Format(ApplicationLanguage::Text_description_add_seconds, std::to_string(secondsPerPurchase)));
    if (_LabelSpeedUp) _LabelSpeedUp->SetText(ApplicationLanguage::Text_label_speed_up);
    if (_LabelFree) _LabelFree->SetText(ApplicationLanguage::Text_label_free);
    if (_DescriptionSpeedIn) _DescriptionSpeedIn->SetText(ApplicationLanguage::Text_description_speed_in);
    if (_LabelWatchAds) _LabelWatchAds->SetText(ApplicationLanguage::Text_label_watch_ads);
}

// Calls made while the panel is closed are dropped, not kept for the next opening. The fill is
// limited to the bar's range: 1.2 is drawn as 1.
void UISpeedUpManager::UpdateTimeProcess(const std::string& text, float fill) {
    if (!IsEnable) return;
    if (_ImageProcessTime) _ImageProcessTime->fillAmount = std::clamp(fill, 0.0f, 1.0f);
    if (_TextProcessTime) _TextProcessTime->SetText(text);
}

// Unlike UpdateTimeProcess, this takes effect even while IsEnable is false.
void UISpeedUpManager::SetTimeBarVisible(bool visible) {
    if (timeBar) timeBar->SetActive(visible);
}

void UISpeedUpManager::FreeSpeedUp() {
    if (SpeedUpManager* m = SpeedUpManager::Instance()) m->FreeSpeedUp();
}

void UISpeedUpManager::BuySpeedUpDiamonds() {
    if (SpeedUpManager* m = SpeedUpManager::Instance()) m->BuySpeedUpDiamonds();
}

// Closing goes through SpeedUpManager instead of calling this view's DisableHud directly; with no
// manager instance the panel stays as it is.
void UISpeedUpManager::Close() {
    if (SpeedUpManager* m = SpeedUpManager::Instance()) m->DisableHud();
}

}  // namespace meadow
