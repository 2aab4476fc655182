#include "scenes/GameScenes.h"

#include "app/Options.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace meadow {

void GameScenes::Register(Engine& engine, const Options&) {
    engine.RegisterScene("Scene-Empty", [](Scene&) { GameObject::Create("Empty"); });
}

bool GameScenes::Start(Engine& engine, const Options& options) {
    std::string first = options.scene.empty() ? "Scene-Empty" : options.scene;
    if (!engine.HasScene(first)) {
        Log::Error("No scene named '" + first + "'");
        return false;
    }
    engine.LoadScene(first);
    return true;
}

bool GameScenes::Done(Engine&, const Options&) { return false; }

}  // namespace meadow
