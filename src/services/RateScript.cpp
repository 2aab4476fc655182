/*
 * Offers diamonds for a store rating and pays them once. Update polls the highest unlocked level
 * and opens the panel through EnableHud. The rate button passes RateCallBack to StoreReview and
 * closes the panel, and StoreReview runs it for a rating of 4 or 5 stars. The paid flag and the
 * last used moment are kept in PlayerData, and Update reads both before it offers again.
 */
#include "services/RateScript.h"

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/GameActionManager.h"
#include "core/GameConfig.h"
#include "core/MessageManager.h"
#include "core/PlayerData.h"
#include "core/SoundManager.h"
#include "platform/device/Clipboard.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Text.h"
#include "services/StoreReview.h"

namespace meadow {
namespace {

std::string TextOf(const char* key) {
    std::string text;
    ApplicationLanguage::TryGetText(key, text);
    return text;
}

// The text with "{0}" filled in.
std::string Fill(std::string text, const std::string& value) {
    // Replaces the first "{0}"; a text without one comes back unchanged.
    size_t at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, value);
    return text;
}

}  // namespace

bool RateScript::IsRewardPaid() { return PlayerData::Read<int>(Key_RewardPaid, 0) != 0; }

void RateScript::Update() {
    if (IsEnable) return;
    // Integer division rounds down to a moment: level 13 gives 13 / 5 * 5 = 10, and level 4 gives
    // 0, which the next line turns away. A jump from level 4 to 11 yields the single moment 10.
    int moment = PlayerData::LastLevelUnlocked / MomentEvery * MomentEvery;
    if (moment < MomentEvery || moment <= PlayerData::Read<int>(Key_LastMoment, 0)) return;
    if (ApplicationManager* app = ApplicationManager::Instance(); app && app->CurrentDialog()) return;
    // Saved before the checks below, so a moment that falls while the store refuses is used up.
    // The open dialog is tested earlier, so that case just waits for a later frame.
    PlayerData::Save<int>(Key_LastMoment, moment);
    if (IsRewardPaid() || !StoreReview::CanRequestNow()) return;
    EnableHud();
}

void RateScript::EnableHud() {
    if (ApplicationManager* app = ApplicationManager::Instance()) app->SetDialog(this);
    OpenRateView();
    IsEnable = true;
}

void RateScript::DisableHud() {
    // Makes a repeated call harmless; IsEnable is set by EnableHud, not by OpenRateView.
    if (!IsEnable) return;
    IsEnable = false;
    if (_TransformRatepHud) _TransformRatepHud->SetActive(false);
    if (ApplicationManager* app = ApplicationManager::Instance()) app->UnSetDialog(this);
}

void RateScript::OpenRateView() {
    if (_TransformRatepHud) _TransformRatepHud->SetActive(true);
    RefreshLanguage();
}

void RateScript::RefreshLanguage() {
    if (title) title->SetText(TextOf("Text_label_rate_title"));
    if (description)
        description->SetText(Fill(TextOf("Text_label_rate_description"), std::to_string(rewardDiamond)));
    if (rateLabel) rateLabel->SetText(TextOf("Text_label_rate_button"));
    if (laterLabel) laterLabel->SetText(TextOf("Text_label_rate_later"));
    if (shareLabel) shareLabel->SetText(TextOf("Text_label_share"));
}

void RateScript::ClickOpenRateView() {
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    StoreReview* store = StoreReview::Instance();
    if (!store || !StoreReview::CanRequestNow()) return;  // the panel stays
    // The answer comes later, after this panel has closed, so the callback holds a Ref and pays
    // nothing if this object is gone by then.
    Ref<RateScript> self(this);
    store->Request([self] {
        if (RateScript* r = self.Get()) r->RateCallBack();
    });
    DisableHud();
}

void RateScript::RateCallBack() {
    // Paid once, whatever the store lets through later.
    if (IsRewardPaid()) return;
    // Marked as paid before the diamonds are added, so another call stops at the check above.
    PlayerData::Save<int>(Key_RewardPaid, 1);
    PlayerData::Diamonds += rewardDiamond;
    PlayerData::SaveDiamonds();
    Ref<RateScript> self(this);
    // The balance is already saved at this point; this just redraws the counter, after the flying
    // effect or at once when there is no GameActionManager.
    auto refresh = [self] {
        if (RateScript* r = self.Get()) ActionManagerExtension::PostActionEvent(r, ActionEnums::ActionID::RefreshUIDiamonds);
    };
    if (GameActionManager* actions = GameActionManager::Instance())
        actions->InstanceFxDiamonds(WholeDefine::fx_itemBeginPos, diamondTarget ? diamondTarget() : WholeDefine::fx_itemBeginPos,
                                    rewardDiamond, refresh);
    else
        refresh();
}

void ShareFaceBookScript::OnClickGUI() {
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    Clipboard::SetText(TextOf("Text_share_text"));
    MessageManagerExtension::ShowMessage(this, TextOf("Text_share_copied"));
}

}  // namespace meadow
