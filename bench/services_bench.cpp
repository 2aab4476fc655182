// Tracking costs on the desktop: one event through the facade to its three
// local records (analytics, tracker bridge, attribution), and a rewarded
// request from the call to its completion in the frame loop.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "core/MessageManager.h"
#include "platform/device/AdKit.h"
#include "platform/device/Analytics.h"
#include "platform/device/Settings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "services/CtavixTrace.h"
#include "services/VoboAdManager.h"

namespace meadow {
namespace {

namespace fs = std::filesystem;

// A scratch data folder with the tracking and ad facades.
struct ServicesScene {
    explicit ServicesScene(const char* name) {
        dir = fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        Log::SetQuiet(true);
        Log::SetMinimumLevel(LogLevel::Warning);
        DataFolder::SetOverride(dir.string());
        PlayerPrefs::Open(dir.string());
        Settings::Reset();
        Settings::Set("houseVideo.cooldownSeconds", "0");
        engine = std::make_unique<Engine>();
        GameObject* go = GameObject::Create("Services");
        go->AddComponent<MessageManager>();
        go->AddComponent<CtavixTrace>();
        ads = go->AddComponent<VoboAdManager>();
        engine->RunFrames(1);
    }
    ~ServicesScene() {
        engine.reset();
        Analytics::CloseFiles();
        Settings::Reset();
        PlayerPrefs::Close();
        DataFolder::SetOverride("");
        Log::SetMinimumLevel(LogLevel::Info);
        Log::SetQuiet(false);
        fs::remove_all(dir);
    }
    fs::path dir;
    std::unique_ptr<Engine> engine;
    VoboAdManager* ads = nullptr;
};

void BM_RecordEvent(benchmark::State& state) {
    ServicesScene scene("meadow-bench-track");
    for (auto _ : state) CtavixTrace::RecordEvent("total_reward", 1, false);
}
BENCHMARK(BM_RecordEvent)->Unit(benchmark::kMicrosecond);

void BM_RewardedRequestToCompletion(benchmark::State& state) {
    ServicesScene scene("meadow-bench-ads");
    int done = 0;
    for (auto _ : state) {
        scene.ads->ShowRewardedAd("FreeEgg", [&] { ++done; });
        scene.engine->RunFrames(1);
    }
    benchmark::DoNotOptimize(done);
}
BENCHMARK(BM_RewardedRequestToCompletion)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace meadow
