#include "platform/engine/Object.h"

#include <vector>

namespace meadow {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

// Slot 0 is never handed out, so a zero handle is always null.
struct Registry {
    std::vector<Slot> slots{1};
    std::vector<uint32_t> freeSlots;
    int nextInstanceId = 1;
};

Registry& Reg() {
    static Registry r;
    return r;
}

}  // namespace

Object* ObjectHandle::Resolve() const {
    Registry& r = Reg();
    if (slot == 0 || slot >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

Object* ObjectIdentity::Resolve() const {
    Registry& r = Reg();
    if (slot == 0 || slot >= r.slots.size()) return nullptr;
    Object* o = r.slots[slot].object;
    return o && o->GetInstanceID() == instanceId && !o->IsDestroyed() ? o : nullptr;
}

Object::Object() {
    Registry& r = Reg();
    if (!r.freeSlots.empty()) {
        _slot = r.freeSlots.back();
        r.freeSlots.pop_back();
    } else {
        _slot = uint32_t(r.slots.size());
        r.slots.push_back({});
    }
    r.slots[_slot].object = this;
    _generation = r.slots[_slot].generation;
    // Instance ids count down like the engine the content was made for: negative for run-time objects.
    _instanceId = -(r.nextInstanceId++);
}

Object::~Object() {
    Registry& r = Reg();
    Slot& s = r.slots[_slot];
    s.object = nullptr;
    ++s.generation;
    r.freeSlots.push_back(_slot);
}

void Object::RenewHandle() {
    Slot& s = Reg().slots[_slot];
    ++s.generation;
    _generation = s.generation;
}

void Object::MarkDestroyRequested() {
    if (_destroyRequested) return;
    _destroyRequested = true;
    ++s_destroyRequests;
    // Handles read absent from now on; the memory stays until the end of the frame.
    ++Reg().slots[_slot].generation;
}

}  // namespace meadow
