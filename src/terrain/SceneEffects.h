#pragma once
// Small scene effects: a globe that spins about its up axis (RotateEarth), a
// material parameter that cycles through a turn (RotateLutLight, writing
// "_RotateParam"), and the reflection data holder beside the terrain mesh
// (ReflectMap).
#include <map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"

namespace meadow {

class CalcMesh;
class Material;
class Transform;

class RotateEarth : public Component {
public:
    Space m_RotateSpace = Space::Self;
    float m_RotateSpeed = 20;  // degrees per second
    void Update() override;
};

class RotateLutLight : public Component {
public:
    Material* material = nullptr;
    float rotate = 0;
    float rotateInter = 0.04f;  // per frame
    void Awake() override;
    void Update() override;
};

class ReflectMap : public Component {
public:
    std::map<int, std::vector<Vector4>> ml_propertys;
    std::map<int, Vector4> buildLists, rotateLists, cutOutLists, coordLists;
    Transform* mapTrans = nullptr;
    CalcMesh* ms_calcMesh = nullptr;
    void Awake() override;
    static Vector4 CalDot(Vector3 mapPos, Vector3 buildPos, Vector3 offset, float scale);
    void refreshData() {}
};

}  // namespace meadow
