/*
 * Credits diamonds to the saved player data first and then starts the flying effect, whose landing
 * callback only asks for a counter refresh, so the balance does not depend on the effect.
 */
#include "merge/Payouts.h"

#include "core/ActionEventDispatcher.h"
#include "core/GameActionManager.h"
#include "core/GameConfig.h"
#include "core/PlayerData.h"
#include "merge/MergeViews.h"
#include "platform/engine/Component.h"

namespace meadow {

void PayDiamonds(Component* from, int quantity) {
    PlayerData::Diamonds += quantity;
    PlayerData::SaveDiamonds();
    Ref<Component> self(from);
    auto refresh = [self] {
        if (Component* c = self.Get()) ActionManagerExtension::PostActionEvent(c, ActionEnums::ActionID::RefreshUIDiamonds);
    };
    // Without a HUD the effect still runs, with its start point as target.
    IMainHud* hud = MergeViews::Hud();
    if (GameActionManager* actions = GameActionManager::Instance())
        actions->InstanceFxDiamonds(WholeDefine::fx_itemBeginPos,
                                    hud ? hud->GetPositionHubDiamonds() : WholeDefine::fx_itemBeginPos, quantity,
                                    refresh);
    else
        refresh();
}

}  // namespace meadow
