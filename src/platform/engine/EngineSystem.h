#pragma once
// EngineSystem: a subsystem of the engine layer (physics, tweens, rendering,
// UI, audio) that takes part in the frame at fixed points. Systems are called
// in the order of their `order` value, lower first, within each point.
namespace meadow {

class Scene;
class GameObject;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual int order() const { return 0; }

    // Start of the frame, after input was sampled and before the fixed steps.
    virtual void OnFrameStart() {}
    // One fixed step, after every FixedUpdate of that step (physics simulates here).
    virtual void OnFixedStep(float fixedDeltaTime) {}
    // After Update and the routines and invokes of the frame (tweens run here).
    virtual void OnAfterUpdate() {}
    // After LateUpdate and the deferred destructions of the frame.
    virtual void OnFrameEnd() {}
    // Drawing, last.
    virtual void OnRender() {}

    // A scene was built and awoken / is about to be torn down.
    virtual void OnSceneLoaded(Scene& scene) {}
    virtual void OnSceneUnloading(Scene& scene) {}
};

}  // namespace meadow
