// The jump challenge's costs headless: one frame of the scene in play (three
// characters, five blocks, the terrain), one scroll step of the terrain, and
// the built-in player's game seconds per wall second (scene loads included).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "BenchSupport.h"
#include "core/GameTables.h"
#include "core/PlayerData.h"
#include "core/Unit.h"
#include "jump/BlockManager.h"
#include "jump/JumpAutoPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "scenes/JumpScene.h"
#include "scenes/MergeScene.h"
#include "terrain/CalcMesh.h"

namespace meadow {
namespace {

struct JumpBenchSetup {
    bench::ScratchSave save;  // made first, removed last
    JumpBenchSetup() {
        PlayerData::Load();
        Random::InitState(7);
    }
};

// One 1/60 s frame of "JumpJump" in play: the player on its block, two rivals, five blocks, the terrain.
void BM_JumpSceneFrame(benchmark::State& state) {
    JumpBenchSetup setup;
    Engine engine;
    engine.RegisterScene("JumpJump", JumpScene::Build);
    engine.RegisterScene("Scene-Dev", [](Scene&) {});
    engine.LoadScene("JumpJump");
    JumpAutoPlayer* player = JumpAutoPlayer::Attach(0);
    player->output = [](const std::string&) {};
    // Play until five blocks stand, then hold the course still and measure.
    for (int i = 0; i < 20000 && BlockManager::Instance() && BlockManager::Instance()->l_box.size() < 5; ++i)
        engine.Frame(engine.headlessFrameTime);
    GameObject::Destroy(player->gameObject());
    engine.Frame(1.0f / 60);
    for (auto _ : state) engine.Frame(1.0f / 60);
    state.counters["blocks"] = BlockManager::Instance() ? double(BlockManager::Instance()->l_box.size()) : 0;
}
BENCHMARK(BM_JumpSceneFrame)->Unit(benchmark::kMicrosecond);

// The terrain's scroll step: one line of nine points recomputed and the 384 corners rebuilt.
void BM_TerrainScrollStep(benchmark::State& state) {
    Engine engine;
    Log::SetQuiet(true);
    Transform* camera = GameObject::Create("Camera")->transform();
    GameObject* go = GameObject::Create("Terrain");
    go->AddComponent<MeshRenderer>(nullptr, Material::Create(ShaderKind::VertexLit));
    auto* terrain = go->AddComponent<CalcMesh>();
    terrain->m_camTrans = camera;
    terrain->m_horizonClamp = {0, 9, -3.5f};
    terrain->heightScale = 13;
    engine.RunFrames(1);
    float x = 0;
    for (auto _ : state) {
        x += CalcMesh::width;
        camera->SetPosition({x, 0, 0});
        terrain->changeVertices();
    }
    state.counters["scrolls"] = terrain->scrolls;
}
BENCHMARK(BM_TerrainScrollStep)->Unit(benchmark::kMicrosecond);

// Game seconds of the built-in player per wall second: 600 game seconds a round, the meadow's
// scene loaded between runs as the program does.
void BM_JumpAutoplay(benchmark::State& state) {
    JumpBenchSetup setup;
    Engine engine;
    engine.RegisterScene("JumpJump", JumpScene::Build);
    engine.RegisterScene("Scene-Dev", BuildMergeScene);  // the meadow loads between runs, as in the program
    engine.LoadScene("JumpJump");
    JumpAutoPlayer* player = JumpAutoPlayer::Attach(0);
    player->output = [](const std::string&) {};
    double played = 0;
    for (auto _ : state) {
        double start = Time::timeAsDouble();
        while (Time::timeAsDouble() - start < 600) engine.Frame(engine.headlessFrameTime);
        played += Time::timeAsDouble() - start;
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(played, benchmark::Counter::kIsRate);
    state.counters["runs"] = double(player->results.size());
}
BENCHMARK(BM_JumpAutoplay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace meadow
