#pragma once
// Object: the base of everything that lives in a scene (game objects and their
// components). Each object owns a slot in a registry; a Ref<T> holds the slot
// and its generation, so a reference to a destroyed object, or to one returned
// to its pool, reads as absent instead of pointing at freed or reused memory.
#include <cstdint>

namespace meadow {

class Object;

// A checked reference: resolves to the object while the same life of it lasts.
struct ObjectHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;
    Object* Resolve() const;
    bool operator==(const ObjectHandle&) const = default;
};

// Identifies one object for its whole life, across pool returns (which renew
// handles): resolves while that object lives and its destruction was not requested.
struct ObjectIdentity {
    uint32_t slot = 0;
    int instanceId = 0;
    Object* Resolve() const;
};

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Unique for the whole run, never reused.
    int GetInstanceID() const { return _instanceId; }
    ObjectHandle Handle() const { return {_slot, _generation}; }
    ObjectIdentity Identity() const { return {_slot, _instanceId}; }
    // True once destruction was requested (the object gets no more hooks) or done.
    bool IsDestroyed() const { return _destroyRequested; }
    // Moves whenever the destruction of any object is requested: a system that
    // looks for destroyed objects may skip the search while it stands.
    static uint64_t destroyRequests() { return s_destroyRequests; }

protected:
    Object();
    // Gives the object a new generation: every existing Ref to it reads as absent.
    void RenewHandle();
    friend class GameObject;
    void MarkDestroyRequested();

private:
    uint32_t _slot = 0;
    uint32_t _generation = 0;
    int _instanceId = 0;
    bool _destroyRequested = false;
    static inline uint64_t s_destroyRequests = 1;
};

// Weak, checked reference to an Object-derived type. Null once the object is
// destroyed (from the moment destruction is requested) or renewed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) _handle = static_cast<const Object*>(object)->Handle();
    }
    T* Get() const {
        Object* o = _handle.Resolve();
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return _handle == o._handle; }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { _handle = {}; }
    ObjectHandle Handle() const { return _handle; }

private:
    ObjectHandle _handle;
};

}  // namespace meadow
