/*
 * Runs the countdown dialog that holds the game before play goes on. EnableHud takes the dialog
 * slot, shows the panel and starts the clock, Update advances it, and DisableHud stops it and
 * gives the slot back.
 */
#include "jump/FreezeJump.h"

#include <cmath>

#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "jump/BlockManager.h"
#include "jump/FailedManager.h"
#include "jump/JumpText.h"
#include "jump/VictoryManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace meadow {

void FreezeJump::RefreshLanguage() {
    if (Text* t = uiManager.title.Get()) t->SetText(JumpText::Or(ApplicationLanguage::Text_label_wait, "Get ready..."));
}

void FreezeJump::EnableHud() {
    Log::Info("FreezeJump======EnableHud");
    if (VictoryManager* v = VictoryManager::Instance(); v && v->IsEnable()) return;
    if (FailedManager* f = FailedManager::Instance(); f && f->IsEnable()) return;
    if (IsEnable()) return;
    if (ApplicationManager* app = ApplicationManager::Instance()) app->SetDialog(this);
    RefreshLanguage();
    uiManager.Show(true);
    UpdateTimeProcess(3);
}

void FreezeJump::DisableHud() {
    if (ApplicationManager* app = ApplicationManager::Instance()) app->UnSetDialog(this);
    beginCal = false;
    uiManager.Show(false);
}

// A second way to close, by a timed call instead of the ring. It also resets the score, which the
// countdown's own end does not.
void FreezeJump::AutoClose() {
    Invoke("AutoClose", [this] {
        if (BlockManager* blocks = BlockManager::Instance()) blocks->ResetScore();
        DisableHud();
    }, 3.0f);
}

void FreezeJump::UpdateTimeProcess(float seconds) {
    maxTime = currentTime = seconds;
    uiManager.ShowCountdown(seconds, seconds);
    beginCal = true;
}

void FreezeJump::Close() { DisableHud(); }

void FreezeJump::Update() {
    // beginCal is tested first, so the countdown is not ticked while the dialog is closed.
    if (!beginCal || !uiManager.TickCountdown(currentTime, maxTime)) return;
    Close();
    beginCal = false;
}

}  // namespace meadow
