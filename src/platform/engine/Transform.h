#pragma once
// Transform: position, rotation and scale of a game object, relative to its
// parent. World values are derived on demand and cached until something above
// or at this transform changes.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace meadow {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject* owner) : _owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return _owner; }

    // Local values, relative to the parent.
    Vector3 localPosition() const { return _localPosition; }
    Quaternion localRotation() const { return _localRotation; }
    Vector3 localScale() const { return _localScale; }
    Vector3 localEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    // World values.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    // Axes of the world rotation.
    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return rotation().Inverse() * d; }

    // Moves and turns.
    void Translate(Vector3 delta, Space space = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
    // Turns so that forward points at the target, up kept near worldUp.
    void LookAt(Vector3 target, Vector3 worldUp = Vector3::Up());

    // Hierarchy. SetParent keeps the world pose by default.
    Transform* parent() const { return _parent; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    void DetachChildren();
    int childCount() const { return int(_children.size()); }
    Transform* GetChild(int index) const { return _children[size_t(index)]; }
    const std::vector<Transform*>& children() const { return _children; }
    int GetSiblingIndex() const;
    void SetAsLastSibling();
    Transform* root();
    bool IsChildOf(const Transform* ancestor) const;
    // Direct child by name.
    Transform* Find(std::string_view name) const;
    // Any descendant by name, depth first.
    Transform* FindDeep(std::string_view name) const;

    // Bumped on every change of the world pose of this transform (for caches of other systems).
    uint32_t version() const { return _version; }
    // Moves whenever a world pose or an object's layer changes anywhere: a
    // system that places objects by them (physics) may skip its walk while it stands.
    static uint64_t placementChanges() { return s_placementChanges; }
    static void NotePlacementChange() { ++s_placementChanges; }

    // Change counters for the caches of the UI layout, over the UI elements (the
    // transforms of objects with a RectTransform). uiLayoutChanges() moves whenever
    // something a layout reads may have changed: an element's pose, parent, sibling
    // order or active flag, a component attached to it, enabled, disabled or
    // destroyed, or a rectangle. uiRectChanges() moves only when a rectangle may
    // have: anchors, pivot or size, a parent, a rect attached or destroyed.
    static uint64_t uiLayoutChanges() { return s_uiLayoutChanges; }
    static uint64_t uiRectChanges() { return s_uiRectChanges; }
    static void NoteUiLayoutChange() { ++s_uiLayoutChanges; }
    static void NoteUiRectChange() {
        ++s_uiRectChanges;
        ++s_uiLayoutChanges;
    }
    bool isUiElement() const { return _uiElement; }
    // Moves whenever a parent, a sibling order or a name changes anywhere, or an
    // object is unlinked on destruction: look-ups by name may be kept until then.
    static uint64_t hierarchyChanges() { return s_hierarchyChanges; }
    static void NoteHierarchyChange() { ++s_hierarchyChanges; }

private:
    friend class Engine;
    friend class GameObject;
    void MarkDirty();
    void UpdateWorld() const;

    GameObject* _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::One();

    mutable Matrix4x4 _world;
    mutable Quaternion _worldRotation;
    mutable bool _dirty = true;
    bool _uiElement = false;  // the object has a RectTransform
    uint32_t _version = 1;

    static inline uint64_t s_uiLayoutChanges = 1;
    static inline uint64_t s_uiRectChanges = 1;
    static inline uint64_t s_hierarchyChanges = 1;
    static inline uint64_t s_placementChanges = 1;
};

}  // namespace meadow
