/*
 * Draws the diamond shop panel and passes its taps on to DiamondManager. Awake plugs the view into
 * MergeViews::diamondShop and OnDestroy takes it out again. UpdateTime() sets the waiting text and
 * the lock together, and DoBuyFree() reads that lock, so the free entry opens only after a call
 * with waiting false.
 */
#include "merge/UIDiamondManager.h"

#include <any>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/SoundManager.h"
#include "merge/DiamondManager.h"
#include "merge/UIPanelFx.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace meadow {

void UIDiamondManager::Awake() { MergeViews::diamondShop.Set(this); }

void UIDiamondManager::Start() {
    _languageSub = ActionManagerExtension::SubscribeActionEvent(this, ActionEnums::ActionID::RefreshLanguage,
                                                                [this](const std::any&) { RefreshLanguage(); });
}

void UIDiamondManager::OnDestroy() { MergeViews::diamondShop.Clear(this); }

void UIDiamondManager::Show() {
    UIPanelFx::Open(_TransformDiamondHud);
    // Redrawn at each opening, so the free amount follows the shop's present value.
    RefreshLanguage();
}

void UIDiamondManager::Hide() { UIPanelFx::Close(_TransformDiamondHud); }

void UIDiamondManager::RefreshLanguage() {
    if (_LabelDiamondShop) _LabelDiamondShop->SetText(ApplicationLanguage::Text_label_diamond_shop);
    if (_TextSaleFree) {
        const std::string& sale = ApplicationLanguage::Text_label_free;
        _TextSaleFree->SetText(sale);
        // An empty sale label hides its ribbon.
        if (Transform* ribbon = _TextSaleFree->transform()->parent()) ribbon->gameObject()->SetActive(!sale.empty());
    }
    if (_TextWatchFree) _TextWatchFree->SetText(ApplicationLanguage::Text_label_watch_ads);
    // With no DiamondManager the amount keeps its former text.
    if (_TextValueFree)
        if (DiamondManager* shop = DiamondManager::Instance())
            _TextValueFree->SetText("+" + std::to_string(shop->_FreeDiamondsValue));
}

void UIDiamondManager::UpdateTime(bool waiting, const std::string& text) {
    if (_TextNextTimeViewFree) {
        GameObject* go = _TextNextTimeViewFree->gameObject();
        // The text is set on every call, but the object is switched only when its state really
        // changes.
        if (go->activeSelf() != waiting) go->SetActive(waiting);
        _TextNextTimeViewFree->SetText(text);
    }
    SetLocked(waiting);
}

void UIDiamondManager::SetLocked(bool locked) {
    _locked = locked;
    // The dimming is only for the eye; the tap itself is stopped by _locked in DoBuyFree().
    if (_GroupViewFree) _GroupViewFree->alpha = locked ? 0.55f : 1.0f;
    if (_LockViewFree) _LockViewFree->SetActive(locked);
}

void UIDiamondManager::DoBuyFree() {
    if (_locked) return;
    if (DiamondManager* shop = DiamondManager::Instance()) shop->BuyFreeDiamonds();
}

void UIDiamondManager::Close() {
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    // Closing is asked of DiamondManager instead of calling Hide() here; without a manager the tap
    // only sounds.
    if (DiamondManager* shop = DiamondManager::Instance()) shop->DisableHud();
}

}  // namespace meadow
