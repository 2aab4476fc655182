/*
 * Runs the timed offer of a permanent ability boost in exchange for a video. The caller sets
 * offered and then calls EnableHud, which fills the panel and starts the countdown. A finished
 * countdown, a refusal and the end of the video flow all meet in Close, which hands over to the
 * wait dialog. Only the video's completion goes through Grant first, where the ability is raised
 * and the HUD sign updated.
 */
#include "jump/FruitBuffManager.h"

#include <cmath>
#include <cstdio>

#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/GameTables.h"
#include "core/MessageManager.h"
#include "jump/BlockManager.h"
#include "jump/CreateFruit.h"
#include "jump/FailedManager.h"
#include "jump/FreezeJump.h"
#include "jump/Jump.h"
#include "jump/JumpEffects.h"
#include "jump/JumpText.h"
#include "jump/VictoryManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AdPlacements.h"
#include "services/VoboAdManager.h"

namespace meadow {
namespace {

using AbilityId = EquipmentEnums::AbilityId;

bool IsDiscount(AbilityId id) { return id == AbilityId::DiscountBuy; }

}  // namespace

float FruitBuffManager::NextStep(AbilityId id) {
    const EquipmentData* next = GameTables::Equipment().GetDataItemWithLevelAndID(CreateFruit::SavedLevel(id) + 1, id);
    return next ? next->AddValue : 0.0f;
}

std::string FruitBuffManager::Percent(float fraction) {
    char text[32];
    std::snprintf(text, sizeof text, "+%.2f%%", double(fraction) * 100.0);
    return text;
}

// Title, step and icon depend on offered, so it has to be set before the dialog opens. The same
// panel serves both abilities, and one of the two icons is switched off each time.
void FruitBuffManager::RefreshLanguage() {
    bool discount = IsDiscount(offered);
    if (Text* t = uiManager.title.Get()) t->SetText(JumpText::Get("Text_label_fruit_title", "A lucky fruit!"));
    std::string what = discount ? JumpText::Or(ApplicationLanguage::Text_label_discountCoins, "Discount ")
                                : JumpText::Or(ApplicationLanguage::Text_label_earningCoins, "Coin earnings ");
    if (Text* t = uiManager.line1.Get()) t->SetText(what + Percent(NextStep(offered)));
    if (Text* t = uiManager.line2.Get())
        t->SetText(JumpText::Get("Text_fruit_offer", "Watch a video to keep this boost for good!"));
    if (Text* t = uiManager.primaryLabel.Get())
        t->SetText(JumpText::Or(ApplicationLanguage::Text_label_watch_ads, "Watch Video"));
    if (Text* t = uiManager.secondarySub.Get()) t->SetText(Percent(NextStep(offered)));
    if (Text* t = uiManager.secondaryLabel.Get()) t->SetText(JumpText::Get("Text_label_fruit_continue", "No, thanks"));
    if (GameObject* icon = s_discount.Get()) icon->SetActive(discount);
    if (GameObject* icon = s_earnCoins.Get()) icon->SetActive(!discount);
}

void FruitBuffManager::EnableHud() {
    Log::Info("FruitBuffManager======EnableHud");
    if (VictoryManager* v = VictoryManager::Instance(); v && v->IsEnable()) return;
    if (FailedManager* f = FailedManager::Instance(); f && f->IsEnable()) return;
    if (ApplicationManager* app = ApplicationManager::Instance()) app->SetDialog(this);
    RefreshLanguage();
    uiManager.Show(true);
    UpdateTimeProcess(3);
}

void FruitBuffManager::DisableHud() {
    // Once the panel is hidden, another call does nothing, so the dialog slot is not released a
    // second time.
    if (!IsEnable()) return;
    beginCal = false;
    uiManager.Show(false);
    if (ApplicationManager* app = ApplicationManager::Instance()) app->UnSetDialog(this);
}

void FruitBuffManager::ShowFruit(int index) {
    GameObject* node = trans_showNode.Get();
    if (!node) return;
    // The children are collected first, because destroying objects while walking the live child
    // list could change the list under the loop.
    std::vector<GameObject*> old;
    for (Transform* child : node->transform()->children()) old.push_back(child->gameObject());
    for (GameObject* go : old) GameObject::Destroy(go);
    if (buildPicture) buildPicture(node, index);
}

void FruitBuffManager::UpdateTimeProcess(float seconds) {
    maxTime = currentTime = seconds;
    uiManager.ShowCountdown(seconds, seconds);
    beginCal = true;
}

void FruitBuffManager::Update() {
    if (!beginCal || !uiManager.TickCountdown(currentTime, maxTime)) return;
    // Time is up: nothing is upgraded.
    Close();
}

void FruitBuffManager::Close() {
    beginCal = false;
    // The offer gives up the dialog slot before the wait dialog takes it. In the other order, the
    // release would come after the wait dialog had registered.
    DisableHud();
    if (FreezeJump* freeze = FreezeJump::Instance()) freeze->EnableHud();
}

void FruitBuffManager::Decline() {
    // Close opens the wait dialog whether or not the offer is showing, so a press after the offer
    // has gone must stop here.
    if (IsEnable()) Close();
}

void FruitBuffManager::AdsFruitBuff() {
    if (!IsEnable()) return;
    VoboAdManager* ads = VoboAdManager::Instance();
    // With no video ready the player gets a message and the offer stays open. The countdown is
    // left running and can still end it.
    if (!ads || !ads->IsRewardedAdReady()) {
        MessageManagerExtension::ShowMessage(this, JumpText::Or(ApplicationLanguage::Text_description_no_more_ads,
                                                                "No videos right now. Please try again later!"));
        return;
    }
    // The clock stops before the video starts. Otherwise Update could run out during playback and
    // close the offer before the boost is granted.
    beginCal = false;
    ads->ShowRewardedAd(
        this, AdPlacements::AdsFruitBuff,
        [] {
            // The callbacks look the manager up again rather than capture this, since it may no
            // longer exist when the video ends.
            if (FruitBuffManager* m = Instance()) {
                m->Grant();
                m->Close();
            }
        },
        [] {
            // The other outcome of the video closes the offer with no boost.
            if (FruitBuffManager* m = Instance()) m->Close();
        });
}

void FruitBuffManager::Grant() {
    // The step is read before the upgrade, because NextStep looks one above the saved level. At
    // saved level 2 it reads the record of level 3; after the rise it would read level 4.
    float step = NextStep(offered);
    // An unset or refusing upgrade leaves the counters and the sign as they were. The caller still
    // closes the dialog.
    if (!upgrade || !upgrade(offered)) {
        Log::Warning("[FruitBuffManager] " + std::string(EquipmentEnums::GetKey(offered)) + " could not rise a level");
        return;
    }
    ++granted;
    bool discount = IsDiscount(offered);
    // Slot 0 holds the earning boosts and slot 1 the discounts. The reference keeps the sum for
    // the sign's label, so two steps of 0.25 show as "+50.00%".
    float& total = wonThisRun[discount ? 1 : 0];
    total += step;
    // The visible side: sparks round the character and the boost's sign on the HUD.
    BlockManager* blocks = BlockManager::Instance();
    if (Jump* jump = blocks ? blocks->PlayerJump() : nullptr) {
        Vector3 at = jump->GetAdjustPos();
        JumpEffects::Landing(at, true);
        JumpEffects::Ring(at);
        JumpEffects::Ring(at + Vector3{0, 0.6f, 0});
    }
    GameObject* sign = (discount ? signDiscount : signEarnCoins).Get();
    if (Text* t = (discount ? signDiscountText : signEarnCoinsText).Get()) t->SetText(Percent(total));
    if (sign) {
        sign->SetActive(true);
        Transform* tr = sign->transform();
        // A pop still running from an earlier boost is stopped first, or it would go on changing
        // the scale that is reset to zero here.
        Tweens::Kill(tr);
        tr->SetLocalScale(Vector3::Zero());
        Tweens::Scale(tr, 1.0f, 0.45f)->SetEase(Ease::OutBack)->SetOwner(this);
    }
}

}  // namespace meadow
