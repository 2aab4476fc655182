// The rendered frame of the merge world in an offscreen window (real GL through
// the driver): the game's own start to the merge world with its HUD, ten game
// minutes of the built-in player undrawn to fill the field, then one frame at a
// time (the player still playing) drawn, shown and waited for. Besides the wall time per frame it reports the game's
// own share (the main thread outside GL calls and swaps: updates, UI, culling, sorting and batching) apart from the
// driver's (the wall time inside those calls, and the wait for the frame to be finished), with the draw calls and
// triangles.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchSupport.h"
#include "core/PlayerData.h"
#include "merge/AutoPlayer.h"
#include "merge/PointManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Pool.h"
#include "platform/engine/Random.h"
#include "platform/input/PointerRay.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/UISystem.h"
#include "scenes/GameScenes.h"

namespace meadow {
namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void BM_MergeWorldRenderedFrame(benchmark::State& state) {
    bench::ScratchSave save;
    PlayerData::Load();
    PlayerData::Save<int>("FirstEgg", 1);
    Random::InitState(7);
    Pool::Clear();
    PlayerPrefs::SetBatching(true);
    AudioSystem::SetSilent(true);
    AudioSystem::Open();
    Window window;
    WindowOptions options;
    options.offscreen = true;
    options.width = 720;
    options.height = 1280;
    options.vsync = false;
    Window::MeasureDriverTime(true);
    const bool open = window.Open(options);
    Window::MeasureDriverTime(false);
    if (!open) {
        state.SkipWithError("no offscreen GL context");
        AudioSystem::Close();
        return;
    }
    {
        Engine engine;
        RenderSystem renderer(&window);
        engine.AddSystem(&renderer);
        engine.GetSystem<UISystem>();
        PointerRay::Set([](Vector2 p) {
            Camera* cam = Camera::main();
            return cam ? cam->ScreenPointToRay(p) : Ray{{p.x, 1000, p.y}, {0, -1, 0}};
        });
        StartOptions start;
        start.scene = "Scene-Dev";  // as `meadow --scene Scene-Dev`: straight to the merge world
        GameScenes::Register(engine, start);
        bool started = GameScenes::Start(engine, start);
        // Through the loading screen to the merge world.
        for (int i = 0; started && !PointManager::Instance() && i < 600; ++i) engine.Frame(1.0f / 60);
        if (!started || !PointManager::Instance()) {
            state.SkipWithError("the merge world did not start");
        } else {
            // A field in full play: the built-in player plays ten game minutes undrawn, then on.
            engine.RemoveSystem(&renderer);
            AutoPlayer* player = AutoPlayer::Attach(1e9);
            player->output = [](const std::string&) {};
            for (int i = 0; i < 600 * 60; ++i) engine.Frame(1.0f / 60);
            engine.AddSystem(&renderer);
            for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60);
            window.Finish();
            double game = 0, driver = 0;
            for (auto _ : state) {
                const double t0 = Now(), d0 = Window::DriverSeconds();
                engine.Frame(1.0f / 60);
                window.SwapBuffers();
                window.Finish();
                const double d = Window::DriverSeconds() - d0;
                driver += d;
                game += Now() - t0 - d;
            }
            const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
            state.counters["game_ms"] = game * 1e3 / n;
            state.counters["driver_ms"] = driver * 1e3 / n;
            state.counters["draws"] = renderer.lastFrame().drawCalls;
            state.counters["triangles"] = renderer.lastFrame().triangles;
            state.counters["animals"] = PointManager::Instance()->AnimalCount();
        }
        engine.RemoveSystem(&renderer);
    }
    window.Close();
    AudioSystem::Close();
    PlayerPrefs::SetBatching(false);
    Pool::Clear();
    PointerRay::Reset();
}
BENCHMARK(BM_MergeWorldRenderedFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace meadow
