/*
 * Gives the engine its scenes by name and starts a run. Register has to be called before Start,
 * because Start looks its first scene up among the registered names. Start loads and checks the
 * content tables, loads the scene and then attaches the built-in player that fits it. The
 * `simulation` flag links the two: Register sets it, and the start scene's builder reads it when
 * that scene is built.
 */
#include "scenes/GameScenes.h"

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/GameActionManager.h"
#include "core/GameTables.h"
#include "merge/MergeLayout.h"
#include "core/LoadingManager.h"
#include "core/PlayerData.h"
#include "core/SaveKeeper.h"
#include "core/SoundManager.h"
#include "core/TimeManager.h"
#include "core/Unit.h"
#include "platform/device/Localization.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "scenes/CoreViews.h"
#include "services/ServicesBootstrap.h"
#include "scenes/DemoScene.h"
#include "scenes/FlipScene.h"
#include "scenes/JumpScene.h"
#include "jump/JumpAutoPlayer.h"
#include "scenes/MergeScene.h"
#include "merge/AutoPlayer.h"
#include "merge/ChallengeTrips.h"
#include "FlipJump/FlipAutoPlayer.h"
#include "scenes/SceneKit.h"

namespace meadow {
namespace {

bool simulation = false;  // --autoplay: straight to the merge world

// The start scene: every long-lived manager, the shared screens, and the router.
void BuildInitScene(Scene&) {
    // The managers come first, so that they exist before the router is added.
    CoreViews::BuildCoreManagers();
    SceneKit::CreateCamera({0, 6, -10}, {0, 0, 0});
    auto* router = GameObject::Create("GameInstance")->AddComponent<GameInstance>();
    router->sceneID = SceneEnums::SceneID::SceneDev;
    router->skipFirstLaunchRoute = simulation;
}

}  // namespace

void GameScenes::Register(Engine& engine, const StartOptions& options) {
    simulation = options.autoplay.has_value();
    // Saved data has to be loaded before any builder runs; the jump scene, for one, reads its
    // stored mode while it is being built.
    engine.AddBeforeFirstSceneHook([] { PlayerData::Load(); });
    engine.GetSystem<SaveKeeper>();
    engine.RegisterScene("Scene-Init", BuildInitScene);
    engine.RegisterScene("Demo", DemoScene::Build);
    engine.RegisterScene("Scene-Empty", [](Scene&) { SceneKit::CreateCamera({0, 6, -10}, {0, 0, 0}); });
    engine.RegisterScene("Scene-Dev", BuildMergeScene);
    // Without the option requestedMode stays as it is, and the scene uses the saved mode.
    if (options.jumpMode) JumpScene::requestedMode = *options.jumpMode;
    engine.RegisterScene("JumpJump", JumpScene::Build);
    engine.RegisterScene("FlipJump", BuildFlipScene);
}

bool GameScenes::Start(Engine& engine, const StartOptions& options) {
    // Content first: a missing or malformed table stops start-up with one line.
    std::string error;
    if (!Unit::LoadGame()) {
        Log::Error("start-up stopped: the unit suffix table did not load");
        return false;
    }
    // The second load is skipped when the first fails, so `error` holds the message of the table
    // that stopped the start.
    if (!GameTables::Load(error) || !MergeLayout::Load(error)) {
        Log::Error("start-up stopped: " + error);
        return false;
    }
    // An empty result means that every table could be read; otherwise the text names the problem
    // and goes to the log.
    if (std::string bad = Localization::FirstUnreadableTable(Localization::DataRoot()); !bad.empty()) {
        Log::Error("start-up stopped: " + bad);
        return false;
    }
    std::string first = options.scene.empty() ? "Scene-Init" : options.scene;
    // Checked before loading, so a mistyped scene name ends the start with false and one log line.
    if (!engine.HasScene(first)) {
        Log::Error("No scene named '" + first + "'");
        return false;
    }
    engine.LoadScene(first);
    // The scene is loaded first, then the player is chosen by its name. Any scene other than the
    // two jump games, the start scene included, gets the meadow's player.
    if (options.autoplay) {
        if (first == "FlipJump")
            FlipAutoPlayer::Attach(*options.autoplay);
        else if (first == "JumpJump")
            JumpAutoPlayer::Attach(*options.autoplay);
        else {
            AutoPlayer::Attach(*options.autoplay);
            // Now and then the meadow's player takes the jump challenge; its own player plays the run.
            ChallengeTrips::playVisit = [] { JumpAutoPlayer::AttachVisit(); };
        }
    }
    return true;
}

bool GameScenes::Done(Engine&, const StartOptions&) { return false; }

}  // namespace meadow
