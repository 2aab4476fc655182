#pragma once
// RenderSystem: draws each frame at the engine's render point: for every
// enabled camera (by depth) it clears (colour or depth), draws the enabled
// mesh renderers of its culling mask (opaque ones grouped so that parts sharing
// a mesh and a material's state go in one instanced call, with their outlines;
// then a sky camera's gradient wherever nothing solid stands; then transparent
// ones back to front), the particle systems, and finally the registered 2D
// draw lists on top. Without a GL context (headless) it draws
// nothing and costs nothing. Add it to the engine with Engine::AddSystem.
#include <memory>

#include "platform/engine/EngineSystem.h"

namespace meadow {

class Window;
class Camera;

class RenderSystem : public EngineSystem {
public:
    // Draws into `window` (null: Window::Current() at each frame).
    explicit RenderSystem(Window* window = nullptr);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    static RenderSystem* Current();

    int order() const override { return 1000; }
    void OnRender() override { Render(); }

    // One frame: BeginFrame on the window, every camera, the 2D lists, EndFrame
    // (the caller swaps, after a screenshot when it wants one).
    void Render();

    // Skips renderers whose bounds are outside the camera's view.
    bool frustumCulling = true;
    // Skips renderers that land wholly under what the 2D lists paint opaque.
    bool hideUnderUi = true;

    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
        int renderersDrawn = 0;
        int renderersCulled = 0;
        int renderersHidden = 0;  // wholly under opaque 2D
        int particles = 0;
    };
    const Stats& lastFrame() const { return _stats; }

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    Window* _window;
    Stats _stats;
};

}  // namespace meadow
