#include "app/App.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <stdlib.h>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "FlipJump/FlipLevelCheck.h"
#include "app/CheckData.h"
#include "app/Recording.h"
#include "app/RunRecorder.h"
#include "merge/AutoPlayer.h"
#include "core/SaveKeeper.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SynthBank.h"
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
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Resources.h"
#include "scenes/GameScenes.h"

namespace meadow {
namespace {

volatile std::sig_atomic_t signalled = 0;

void OnSignal(int) { signalled = 1; }

// What of the command line the game's start needs.
StartOptions StartOf(const Options& options) { return {options.scene, options.autoplay, options.jumpMode}; }

constexpr double kBugReportSeconds = 300;

// With MEADOW_LAUNCH_NS set (the wall clock in nanoseconds when the process was
// started, as scripts/bench-startup.sh sets it), the milliseconds since then;
// negative without it.
double SinceLaunchMs() {
    const char* launch = std::getenv("MEADOW_LAUNCH_NS");
    if (!launch || !*launch) return -1;
    const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    return double(now - std::atoll(launch)) / 1e6;
}

// What a recorded or replayed run needs beside the engine: the recording being
// made or played, the clock that follows the frames, and the events the game
// itself injects (compared against the recording on a replay).
struct RunTape {
    std::unique_ptr<RunRecorder> recorder;  // --record, and the bug-report ring of a window
    Recording replay;                       // --replay: the recording played
    bool replaying = false;
    std::size_t nextFrame = 0;
    bool injecting = false;  // window events of a replayed frame are being applied
    std::vector<RecordedEvent> gameEvents;  // this frame's own events on a replay
    long divergedAt = -1;

    bool clockByFrames = false;
    std::int64_t clockStartMs = 0;
    int clockOffsetMinutes = 0;
    double clockMs = 0;

