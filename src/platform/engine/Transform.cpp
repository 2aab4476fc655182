/*
 * Keeps a tree of poses in which the local values are the source and the world matrix and rotation
 * are a cache. Setters of world values convert through the parent to local ones, and MarkDirty
 * then invalidates the cache; the next read rebuilds it through UpdateWorld. Changes to the tree
 * also move static counters that other caches compare against.
 */
#include "platform/engine/Transform.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace meadow {

void Transform::MarkDirty() {
    if (_uiElement) NoteUiLayoutChange();
    ++s_placementChanges;
    // A subtree already dirty has all of its descendants dirty too.
    ++_version;
    if (_dirty) {
        for (Transform* c : _children)
            if (!c->_dirty) c->MarkDirty();
            else ++c->_version;
        return;
    }
    // Going from clean to dirty reaches down the subtree, because a child's cached world pose is
    // built from this one.
    _dirty = true;
    for (Transform* c : _children) c->MarkDirty();
}

void Transform::UpdateWorld() const {
    Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
    if (_parent) {
        // Asking the parent refreshes it first, up to the nearest clean ancestor, so a dirty chain
        // is rebuilt from the top down.
        _world = _parent->localToWorldMatrix() * local;
        _worldRotation = (_parent->rotation() * _localRotation).Normalized();
    } else {
        _world = local;
        _worldRotation = _localRotation;
    }
    _dirty = false;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (_dirty) UpdateWorld();
    return _world;
}

void Transform::SetLocalPosition(Vector3 p) {
    _localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quaternion q) {
    _localRotation = q.Normalized();
    MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
    _localScale = s;
    MarkDirty();
}

Vector3 Transform::position() const {
    const Matrix4x4& m = localToWorldMatrix();
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

Quaternion Transform::rotation() const {
    if (_dirty) UpdateWorld();
    return _worldRotation;
}

Vector3 Transform::lossyScale() const {
    // Multiplies per axis and ignores rotation: (1, 2, 1) under a parent of (2, 2, 2) gives (2, 4,
    // 2). For a rotated child of an unevenly scaled parent the result is an approximation.
    Vector3 s = _localScale;
    for (Transform* p = _parent; p; p = p->_parent) s = Vector3::Scale(s, p->_localScale);
    return s;
}

void Transform::SetPosition(Vector3 p) {
    _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
    MarkDirty();
}

void Transform::SetRotation(Quaternion q) {
    // World rotation is parent * local, so the local one is the parent's inverse * q.
    _localRotation = (_parent ? _parent->rotation().Inverse() * q : q).Normalized();
    MarkDirty();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::Translate(Vector3 delta, Space space) {
    // Self turns the delta by the world rotation but does not scale it: a delta of length 2 moves
    // 2 world units under any parent scale.
    SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axis; the world case multiplies on
        // the left of the world rotation.
        SetLocalRotation(_localRotation * Quaternion::AngleAxis(degrees, axis));
    } else {
        SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
    }
}

void Transform::Rotate(Vector3 e, Space space) {
    Quaternion q = Quaternion::Euler(e);
    if (space == Space::Self) SetLocalRotation(_localRotation * q);
    else SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 d = target - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation is kept.
    if (d.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // The world pose must be read before _parent changes, since these getters go through the
    // parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (_parent) {
        auto& sib = _parent->_children;
        sib.erase(std::find(sib.begin(), sib.end(), this));
    }
    _parent = parent;
    if (_parent) _parent->_children.push_back(this);
    NoteHierarchyChange();
    if (_uiElement) NoteUiRectChange();
    if (worldPositionStays) {
        Vector3 ps = _parent ? _parent->lossyScale() : Vector3::One();
        // A world scale of 6 under a parent scale of 2 becomes a local 3. Where the parent's scale
        // is 0, the world value is kept to avoid dividing by zero.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        _localScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        MarkDirty();
        SetPosition(wp);
        SetRotation(wr);
    } else {
        MarkDirty();
    }
    // Called last, when the links, the pose and the counters are already up to date.
    _owner->OnParentChanged();
}

// SetParent erases each child from _children, which is what ends the loop; iterating over the list
// directly would be invalidated by that.
void Transform::DetachChildren() {
    while (!_children.empty()) _children.back()->SetParent(nullptr, true);
}

int Transform::GetSiblingIndex() const {
    if (!_parent) return 0;
    auto& sib = _parent->_children;
    return int(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetAsLastSibling() {
    if (!_parent) return;
    auto& sib = _parent->_children;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    sib.push_back(this);
    // Sibling order is not part of the pose, so nothing is marked dirty.
    NoteHierarchyChange();
    if (_uiElement) NoteUiLayoutChange();
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

// The walk starts at this transform, so it counts as a child of itself. A null ancestor gives
// false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : _children)
        if (c->_owner->name() == name) return c;
    return nullptr;
}

Transform* Transform::FindDeep(std::string_view name) const {
    // A child's whole subtree is searched before its next sibling, so a deep match under the first
    // child wins over a direct second child.
    for (Transform* c : _children) {
        if (c->_owner->name() == name) return c;
        if (Transform* t = c->FindDeep(name)) return t;
    }
    return nullptr;
}

}  // namespace meadow
