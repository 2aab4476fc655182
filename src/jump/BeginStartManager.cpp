/*
 * Runs the start overlay shown before a jump run. Start opens it, EnableHud takes the dialog slot
 * and fills the texts before showing the view, and DisableHud hides it and gives the slot back.
 * Two flags track its state: _shown follows the view itself, while isOpen stays true for one more
 * second after closing and is what other code reads through JumpHooks.
 */
#include "jump/BeginStartManager.h"

#include <algorithm>

#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/GameConfig.h"
#include "core/PlayerData.h"
#include "jump/JumpHooks.h"
#include "jump/JumpText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/ShapeTextures.h"
#include "platform/ui/Text.h"

namespace meadow {

void BeginStartManager::OnSingletonAwake() {
    isOpen = true;
    // The hook looks the instance up on each call instead of capturing this, so it answers false
    // when there is none.
    JumpHooks::startOverlayOpen = [] {
        BeginStartManager* m = Instance();
        return m && m->isOpen;
    };
}

void BeginStartManager::OnSingletonDestroy() { JumpHooks::startOverlayOpen = nullptr; }

void BeginStartManager::Start() { EnableHud(); }

void BeginStartManager::RefreshLanguage() {
    // Mode 0 is the endless run; when no mode is saved the default of 1 selects the stages.
    bool endless = PlayerData::Read<int>(std::string(Global::chara_jumpMode), 1) == 0;
    // Only the displayed number is clamped: a curLevel of 0 shows as stage 1, and the stored value
    // is left alone.
    int stage = std::clamp(PlayerData::curLevel, 1, 100000);
    JumpDialogView& v = _UiStartManager;
    if (Text* t = v.title.Get())
        t->SetText(endless ? JumpText::Or(ApplicationLanguage::Text_label_InfinitMode, "Endless Mode")
                           : JumpText::Or(ApplicationLanguage::Text_label_jumpStartTitle, "Jump Challenge"));
    if (Text* t = v.line1.Get())
        t->SetText(endless ? JumpText::Format(
                                 JumpText::Or(ApplicationLanguage::Text_label_chara_bestScore, "Best score: {0:G}"),
                                 PlayerData::bestScore)
                           : JumpText::Or(ApplicationLanguage::Text_label_ChallengeLv, "Lv.") + std::to_string(stage));
    if (Text* t = v.line2.Get())
        t->SetText(JumpText::Or(ApplicationLanguage::Text_label_jumpStartDes,
                                "Hold to charge, let go to jump. Land on the blocks!"));
    if (Text* t = v.line3.Get()) t->SetText(JumpText::Get("Text_fruit_tip", "Grab a fruit on the way for a bonus!"));
    // The stage's prize; the endless runs pay by score instead.
    if (Image* i = v.rewardIcon.Get()) {
        i->SetIcon(Icon::Diamond);
        // Switching the icon's parent hides the whole prize group in endless mode, not just the
        // icon.
        if (Transform* pill = i->transform()->parent()) pill->gameObject()->SetActive(!endless);
    }
    if (Text* t = v.reward.Get()) t->SetText("x2");
    if (Text* t = v.primaryLabel.Get()) t->SetText(JumpText::Or(ApplicationLanguage::Text_label_start, "Start"));
}

void BeginStartManager::EnableHud() {
    Log::Info("BeginStartManager======EnableHud");
    // Reopening within a second of closing would otherwise let the old timer clear isOpen while
    // the overlay is on screen.
    CancelInvoke("ClearOpen");
    isOpen = true;
    if (ApplicationManager* app = ApplicationManager::Instance()) app->SetDialog(this);
    RefreshLanguage();
    _UiStartManager.Show(true);
    _shown = true;
}

void BeginStartManager::DisableHud() {
    // A second close must stop here, or it would release the dialog slot again and schedule
    // another ClearOpen.
    if (!_shown) return;
    _shown = false;
    _UiStartManager.Show(false);
    if (ApplicationManager* app = ApplicationManager::Instance()) app->UnSetDialog(this);
    Invoke(
        "ClearOpen", [this] { isOpen = false; }, 1.0f);
}

}  // namespace meadow