    std::int64_t ClockNow() const { return clockStartMs + std::int64_t(clockMs + 0.5); }
    void AdvanceClock(float dt) {
        if (!clockByFrames) return;
        clockMs += double(dt) * 1000.0;
        Clock::Freeze(ClockNow(), clockOffsetMinutes);
    }
};

RunTape* tape = nullptr;

// Where the frames of a counted run in a window spent their time: the game's own
// work (updates, the UI, culling, sorting and batching: the main thread's time
// outside GL calls and swaps), the driver's on the main thread (inside those
// calls) and the CPU of the process's other threads (the driver's rasterizer
// threads and the audio mixer). The first frame, with its shader compiles and
// uploads, is reported apart from the mean of the others.
class FrameCost {
public:
    void Begin() {
        _wall = Now();
        _driver = Window::DriverSeconds();
        _others = OtherThreadsSeconds();
    }
    void End(const RenderSystem* renderer) {
        const double wall = Now() - _wall, driver = Window::DriverSeconds() - _driver;
        const double others = OtherThreadsSeconds() - _others;
        Sum& s = _frames == 0 ? _first : _rest;
        s.game += wall - driver;
        s.driver += driver;
        s.others += others;
        ++_frames;
        if (renderer) {
            _draws = renderer->lastFrame().drawCalls;
            _triangles = renderer->lastFrame().triangles;
        }
    }
    void Print() const {
        if (_frames == 0) return;
        const double n = double(std::max<long>(1, _frames - 1));
        std::printf("frame cost: first frame game %.1f ms, driver %.1f ms (main thread) + %.1f ms (other threads)",
                    _first.game * 1e3, _first.driver * 1e3, _first.others * 1e3);
        if (_frames > 1)
            std::printf(
                "; then per frame over %ld: game %.2f ms, driver %.2f ms (main thread) + %.2f ms (other threads)",
                _frames - 1, _rest.game * 1e3 / n, _rest.driver * 1e3 / n, _rest.others * 1e3 / n);
        std::printf("; last frame %d draw calls, %d triangles\n", _draws, _triangles);
        std::fflush(stdout);
    }

private:
    struct Sum {
        double game = 0, driver = 0, others = 0;
    };
    static double Seconds(clockid_t clock) {
        timespec t{};
        clock_gettime(clock, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
    static double Now() { return Seconds(CLOCK_MONOTONIC); }
    static double OtherThreadsSeconds() { return Seconds(CLOCK_PROCESS_CPUTIME_ID) - Seconds(CLOCK_THREAD_CPUTIME_ID); }
    double _wall = 0, _driver = 0, _others = 0;
    Sum _first, _rest;
    long _frames = 0;
    int _draws = 0, _triangles = 0;
};

void Record(RecordedEvent::Kind kind, float x = 0, float y = 0) {
    if (!tape || !tape->recorder) return;
    RecordedEvent e;
    e.source = RecordedEvent::Source::Window;
    e.kind = kind;
    e.x = x;
    e.y = y;
    tape->recorder->Add(e);
}

std::string CurrentStateDigest() {
    SaveImage now = TakeSaveImage(DataFolder::Path());
    return StateDigest(now.prefs, now.animals);
}

// The options a replay runs with: those of the recorded run, with what only
// concerns watching it (window, picture, frames) taken from the command line.
bool ReplayOptions(const Options& command, const Recording& rec, Options& out, std::string& error) {
    Options recorded;
    if (!ParseOptions(rec.extraArgs, recorded, error)) return error = "the recorded options: " + error, false;
    out = recorded;
    out.recordFile.clear();
    out.replayFile = command.replayFile;
    out.dataDir.clear();
    out.headless = command.headless;
    out.screenshotFile = command.screenshotFile;
    out.at = command.at;
    out.frames = command.frames;
    out.curveFile = command.curveFile;
    out.seed = rec.seed;
    out.width = rec.width;
    out.height = rec.height;
    return true;
}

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

int App::Run(const Options& given) {
    Options options = given;
    RunTape runTape;
    tape = &runTape;
    struct TapeReset {
        ~TapeReset() {
            tape = nullptr;
            Input::SetObserver(nullptr);
        }
    } tapeReset;
    if (!given.replayFile.empty()) {
        std::string error;
        if (!Recording::Read(given.replayFile, runTape.replay, error)) {
            std::fprintf(stderr, "meadow: %s\n", error.c_str());
            return 2;
        }
        const Recording& rec = runTape.replay;
        if (rec.build != BuildId()) {
            std::fprintf(stderr, "meadow: %s was recorded by another build of meadow (%s, this one is %s)\n",
                         given.replayFile.c_str(), rec.build.c_str(), BuildId().c_str());
            return 2;
        }
        const std::string content = ContentDigest(Resources::Root());
        if (rec.content != content) {
            std::fprintf(stderr, "meadow: %s was recorded with other game content (%s, this data is %s)\n",
                         given.replayFile.c_str(), rec.content.c_str(), content.c_str());
            return 2;
        }
        if (!ReplayOptions(given, rec, options, error)) {
            std::fprintf(stderr, "meadow: %s: %s\n", given.replayFile.c_str(), error.c_str());
            return 2;
        }
        runTape.replaying = true;
    }

    if (options.checkData) {
        std::vector<std::string> problems = CheckData();
        for (const std::string& p : problems) std::printf("%s\n", p.c_str());
        if (problems.empty()) std::printf("data: all content files are valid\n");
        return problems.empty() ? 0 : 1;
    }

    if (!options.writeLevels.empty()) return FlipLevelCheck::WriteLevels(options.writeLevels);
    if (options.checkLevels) return FlipLevelCheck::Main(options.levels);

    // A simulation plays on a fresh save of its own unless told where to keep it,
    // so it never touches the player's progress and two runs start alike.
    std::string scratch;
    if (options.dataDir.empty() && (options.autoplay || runTape.replaying)) {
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
    // Files that only grow start anew past a few megabytes; the last ones are kept.
    for (const char* name : {"meadow.log", "analytics.jsonl", "attribution.jsonl"})
        AtomicFile::Rotate(DataFolder::Path() + "/" + name, std::size_t(4) << 20, 3);
    Log::SetFile(DataFolder::Path() + "/meadow.log");
    Log::Info("Meadow starting, data folder " + DataFolder::Path());

    // Every polite way to end the process takes the quit path with its full save.
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGHUP, OnSignal);

    const unsigned seed = options.seed ? *options.seed : unsigned(std::random_device{}());
    Random::InitState(seed);
    // A simulation runs on a calendar of its own, so its save and its waits repeat
    // exactly; every other run keeps the clock in step with its frames, starting
    // from the wall clock, so what the game reads of the time follows the frames
    // it ran (and a recording of the run can give the same times again).
    if (options.autoplay) {
        Clock::Freeze(runTape.replaying ? runTape.replay.clockStartMs : 1767268800000);  // 01/01/2026 12:00 UTC
    } else {
        runTape.clockByFrames = true;
        runTape.clockStartMs = runTape.replaying ? runTape.replay.clockStartMs : Clock::UtcNowMs();
        runTape.clockOffsetMinutes =
            runTape.replaying ? runTape.replay.clockOffsetMinutes : Clock::LocalOffsetMinutes();
        Clock::Freeze(runTape.clockStartMs, runTape.clockOffsetMinutes);
    }
    PlayerPrefs::Open();
    if (runTape.replaying) {
        std::string error;
        if (!RestoreSaveImage(runTape.replay.save, DataFolder::Path(), error)) {
            std::fprintf(stderr, "meadow: %s\n", error.c_str());
            PlayerPrefs::Close();
            return 1;
        }
    }
    const SaveImage startingSave =
        options.recordFile.empty() && options.headless ? SaveImage{} : TakeSaveImage(DataFolder::Path());
    // Preference changes wait for the save keeper's next moment, which commits
    // them with the balances and the field in one transaction.
    PlayerPrefs::SetBatching(true);
    if (const char* trace = std::getenv("MEADOW_SAVE_TRACE")) SaveKeeper::TraceMomentsTo(trace);

    Window window;
    bool wantsPicture = !options.screenshotFile.empty();
    WindowOptions wo;
    wo.headless = options.headless && !wantsPicture;
    wo.width = options.width;
    wo.height = options.height;
    // The driver loads on a thread of its own while the scene is built; the first
    // frame takes the window over.
    wo.openInBackground = true;
    // A counted run in a window says where its frames' time went (see FrameCost).
    if (options.frames && !wo.headless) Window::MeasureDriverTime(true);
    // A run with no window plays no sound: no device, and no music is made. The
    // device opens before the window: SDL loads libraries for it, which would wait
    // for the driver loading in the background.
    if (wo.headless) AudioSystem::SetSilent(true);
    SynthBank::SetCacheFolder(DataFolder::Path() + "/cache");
    AudioSystem::Open();
    if (!window.Open(wo)) {
        Log::Error("No window could be opened; running headless");
        wo.headless = true;
        window.Open(wo);
        AudioSystem::Close();
        AudioSystem::SetSilent(true);
    }

    // The recording of this run, and the bug-report ring of a window.
    const bool ring = !window.isHeadless() && !runTape.replaying;
    if (!options.recordFile.empty() || ring) {
        Recording header;
        // The identities cost a read of the program and the data: a bug-report
        // ring takes them only when a report is written.
        if (!options.recordFile.empty()) {
            header.build = BuildId();
            header.content = ContentDigest(Resources::Root());
        }
        header.seed = seed;
        header.clockStartMs = Clock::UtcNowMs();
        header.clockOffsetMinutes = Clock::LocalOffsetMinutes();
        header.width = window.width();
        header.height = window.height();
        header.scene = options.scene;
        header.autoplay = options.autoplay;
        header.extraArgs = options.args;
        header.save = startingSave;
        runTape.recorder = std::make_unique<RunRecorder>(std::move(header));
        if (!options.recordFile.empty()) {
            std::string error;
            if (!runTape.recorder->StartFile(options.recordFile, error)) {
                std::fprintf(stderr, "meadow: %s\n", error.c_str());
                AudioSystem::Close();
                PlayerPrefs::Close();
                return 2;
            }
        }
        if (ring) runTape.recorder->StartRing(kBugReportSeconds, [] { return TakeSaveImage(DataFolder::Path()); });
    }
    if (runTape.recorder || runTape.replaying) {
        Input::SetObserver([](const InputEvent& e) {
            if (!tape) return;
            // A window event comes while the window is pumped (or, on a replay,
            // while a recorded frame's window events are applied); the rest the
            // game injected itself.
            const bool fromWindow =
                tape->injecting || (!tape->replaying && Window::Current() && Window::Current()->isPumping());
            const auto source = fromWindow ? RecordedEvent::Source::Window : RecordedEvent::Source::Game;
            const RecordedEvent r = RecordedEvent::FromInput(e, source);
            if (tape->recorder) tape->recorder->Add(r);
            if (tape->replaying && source == RecordedEvent::Source::Game) tape->gameEvents.push_back(r);
        });
    }
    if (!options.curveFile.empty()) AutoPlayer::curveFile = options.curveFile;
    if (!options.autoplayProfile.empty()) AutoPlayer::startProfile = AutoPlayer::ProfileOf(options.autoplayProfile);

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
        if (runTape.replaying) {
            // The recording decides what happens; the window only shows it and may be closed.
            window.acceptInput = false;
            window.onQuit = [&] { engine.RequestQuit(); };
        } else {
            window.onQuit = [&] {
                Record(RecordedEvent::Kind::Quit);
                engine.RequestQuit();
            };
            window.onPause = [&](bool paused) {
                Record(paused ? RecordedEvent::Kind::Pause : RecordedEvent::Kind::Resume);
                engine.SendApplicationPause(paused);
            };
            window.onFocus = [&](bool focused) {
                Record(focused ? RecordedEvent::Kind::FocusGained : RecordedEvent::Kind::FocusLost);
                engine.SendApplicationFocus(focused);
            };
            window.onResize = [&](int width, int height) {
                Record(RecordedEvent::Kind::Resize, float(width), float(height));
            };
        }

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
    // The device closes while the save is written and the window goes.
    AudioSystem::CloseInBackground();
    PlayerPrefs::Save();
    if (!options.recordFile.empty() || runTape.replaying) {
        // The state the run ended in: what a replay must come to again.
        const std::string state = CurrentStateDigest();
        if (runTape.recorder) runTape.recorder->Finish(state);
        if (runTape.replaying) {
            const Recording& rec = runTape.replay;
            if (runTape.divergedAt >= 0)
                Log::Warning("Replay: the game's own input differed from the recording from frame " +
                             std::to_string(runTape.divergedAt));
            if (rec.ended && rec.endState != "-" && runTape.nextFrame == rec.frames.size()) {
                if (rec.endState != state) {
                    Log::Error("Replay: the run ended in another state than the recorded one (" + rec.endState + ")");
                    status = status ? status : 1;
                } else {
                    Log::Info("Replay: the run ended in the recorded state");
                }
            }
        }
        std::printf("state=%s\n", state.c_str());
        std::fflush(stdout);
    }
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
    const bool replaying = tape && tape->replaying;
    // A replay without --at shows its last frame: the moment of a bug report.
    const bool pictureAtEnd = replaying && wantsPicture && options.at <= 0;
    // Headless runs, screenshots and simulations use a fixed frame time, so game
    // time is the same on every machine; a window runs on real time; a replay on
    // the times of its recording.
    bool fixedTime = window.isHeadless() || wantsPicture || options.autoplay.has_value();
    long frame = 0;
    std::optional<FrameCost> cost;
    if (options.frames && window.hasGL()) cost.emplace();
    struct PrintCost {
        std::optional<FrameCost>& cost;
        ~PrintCost() {
            if (cost) cost->Print();
        }
    } printCost{cost};
    window.WaitForNextFrame(0);
    while (!engine.quitRequested()) {
        if (signalled) {
            Log::Info("Signal received, saving and quitting");
            break;
        }
        window.PumpEvents();
        if (engine.quitRequested()) break;
        double dt = 0;
        if (replaying) {
            if (tape->nextFrame >= tape->replay.frames.size()) break;
            const RecordedFrame& recorded = tape->replay.frames[tape->nextFrame];
            ApplyRecordedEvents(engine, window, recorded);
            dt = recorded.dt;
            if (!window.isHeadless() && !wantsPicture) window.WaitForNextFrame(engine.targetFrameRate);
        } else if (fixedTime) {
            dt = engine.headlessFrameTime;
        } else if (frame == 0) {
            // The first frame is drawn at once (nothing shown before it to keep pace
            // with) and counts as one frame; the frame clock starts from it.
            window.WaitForNextFrame(0);
            dt = engine.targetFrameRate > 0 ? 1.0 / engine.targetFrameRate : 0;
        } else {
            dt = window.WaitForNextFrame(window.isHeadless() ? 0 : engine.targetFrameRate);
        }
        if (engine.quitRequested()) break;
        bool snapshot = !replaying && Input::GetKeyDown(KeyCode::F12);
        if (tape) {
            if (tape->recorder) tape->recorder->BeginFrame(float(dt), Clock::UtcNowMs());
            tape->AdvanceClock(float(dt));
        }
        RenderSettings::screenShake = Haptics::CurrentShake(Time::realtimeSinceStartup());
        if (cost) cost->Begin();
        engine.Frame(float(dt));
        AudioSystem::Update();
        Log::Flush();  // the frame's lines in one write
        ++frame;
        if (replaying) {
            const RecordedFrame& recorded = tape->replay.frames[tape->nextFrame++];
            if (tape->divergedAt < 0) {
                std::vector<RecordedEvent> expected;
                for (const RecordedEvent& e : recorded.events)
                    if (e.source == RecordedEvent::Source::Game) expected.push_back(e);
                if (expected != tape->gameEvents) tape->divergedAt = frame - 1;
            }
            tape->gameEvents.clear();
        }
        if (snapshot) {
            const std::string stamp = std::to_string(Clock::UtcNowMs());
            std::string path = DataFolder::Path() + "/screenshot-" + stamp + ".png";
            if (window.Screenshot(path)) Log::Info("Screenshot written to " + path);
            if (tape && tape->recorder) {
                std::string error;
                const std::string report = DataFolder::Path() + "/bugreport-" + stamp + ".meadowrec";
                Recording bundle = tape->recorder->BugReport();
                bundle.build = BuildId();
                bundle.content = ContentDigest(Resources::Root());
                if (bundle.Write(report, error))
                    Log::Info("Bug report written to " + report + " (meadow --replay " + report + ")");
                else
                    Log::Error("Bug report: " + error);
            }
        }
        if (wantsPicture && !pictureAtEnd && Time::time() + 1e-6 >= options.at) {
            if (window.Screenshot(options.screenshotFile)) Log::Info("Screenshot written to " + options.screenshotFile);
            break;
        }
        if (GameScenes::Done(engine, start)) break;
        window.SwapBuffers();
        if (cost) cost->End(RenderSystem::Current());
        if (frame == 1 && window.hasGL() && std::getenv("MEADOW_LAUNCH_NS")) {
            // The start-up mark: the first frame shown and finished, counted from the launch.
            window.Finish();
            std::printf("first frame: %.1f ms\n", SinceLaunchMs());
            std::fflush(stdout);
        }
        if (options.frames && frame >= *options.frames) break;
    }
    if (pictureAtEnd) {
        if (window.Screenshot(options.screenshotFile)) Log::Info("Screenshot written to " + options.screenshotFile);
    }
    return frame;
}

void App::ApplyRecordedEvents(Engine& engine, Window& window, const RecordedFrame& recorded) {
    tape->injecting = true;
    for (const RecordedEvent& e : recorded.events) {
        if (e.source != RecordedEvent::Source::Window) continue;
        if (e.IsInput()) {
            Input::Inject(e.AsInput());
            continue;
        }
        switch (e.kind) {
            case RecordedEvent::Kind::Pause: engine.SendApplicationPause(true); break;
            case RecordedEvent::Kind::Resume: engine.SendApplicationPause(false); break;
            case RecordedEvent::Kind::FocusGained: engine.SendApplicationFocus(true); break;
            case RecordedEvent::Kind::FocusLost: engine.SendApplicationFocus(false); break;
            case RecordedEvent::Kind::Quit: engine.RequestQuit(); break;
            case RecordedEvent::Kind::Resize: window.SetSize(int(e.x), int(e.y)); break;
            default: break;
        }
    }
    tape->injecting = false;
}

}  // namespace meadow
