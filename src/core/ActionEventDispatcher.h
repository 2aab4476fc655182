#pragma once
// ActionEventDispatcher and MissionEventDispatcher: the two event hubs of a
// scene (refresh requests between managers and the HUD; mission progress).
// Components reach them through ActionManagerExtension and
// MissionManagerExtension, which look the hub up and log when it is missing.
#include <any>

#include "core/ActionEnums.h"
#include "core/EventHub.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class ActionEventDispatcher : public Singleton<ActionEventDispatcher> {
public:
    EventToken RegisterEvent(ActionEnums::ActionID id, Component* owner, EventHandler action);
    ActionEventDispatcher* RemoveEvent(ActionEnums::ActionID id, EventToken token);
    ActionEventDispatcher* RemoveEvent(ActionEnums::ActionID id, const Component* owner);
    ActionEventDispatcher* PostEvent(ActionEnums::ActionID id, const std::any& param = {});
    ActionEventDispatcher* Clear();
    EventHub& hub() { return _PoolEvent; }

private:
    EventHub _PoolEvent;
};

class MissionEventDispatcher : public Singleton<MissionEventDispatcher> {
public:
    EventToken RegisterEvent(MissionEnums::MissionId id, Component* owner, EventHandler action);
    MissionEventDispatcher* RemoveEvent(MissionEnums::MissionId id, EventToken token);
    MissionEventDispatcher* PostEvent(MissionEnums::MissionId id, const std::any& param = {});
    MissionEventDispatcher* Clear();
    EventHub& hub() { return _PoolEvent; }

private:
    EventHub _PoolEvent;
};

// Calls from any component; the component owns the registration.
struct ActionManagerExtension {
    // A registration that ends with the returned subscription (keep it as a member).
    static EventSubscription SubscribeActionEvent(Component* self, ActionEnums::ActionID id, EventHandler action);
    static EventToken RegisterActionEvent(Component* self, ActionEnums::ActionID id, EventHandler action);
    static ActionEventDispatcher* RemoveActionEvent(Component* self, ActionEnums::ActionID id, EventToken token);
    static ActionEventDispatcher* PostActionEvent(Component* self, ActionEnums::ActionID id, const std::any& param = {});
};

struct MissionManagerExtension {
    static EventSubscription SubscribeMissionEvent(Component* self, MissionEnums::MissionId id, EventHandler action);
    static EventToken RegisterMissionEvent(Component* self, MissionEnums::MissionId id, EventHandler action);
    static MissionEventDispatcher* RemoveMissionEvent(Component* self, MissionEnums::MissionId id, EventToken token);
    static MissionEventDispatcher* PostMissionEvent(Component* self, MissionEnums::MissionId id,
                                                    const std::any& param = {});
};

}  // namespace meadow
