/*
 * Stores handlers per key with a numeric id and the identity of their owner, and posts to a copy
 * of the list. Register hands out the id as a token; Subscribe wraps that token in an
 * EventSubscription, which calls Remove when it is reset or destroyed. The subscription watches
 * the hub through a weak pointer, so either may be destroyed first.
 */
#include "core/EventHub.h"

#include <memory>

#include "platform/engine/Component.h"

namespace meadow {

EventToken EventHub::Register(const std::string& key, Component* owner, EventHandler handler) {
    uint64_t id = _nextId++;
    ObjectIdentity who = owner ? static_cast<const Object*>(owner)->Identity() : ObjectIdentity{};
    // The handler is shared with the copies Post makes, so it stays alive while it runs even if it
    // removes its own registration.
    _events[key].push_back({id, owner != nullptr, who, std::make_shared<EventHandler>(std::move(handler))});
    return {id};
}

EventSubscription EventHub::Subscribe(const std::string& key, Component* owner, EventHandler handler) {
    EventToken token = Register(key, owner, std::move(handler));
    return EventSubscription(*this, key, token);
}

EventSubscription::EventSubscription(EventHub& hub, std::string key, EventToken token)
    : _hub(&hub), _hubAlive(hub._alive), _key(std::move(key)), _token(token) {}

EventSubscription::EventSubscription(EventSubscription&& other) noexcept
    : _hub(other._hub), _hubAlive(std::move(other._hubAlive)), _key(std::move(other._key)), _token(other._token) {
    // The source is emptied so that its destructor does not remove the registration that has just
    // moved here.
    other._hub = nullptr;
    other._token = {};
}

EventSubscription& EventSubscription::operator=(EventSubscription&& other) noexcept {
    // Without this test, assigning a subscription to itself would remove its registration in
    // Reset.
    if (this == &other) return *this;
    Reset();
    _hub = other._hub;
    _hubAlive = std::move(other._hubAlive);
    _key = std::move(other._key);
    _token = other._token;
    other._hub = nullptr;
    other._token = {};
    return *this;
}

void EventSubscription::Reset() {
    if (_token && _hub && !_hubAlive.expired()) _hub->Remove(_key, _token);
    _hub = nullptr;
    _hubAlive.reset();
    _token = {};
}

bool EventHub::Remove(const std::string& key, EventToken token) {
    auto it = _events.find(key);
    if (it == _events.end()) return false;
    auto& list = it->second;
    for (auto e = list.begin(); e != list.end(); ++e)
        if (e->id == token.id) {
            list.erase(e);
            return true;
        }
    return false;
}

bool EventHub::Remove(const std::string& key, const Component* owner) {
    auto it = _events.find(key);
    if (it == _events.end()) return false;
    auto& list = it->second;
    for (auto e = list.rbegin(); e != list.rend(); ++e)
        if (e->hasOwner && e->owner.Resolve() == owner) {
            // A reverse iterator's base() lies one element further on, so the iterator is advanced
            // first to erase the matched entry itself.
            list.erase(std::next(e).base());
            return true;
        }
    return false;
}

void EventHub::Post(const std::string& key, const std::any& param) {
    auto it = _events.find(key);
    if (it == _events.end()) return;
    auto& list = it->second;
    // Handlers whose owner died are dropped here.
    std::erase_if(list, [](const Entry& e) { return e.OwnerGone(); });
    // Remove can leave an empty list behind, so HasKey may stay true until this post deletes the
    // key.
    if (list.empty()) {
        _events.erase(it);
        return;
    }
    // Handlers may register or remove under the same key, which would invalidate iteration over
    // the live list. A handler removed during the post still runs in it if its owner lives.
    std::vector<Entry> snapshot = list;
    for (const Entry& e : snapshot) {
        if (e.OwnerGone()) continue;  // destroyed by an earlier handler of this post
        (*e.handler)(param);
    }
}

size_t EventHub::HandlerCount(const std::string& key) const {
    auto it = _events.find(key);
    // Entries whose owner is gone count until the next post drops them.
    return it == _events.end() ? 0 : it->second.size();
}

}  // namespace meadow
