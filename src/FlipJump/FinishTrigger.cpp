/*
 * Ends a won attempt when the player's collider enters, letting GamePlayControl decide first
 * whether the finish counts.
 */
#include "FlipJump/FinishTrigger.h"

#include "FlipJump/FlipScreens.h"
#include "FlipJump/GamePlayControl.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"

namespace meadow {

void FinishTrigger::OnTriggerEnter(Collider* other) {
    if (!other || !other->gameObject()->CompareTag("Player")) return;
    GamePlayControl* play = GamePlayControl::Instance();
    // A refused finish stops here, before any confetti or screen change; without a GamePlayControl
    // the win is shown anyway.
    if (play && !play->OnFinishReached()) return;
    Log::Info("Bottle was reached the finish point");
    if (confettis) {
        confettis->Play();
        confettis->Emit(confettisAmount);
    }
    if (FlipUI* ui = FlipUI::Instance()) {
        FlipUI::Show(ui->inGame, false);
        FlipUI::Show(ui->levelComplete, true);
    }
}

}  // namespace meadow
