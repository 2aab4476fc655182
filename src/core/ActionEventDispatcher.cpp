/*
 * Turns enum ids into string keys and forwards registering, removing and posting to the EventHub
 * inside each dispatcher. The action side forwards silently, while the mission side also logs.
 * Components come in through the extension functions at the end, which look up the scene's
 * dispatcher first. When it is missing they log an error and return an empty result, so a call
 * made too early or too late is dropped.
 */
#include "core/ActionEventDispatcher.h"

#include "platform/engine/Log.h"

namespace meadow {

// The key is text, so an id outside the enum registers under the "None" key instead of failing.
EventToken ActionEventDispatcher::RegisterEvent(ActionEnums::ActionID id, Component* owner, EventHandler action) {
    return _PoolEvent.Register(std::string(ActionEnums::GetActionString(id)), owner, std::move(action));
}

ActionEventDispatcher* ActionEventDispatcher::RemoveEvent(ActionEnums::ActionID id, EventToken token) {
    _PoolEvent.Remove(std::string(ActionEnums::GetActionString(id)), token);
    return this;
}

// Same key as the token overload, but selected by the owning component, for callers that kept no
// token.
ActionEventDispatcher* ActionEventDispatcher::RemoveEvent(ActionEnums::ActionID id, const Component* owner) {
    _PoolEvent.Remove(std::string(ActionEnums::GetActionString(id)), owner);
    return this;
}

ActionEventDispatcher* ActionEventDispatcher::PostEvent(ActionEnums::ActionID id, const std::any& param) {
    _PoolEvent.Post(std::string(ActionEnums::GetActionString(id)), param);
    return this;
}

ActionEventDispatcher* ActionEventDispatcher::Clear() {
    _PoolEvent.Clear();
    return this;
}

EventToken MissionEventDispatcher::RegisterEvent(MissionEnums::MissionId id, Component* owner, EventHandler action) {
    std::string key(MissionEnums::GetKey(id));
    EventToken t = _PoolEvent.Register(key, owner, std::move(action));
    Log::Info("[Mission Manager] Register the new event with ID: " + key);
    return t;
}

MissionEventDispatcher* MissionEventDispatcher::RemoveEvent(MissionEnums::MissionId id, EventToken token) {
    std::string key(MissionEnums::GetKey(id));
    // An unknown key is logged and left alone, so the "Remove" line below appears only when the
    // key existed.
    if (!_PoolEvent.HasKey(key)) {
        Log::Info("[Mission Manager] Not Found the event with ID: " + key);
        return this;
    }
    _PoolEvent.Remove(key, token);
    Log::Info("[Mission Manager] Remove the event with ID: " + key);
    return this;
}

MissionEventDispatcher* MissionEventDispatcher::PostEvent(MissionEnums::MissionId id, const std::any& param) {
    std::string key(MissionEnums::GetKey(id));
    // Read before posting, because handlers run by Post could register or remove events and change
    // the answer. The post itself goes ahead for an unknown key too; it just isn't logged.
    bool known = _PoolEvent.HasKey(key);
    _PoolEvent.Post(key, param);
    if (known) Log::Info("[Action Manager] Post the event with ID: " + key);
    return this;
}

MissionEventDispatcher* MissionEventDispatcher::Clear() {
    _PoolEvent.Clear();
    return this;
}

namespace {
// Shared lookup for the action functions below; the error is logged here, so callers need only
// test for null.
ActionEventDispatcher* ActionHub() {
    ActionEventDispatcher* d = ActionEventDispatcher::InstanceAwake();
    if (!d) Log::Error("[Action Event] Action Event Dispatcher Is Null!");
    return d;
}
MissionEventDispatcher* MissionHub() {
    MissionEventDispatcher* d = MissionEventDispatcher::InstanceAwake();
    if (!d) Log::Error("[Mission Event] Mission Event Dispatcher Is Null!");
    return d;
}
}  // namespace

EventSubscription ActionManagerExtension::SubscribeActionEvent(Component* self, ActionEnums::ActionID id,
                                                               EventHandler a) {
    ActionEventDispatcher* d = ActionHub();
    // Without a hub the caller gets an empty subscription and its handler is not registered
    // anywhere.
    if (!d) return {};
    // Goes straight to the hub, since the dispatcher's own RegisterEvent returns a bare token
    // rather than a subscription.
    return d->hub().Subscribe(std::string(ActionEnums::GetActionString(id)), self, std::move(a));
}

EventToken ActionManagerExtension::RegisterActionEvent(Component* self, ActionEnums::ActionID id, EventHandler a) {
    ActionEventDispatcher* d = ActionHub();
    return d ? d->RegisterEvent(id, self, std::move(a)) : EventToken{};
}

ActionEventDispatcher* ActionManagerExtension::RemoveActionEvent(Component*, ActionEnums::ActionID id, EventToken t) {
    ActionEventDispatcher* d = ActionHub();
    // The result is null when the hub is missing, so test it before chaining another call.
    return d ? d->RemoveEvent(id, t) : nullptr;
}

ActionEventDispatcher* ActionManagerExtension::PostActionEvent(Component*, ActionEnums::ActionID id,
                                                               const std::any& param) {
    ActionEventDispatcher* d = ActionHub();
    return d ? d->PostEvent(id, param) : nullptr;
}

EventSubscription MissionManagerExtension::SubscribeMissionEvent(Component* self, MissionEnums::MissionId id,
                                                                 EventHandler a) {
    MissionEventDispatcher* d = MissionHub();
    if (!d) return {};
    std::string key(MissionEnums::GetKey(id));
    // Logged here because this path bypasses RegisterEvent, which writes the same line for token
    // registrations.
    Log::Info("[Mission Manager] Register the new event with ID: " + key);
    return d->hub().Subscribe(key, self, std::move(a));
}

EventToken MissionManagerExtension::RegisterMissionEvent(Component* self, MissionEnums::MissionId id, EventHandler a) {
    MissionEventDispatcher* d = MissionHub();
    return d ? d->RegisterEvent(id, self, std::move(a)) : EventToken{};
}

MissionEventDispatcher* MissionManagerExtension::RemoveMissionEvent(Component*, MissionEnums::MissionId id,
                                                                    EventToken t) {
    MissionEventDispatcher* d = MissionHub();
    return d ? d->RemoveEvent(id, t) : nullptr;
}

MissionEventDispatcher* MissionManagerExtension::PostMissionEvent(Component*, MissionEnums::MissionId id,
                                                                  const std::any& param) {
    MissionEventDispatcher* d = MissionHub();
    return d ? d->PostEvent(id, param) : nullptr;
}

}  // namespace meadow
