/*
 * Turns the bottle's floor and finish events into the next state of the attempt and switches the
 * panels to match, with each handler checking the current state first.
 */
#include "FlipJump/GamePlayControl.h"

#include "FlipJump/BottleControl.h"
#include "FlipJump/FlipScreens.h"
#include "core/GameConfig.h"
#include "core/PlayerData.h"
#include "platform/engine/Engine.h"

namespace meadow {

void GamePlayControl::OnSingletonAwake() {
    if (Engine* e = Engine::Current()) e->targetFrameRate = 60;
}

bool GamePlayControl::ReviveAvailable() {
    // A count that was never saved reads as 1, so the revive is then available.
    return PlayerData::Read<int>(std::string(Global::Key_flipRelifeCount), 1) == 1;
}

void GamePlayControl::OnFloorLanding() {
    if (_attempt != Attempt::Playing) return;
    FlipUI* ui = FlipUI::Instance();
    if (ui) FlipUI::Show(ui->inGame, false);
    if (ReviveAvailable() && FlipRelifeDialog::Instance()) {
        // Set before RelifeBegin, so a further floor landing during the offer is ignored.
        _attempt = Attempt::Reviving;
        if (BottleControl* bottle = BottleControl::Instance()) bottle->RelifeBegin();
        return;
    }
    OnFailed();
}

bool GamePlayControl::OnFinishReached() {
    if (_attempt != Attempt::Playing) return false;
    _attempt = Attempt::Won;
    FinishLevel();
    return true;
}

void GamePlayControl::OnRevived() {
    if (_attempt == Attempt::Reviving) _attempt = Attempt::Playing;
}

void GamePlayControl::OnFailed() {
    // Reviving passes this check, so an offer that ends without a revive still fails the attempt.
    if (_attempt == Attempt::Won || _attempt == Attempt::Failed) return;
    _attempt = Attempt::Failed;
    if (FlipUI* ui = FlipUI::Instance()) {
        FlipUI::Show(ui->inGame, false);
        FlipUI::Show(ui->levelFail, true);
    }
}

}  // namespace meadow
