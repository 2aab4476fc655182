#pragma once
// EventHub: a publish-subscribe map from string keys to lists of handlers,
// the shared machinery of the action and mission dispatchers. A handler
// belongs to a component: once that component is gone the handler is never
// called again and is dropped at the next post, so a forgotten removal can
// never call into a destroyed object. Handlers run in registration order; a
// post runs the handler list it fetched, even if handlers change meanwhile.
// A component returned to a pool keeps its registrations.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"

namespace meadow {

class Component;

using EventHandler = std::function<void(const std::any& param)>;

// Identifies one registration, for removal.
struct EventToken {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class EventHub;

// One registration that removes itself: on Reset, when another is assigned
// over it, or when it is destroyed (as a member, with its component). It never
// touches a hub that is gone. Empty when the hub was missing.
class EventSubscription {
public:
    EventSubscription() = default;
    EventSubscription(EventHub& hub, std::string key, EventToken token);
    EventSubscription(EventSubscription&& other) noexcept;
    EventSubscription& operator=(EventSubscription&& other) noexcept;
    EventSubscription(const EventSubscription&) = delete;
    EventSubscription& operator=(const EventSubscription&) = delete;
    ~EventSubscription() { Reset(); }

    void Reset();
    explicit operator bool() const { return bool(_token); }

private:
    EventHub* _hub = nullptr;
    std::weak_ptr<void> _hubAlive;
    std::string _key;
    EventToken _token;
};

class EventHub {
public:
    EventToken Register(const std::string& key, Component* owner, EventHandler handler);
    // Register, held by the returned subscription.
    EventSubscription Subscribe(const std::string& key, Component* owner, EventHandler handler);
    // Removes that registration; false when the key or the registration is missing.
    bool Remove(const std::string& key, EventToken token);
    // Removes the last registration of this owner under the key.
    bool Remove(const std::string& key, const Component* owner);
    // Calls every live handler of the key; a key whose list is empty is deleted.
    void Post(const std::string& key, const std::any& param);
    void Clear() { _events.clear(); }
    bool HasKey(const std::string& key) const { return _events.count(key) != 0; }
    size_t HandlerCount(const std::string& key) const;

private:
    friend class EventSubscription;
    // Expires with the hub, for the subscriptions that outlive it.
    std::shared_ptr<void> _alive = std::make_shared<char>(0);
    struct Entry {
        uint64_t id;
        bool hasOwner;
        // The owner for its whole life: a pooled owner keeps its handlers.
        ObjectIdentity owner;
        bool OwnerGone() const { return hasOwner && !owner.Resolve(); }
        std::shared_ptr<EventHandler> handler;
    };
    std::map<std::string, std::vector<Entry>> _events;
    uint64_t _nextId = 1;
};

}  // namespace meadow
