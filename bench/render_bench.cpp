// Rendering benchmarks under the offscreen backend (real GL through llvmpipe):
// one frame of 200 lit meshes, the same with a full-screen 2D layer on top,
// and a bare SDL window with a GL context to its first presented frame (the
// game's own start-up is startup_bench.cpp).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"

namespace meadow {
namespace {

WindowOptions BenchWindow(int msaaSamples = 4) {
    WindowOptions o;
    o.msaaSamples = msaaSamples;
    o.offscreen = true;
    o.width = 450;
    o.height = 800;
    o.vsync = false;
    return o;
}

// A camera over a field of 200 low-poly meshes of five shapes and colours.
void BuildField() {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->AddComponent<Camera>()->fieldOfView = 50;
    camGo->transform()->SetPosition({0, 14, -16});
    camGo->transform()->SetEulerAngles({38, 0, 0});
    GameObject* ground = GameObject::Create("Ground");
    ground->AddComponent<MeshRenderer>(Primitives::Plane(80, 80), Material::Create(ShaderKind::Lit, Color::Bytes(120, 190, 90)));
    std::shared_ptr<Mesh> shapes[5] = {Primitives::Box(), Primitives::Sphere(0.5f, 1), Primitives::Cylinder(0.4f, 1, 10),
                                       Primitives::Cone(0.5f, 1, 8), Primitives::Capsule(0.35f, 1.2f, 10, 3)};
    std::shared_ptr<Material> mats[5];
    for (int i = 0; i < 5; ++i)
        mats[i] = Material::Create(ShaderKind::Lit, Color::Lerp(Color::Bytes(250, 240, 220), Color::Bytes(240, 150, 80), i / 4.0f));
    for (int i = 0; i < 199; ++i) {
        GameObject* go = GameObject::Create("m");
        go->transform()->SetPosition({float(i % 14) * 1.4f - 9.0f, 0.5f, float(i / 14) * 1.4f - 6.0f});
        go->transform()->SetEulerAngles({0, float(i * 37 % 360), 0});
        go->AddComponent<MeshRenderer>(shapes[i % 5], mats[(i / 5) % 5]);
    }
}

// About a phone screen of interface: panels, buttons and 600 glyph-sized quads.
void FillUi(DrawList2D& list, Texture* atlas) {
    list.Clear();
    list.AddQuad(nullptr, {0, 0}, {720, 140}, Color(1, 1, 1, 0.8f).ToRGBA8());
    list.AddQuad(nullptr, {0, 1100}, {720, 1280}, Color(0.2f, 0.3f, 0.4f, 0.7f).ToRGBA8());
    for (int b = 0; b < 12; ++b)
        list.AddQuad(atlas, {20.0f + (b % 6) * 115.0f, 1120.0f + (b / 6) * 75.0f},
                     {120.0f + (b % 6) * 115.0f, 1185.0f + (b / 6) * 75.0f}, 0xFFFFFFFFu);
    for (int g = 0; g < 600; ++g) {
        float x = 10.0f + (g % 40) * 17.5f, y = 160.0f + (g / 40) * 60.0f;
        list.AddQuad(atlas, {x, y}, {x + 14, y + 22}, {0.1f, 0.1f}, {0.2f, 0.3f}, 0xFF202020u);
    }
}

// One rendered frame of the 200-mesh field, with or without a full-screen UI
// whose draw list is rebuilt every frame.
void RenderFrames(benchmark::State& state, bool withUi) {
    Log::SetQuiet(true);
    Engine engine;
    Window window;
    if (!window.Open(BenchWindow())) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    RenderSystem render(&window);
    BuildField();
    Texture atlas(256, 256, Color::White());
    DrawList2D ui;
    ui.SetCanvasToWindow(450.0f / 720.0f);
    if (withUi) DrawList2D::Register(&ui);
    engine.Frame(1.0f / 60.0f);  // Start of every component
    render.Render();
    window.Finish();
    for (auto _ : state) {
        if (withUi) FillUi(ui, &atlas);
        render.Render();
        window.SwapBuffers();
        window.Finish();
    }
    state.counters["draws"] = render.lastFrame().drawCalls;
    state.counters["triangles"] = render.lastFrame().triangles;
    if (withUi) DrawList2D::Unregister(&ui);
}

void BM_RenderFrame200Meshes(benchmark::State& state) { RenderFrames(state, false); }
BENCHMARK(BM_RenderFrame200Meshes)->Unit(benchmark::kMillisecond);

void BM_RenderFrame200MeshesWithUi(benchmark::State& state) { RenderFrames(state, true); }
BENCHMARK(BM_RenderFrame200MeshesWithUi)->Unit(benchmark::kMillisecond);

// The floor: SDL video, a window, a GL ES context, one cleared frame shown. False without video.
bool BareSdlGlFirstFrame() {
    using ClearColorFn = void (*)(float, float, float, float);
    using ClearFn = void (*)(unsigned);
    using FinishFn = void (*)();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 450, 800, SDL_WINDOW_OPENGL);
    SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
    bool ok = c != nullptr;
    if (ok) {
        auto clearColor = reinterpret_cast<ClearColorFn>(SDL_GL_GetProcAddress("glClearColor"));
        auto clear = reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear"));
        auto finish = reinterpret_cast<FinishFn>(SDL_GL_GetProcAddress("glFinish"));
        clearColor(0.5f, 0.7f, 0.9f, 1);
        clear(0x4000 | 0x100);  // colour and depth
        SDL_GL_SwapWindow(w);
        finish();
        SDL_GL_DeleteContext(c);
    }
    if (w) SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

void BM_BareSdlGlFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        if (!BareSdlGlFirstFrame()) {
            state.SkipWithError("no offscreen GL context");
            return;
        }
    }
}
BENCHMARK(BM_BareSdlGlFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace meadow
