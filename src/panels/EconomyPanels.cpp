/*
 * Assembles the economy panels on one canvas of their own, then adds the badges to the HUD's
 * canvas and hands back their rectangle.
 */
#include "panels/EconomyPanels.h"

#include "core/UILanguageManager.h"
#include "panels/AddEndlessUIManager.h"
#include "panels/UICocaManager.h"
#include "panels/UIEquipmentManager.h"
#include "panels/UISettingManager.h"
#include "panels/UIShopManager.h"
#include "panels/UISuperMergeManager.h"
#include "panels/UIUnlockManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIFactory.h"

namespace meadow {

std::vector<RectTransform*> EconomyPanels::Build(GameObject* hudCanvas) {
    Canvas* canvas = UIFactory::CreateCanvas("EconomyPanels");
    canvas->sortOrder = 21;
    GameObject* root = canvas->gameObject();
    UIShopManager::Build(root);
    UICocaManager::Build(root);
    UISettingManager::Build(root);
    UIUnlockManager::Build(root);
    UISuperMergeManager::Build(root);
    AddEndlessUIManager::Build(root);
    // Built only when no instance exists yet, so a language panel made elsewhere is not doubled.
    if (!UILanguageManager::Instance()) UILanguageManager::Build(root);
    // The panels above are already in place here, so a missing HUD costs only the badges.
    if (!hudCanvas) return {};
    UIEquipmentManager* badges = UIEquipmentManager::Build(hudCanvas);
    return {badges->gameObject()->GetComponent<RectTransform>()};
}

}  // namespace meadow
