#include "merge/OfferTimer.h"

#include "core/ApplicationManager.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "merge/SpeedUpManager.h"
#include "platform/engine/Random.h"

namespace meadow {

void OfferTimer::Start() { InvokeRandomOpen(); }

void OfferTimer::InvokeRandomOpen() { Invoke("RandomOpen", [this] { RandomOpen(); }, DelaySeconds); }

void OfferTimer::CancelInvokeRandomOpen() { CancelInvoke("RandomOpen"); }

bool OfferTimer::IsScheduled() const { return IsInvoking("RandomOpen"); }

void OfferTimer::RandomOpen() {
    GameManager* game = GameManager::Instance();
    ApplicationManager* app = ApplicationManager::Instance();
    bool busy = (game && game->IsBeginDrag()) || (app && app->CurrentDialog());
    if (busy) {
        Invoke("RandomOpen", [this] { RandomOpen(); }, RetrySeconds);
        return;
    }
    if (Random::Range(0, 2) == 0) {
        if (MergeHooks::openBonus) MergeHooks::openBonus();
    } else if (SpeedUpManager* speedUp = SpeedUpManager::Instance()) {
        speedUp->EnableHud();
    }
}

}  // namespace meadow
