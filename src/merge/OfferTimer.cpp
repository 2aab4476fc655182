#include "merge/OfferTimer.h"

#include "core/ApplicationManager.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "merge/SpeedUpManager.h"
#include "merge/TutorialManager.h"
#include "platform/engine/Random.h"

namespace meadow {

void OfferTimer::Start() { InvokeRandomOpen(); }

void OfferTimer::InvokeRandomOpen() { Invoke("RandomOpen", [this] { RandomOpen(); }, DelaySeconds); }

void OfferTimer::CancelInvokeRandomOpen() { CancelInvoke("RandomOpen"); }

bool OfferTimer::IsScheduled() const { return IsInvoking("RandomOpen"); }

void OfferTimer::RandomOpen() {
    GameManager* game = GameManager::Instance();
    ApplicationManager* app = ApplicationManager::Instance();
    // Nor over a lesson of the tutorial.
    bool busy = (game && game->IsBeginDrag()) || (app && app->CurrentDialog()) || TutorialManagerExtension::IsRunning();
    if (busy) {
        Invoke("RandomOpen", [this] { RandomOpen(); }, RetrySeconds);
        return;
    }
    // Even odds; a drawn panel that is absent or refuses gives way to the other,
    // and with neither the timer simply starts again.
    auto openBonus = [] { return MergeHooks::openBonus && MergeHooks::openBonus(); };
    auto openSpeedUp = [] {
        SpeedUpManager* speedUp = SpeedUpManager::Instance();
        if (speedUp) speedUp->EnableHud();
        return speedUp != nullptr;
    };
    bool bonusFirst = Random::Range(0, 2) == 0;
    bool opened = bonusFirst ? (openBonus() || openSpeedUp()) : (openSpeedUp() || openBonus());
    if (!opened) InvokeRandomOpen();
}

}  // namespace meadow
