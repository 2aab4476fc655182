/*
 * Switches the panel root on or off when one is set, and records the state in isEnable either way.
 */
#include "core/BaseUIManager.h"

namespace meadow {

void BaseUIManager::EnableHud() {
    if (GameObject* hud = _transHud.Get()) hud->SetActive(true);
    isEnable = true;
}

void BaseUIManager::DisableHud() {
    if (GameObject* hud = _transHud.Get()) hud->SetActive(false);
    isEnable = false;
}

}  // namespace meadow
