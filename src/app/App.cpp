#include "app/App.h"

#include <csignal>
#include <filesystem>
#include <stdlib.h>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/CheckData.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Haptics.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/input/PointerRay.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/ui/UISystem.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "scenes/GameScenes.h"

namespace meadow {
namespace {

volatile std::sig_atomic_t signalled = 0;

void OnSignal(int) { signalled = 1; }

// What of the command line the game's start needs.
StartOptions StartOf(const Options& options) { return {options.scene, options.autoplay}; }

}  // namespace

int App::Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    std::string error;
    if (!ParseOptions(args, options, error)) {
        std::fprintf(stderr, "meadow: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    return Run(options);
}

int App::Run(const Options& options) {
    if (options.checkData) {
        std::vector<std::string> problems = CheckData();
        for (const std::string& p : problems) std::printf("%s\n", p.c_str());
        if (problems.empty()) std::printf("data: all content files are valid\n");
        return problems.empty() ? 0 : 1;
    }

    // A simulation plays on a fresh save of its own unless told where to keep it,
    // so it never touches the player's progress and two runs start alike.
    std::string scratch;
    if (options.dataDir.empty() && options.autoplay) {
        char pattern[] = "/tmp/meadow-autoplay-XXXXXX";
        if (char* made = mkdtemp(pattern)) scratch = made;
        DataFolder::SetOverride(scratch);
    }
    if (!options.dataDir.empty()) DataFolder::SetOverride(options.dataDir);
    std::string reason;
    if (!DataFolder::Ensure(reason)) {
        std::fprintf(stderr, "meadow: unusable data folder: %s\n", reason.c_str());
        return 2;
    }
    Log::SetFile(DataFolder::Path() + "/meadow.log");
    Log::Info("Meadow starting, data folder " + DataFolder::Path());

    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);

    Random::InitState(options.seed ? *options.seed : unsigned(std::random_device{}()));
    // A simulation runs on a calendar of its own, so its save and its waits repeat exactly.
    if (options.autoplay) Clock::Freeze(1767268800000);  // 01/01/2026 12:00:00 UTC
    PlayerPrefs::Open();

    Window window;
    bool wantsPicture = !options.screenshotFile.empty();
    WindowOptions wo;
    wo.headless = options.headless && !wantsPicture;
    wo.width = options.width;
    wo.height = options.height;
    if (!window.Open(wo)) {
        Log::Error("No window could be opened; running headless");
        wo.headless = true;
        window.Open(wo);
    }
    AudioSystem::Open();
    long frame = 0;
    int status = 0;
    {
        // The engine goes before the window and the audio device: its objects
        // release GL buffers and voices as they are destroyed.
        Engine engine;
        engine.isHeadless = window.isHeadless();
        RenderSystem renderer(&window);
        engine.AddSystem(&renderer);
        engine.GetSystem<UISystem>();
        // Picking in the world goes through the main camera of whatever scene is loaded.
        PointerRay::Set([](Vector2 p) {
            Camera* cam = Camera::main();
            return cam ? cam->ScreenPointToRay(p) : Ray{{p.x, 1000, p.y}, {0, -1, 0}};
        });
        window.onQuit = [&] { engine.RequestQuit(); };
        window.onPause = [&](bool paused) { engine.SendApplicationPause(paused); };
        window.onFocus = [&](bool focused) { engine.SendApplicationFocus(focused); };

        const StartOptions start = StartOf(options);
        GameScenes::Register(engine, start);
        if (!GameScenes::Start(engine, start)) {
            status = 1;
        } else {
            frame = Loop(engine, window, options);
            engine.SendApplicationQuit();
        }
        engine.RemoveSystem(&renderer);
    }
    AudioSystem::Close();
    PlayerPrefs::Save();
    Log::Info("Meadow stopped after " + std::to_string(frame) + " frames");
    PlayerPrefs::Close();
    if (!scratch.empty()) {
        Log::SetFile("");
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }
    return status;
}

long App::Loop(Engine& engine, Window& window, const Options& options) {
    const StartOptions start = StartOf(options);
    bool wantsPicture = !options.screenshotFile.empty();
    // Headless runs, screenshots and simulations use a fixed frame time, so game
    // time is the same on every machine; a window runs on real time.
    bool fixedTime = window.isHeadless() || wantsPicture || options.autoplay.has_value();
    long frame = 0;
    window.WaitForNextFrame(0);
    while (!engine.quitRequested()) {
        if (signalled) {
            Log::Info("Signal received, saving and quitting");
            break;
        }
        window.PumpEvents();
        if (engine.quitRequested()) break;
        bool snapshot = Input::GetKeyDown(KeyCode::F12);
        double dt = fixedTime ? engine.headlessFrameTime
                              : window.WaitForNextFrame(window.isHeadless() ? 0 : engine.targetFrameRate);
        RenderSettings::screenShake = Haptics::CurrentShake(Time::realtimeSinceStartup());
        engine.Frame(float(dt));
        ++frame;
        if (snapshot) {
            std::string path = DataFolder::Path() + "/screenshot-" + std::to_string(Clock::UtcNowMs()) + ".png";
            if (window.Screenshot(path)) Log::Info("Screenshot written to " + path);
        }
        if (wantsPicture && Time::time() + 1e-6 >= options.at) {
            if (window.Screenshot(options.screenshotFile)) Log::Info("Screenshot written to " + options.screenshotFile);
            break;
        }
        if (GameScenes::Done(engine, start)) break;
        window.SwapBuffers();
        if (options.frames && frame >= *options.frames) break;
    }
    return frame;
}

}  // namespace meadow
