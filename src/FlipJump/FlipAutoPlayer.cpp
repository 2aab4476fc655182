/*
 * Plays levels unattended by injecting pointer taps, driven by a frame hook that calls Think.
 * Think checks which scene is active, starts an attempt once the flip scene's singletons exist,
 * and hands over to Play, which deals with menu, revive dialog, end screen, flight and ground in
 * that order. On the ground Replan turns a solver plan into a kick time and delays, and Play taps
 * when a time has come. The OnKicked observer sets the air kick's time, since that counts from the
 * actual kick. Negative times and delays mean that nothing is scheduled.
 */
#include "FlipJump/FlipAutoPlayer.h"

#include <cmath>
#include <cstdio>

#include "FlipJump/BottleControl.h"
#include "FlipJump/FlipScreens.h"
#include "FlipJump/GamePlayControl.h"
#include "FlipJump/RoomDef.h"
#include "FlipJump/RoomProps.h"
#include "FlipJump/WorldControl.h"
#include "core/ApplicationManager.h"
#include "core/GameConfig.h"
#include "core/LoadingManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Screen.h"

namespace meadow {

// Ties Think to the engine's frame start. It holds a plain pointer back to the player that owns
// it, so it must leave the engine before the player goes.
class FlipAutoPlayer::FrameHook : public EngineSystem {
public:
    explicit FrameHook(FlipAutoPlayer* p) : player(p) {}
    int order() const override { return -1000; }
    void OnFrameStart() override {
        if (player) player->Think();
    }
    FlipAutoPlayer* player;
};

FlipAutoPlayer* FlipAutoPlayer::Attach(double seconds) {
    GameObject* go = GameObject::Create("FlipAutoPlayer");
    GameObject::DontDestroyOnLoad(go);
    auto* p = go->AddComponent<FlipAutoPlayer>();
    p->seconds = seconds;
    return p;
}

FlipAutoPlayer::~FlipAutoPlayer() {
    // The engine was given a raw pointer, so the hook is taken out before _hook frees it.
    if (_hook)
        if (Engine* e = Engine::Current()) e->RemoveSystem(_hook.get());
}

void FlipAutoPlayer::Awake() {
    if (!output)
        output = [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        };
    _hook = std::make_unique<FrameHook>(this);
}

void FlipAutoPlayer::OnEnable() {
    if (Engine* e = Engine::Current()) e->AddSystem(_hook.get());
}

void FlipAutoPlayer::OnDisable() {
    if (Engine* e = Engine::Current()) e->RemoveSystem(_hook.get());
}

float FlipAutoPlayer::Noise() {
    // A sum of three uniform draws: roughly normal, seeded.
    float s = Random::Range(-1.0f, 1.0f) + Random::Range(-1.0f, 1.0f) + Random::Range(-1.0f, 1.0f);
    // Each draw has variance 1/3, so the sum has variance 1 and the result's standard deviation is
    // tapError; at 0.02 the error stays within 0.06 s.
    return s * tapError;
}

void FlipAutoPlayer::Tap() {
    Vector2 at{Screen::width() * 0.5f, Screen::height() * 0.45f};
    Input::InjectPointerDown(at);
    // Think counts this down before Play runs, so the pointer goes up on the second frame after
    // the press, and Play makes no new tap before that.
    _pointerHeld = 2;
    ++_taps;
}

void FlipAutoPlayer::Think() {
    if (_finished) return;
    double now = Time::timeAsDouble();
    if (_pointerHeld > 0 && --_pointerHeld == 0) Input::InjectPointerUp(Input::mousePosition());
    if (seconds > 0 && now + 1e-6 >= seconds) {
        _finished = true;
        if (Engine* e = Engine::Current()) e->RequestQuit();
        return;
    }
    Engine* engine = Engine::Current();
    Scene* scene = engine ? engine->activeScene() : nullptr;
    bool flip = scene && scene->name() == SceneEnums::GetSceneString(SceneEnums::SceneID::FlipJump);
    if (!flip) {
        if (_inScene) {
            _inScene = false;
            _leaving = false;
            _stateSince = now;
        }
        // Back in the meadow (or at the start): on to the next attempt.
        if (!_leaving && scene && scene->name() == SceneEnums::GetSceneString(SceneEnums::SceneID::SceneDev) &&
            now - _stateSince > 1.0) {
            // Keeps the load from being requested again on every frame until the scene changes.
            _leaving = true;
            LoadingManagerExtension::ExecuteLoading(this, SceneEnums::SceneID::FlipJump);
        }
        return;
    }
    if (!_inScene) {
        // StartAttempt dereferences both singletons, so an active scene without them has to wait.
        if (!BottleControl::Instance() || !WorldControl::Instance()) return;
        _inScene = true;
        _leaving = false;
        StartAttempt();
        _sceneStart = now;
    }
    Play(now);
}

void FlipAutoPlayer::StartAttempt() {
    _reported = false;
    _taps = 0;
    _revived = 0;
    _groundedSince = -1;
    _kickAt = _airKickAt = _lastKick = -1;
    _stateSince = Time::timeAsDouble();
    WorldControl* world = WorldControl::Instance();
    _level = world->currentLevel;
    _roomCount = std::max(0, int(world->Rooms.size()) - 2);
    _solver = std::make_unique<FlipSolver>(FlipLevelLayout::FromWorld(*world).Geometry());
    BottleControl* bottle = BottleControl::Instance();
    Ref<FlipAutoPlayer> self(this);
    _kickSubscription = bottle->OnKicked.Subscribe([self](int) {
        FlipAutoPlayer* p = self.Get();
        if (!p) return;
        // A toaster's relaunch (a kick nobody tapped for) brings its own air kick.
        double now = Time::timeAsDouble();
        if (p->_tapped) {
            p->_tapped = false;
            if (p->_airDelay >= 0) p->_airKickAt = now + p->_airDelay;
        } else {
            p->_airKickAt = p->_toasterDelay >= 0 ? now + p->_toasterDelay : -1;
            p->_toasterDelay = -1;
        }
    });
}

bool FlipAutoPlayer::Replan(double now) {
    BottleControl* bottle = BottleControl::Instance();
    if (!bottle || !_solver) return false;
    FlipSolver::State s = _solver->StartState();
    Vector3 p = bottle->transform()->position();
    s.x = p.x;
    // This is the height compared with the shelf tops below, 0.5 under the transform's position.
    s.y = p.y - 0.5f;
    s.tilt = bottle->NormBodyAngle();
    s.time = float(now - _sceneStart);
    // The boards already on their way.
    size_t i = 0;
    if (WorldControl* world = WorldControl::Instance())
        for (RoomDef* r : world->Rooms) {
            std::vector<SkateboardMover*> boards;
            if (r) r->gameObject()->GetComponentsInChildren<SkateboardMover>(boards, true);
            for (SkateboardMover* b : boards) {
                // Boards are matched to boardStart by their order, so standing ones are counted
                // too and marked -1. Start times are relative to _sceneStart, like s.time: a board
                // started at 12.5 in a scene begun at 10 gives 2.5.
                if (i < s.boardStart.size()) s.boardStart[i] = b->moving ? float(b->startTime - _sceneStart) : -1.0f;
                ++i;
            }
        }
    // Standing on a moving shelf?
    const auto& movers = _solver->geometry().movers;
    for (size_t m = 0; m < movers.size(); ++m)
        if (p.x > movers[m].x0 && p.x < movers[m].x1 &&
            std::fabs(_solver->MoverTop(movers[m], s.time) - s.y) < 0.2f)
            s.onMover = int(m);
    FlipSolver::Plan plan = _solver->Solve(s, 4000);
    FlipAction a;
    // Without a plan the bottle is thrown anyway, with an air kick about half the time, so an
    // unsolved spot cannot stall the attempt.
    if (plan.solved && !plan.steps.empty()) a = plan.steps.front().action;
    else a = {0.5f, Random::Range(0.0f, 1.0f) < 0.5f ? -1.0f : Random::Range(0.1f, 0.6f)};
    // The 0.12 s Play spent on settling comes off the wait, with a floor of 0.1 s: a wait of 0.5
    // without noise kicks 0.38 s from now.
    _kickAt = now + std::max(0.1f, a.wait - 0.12f + Noise() * 2);
    _airDelay = a.airKick >= 0 ? std::max(0.05f, a.airKick + Noise()) : -1;
    _toasterDelay = a.toasterKick >= 0 ? std::max(0.05f, a.toasterKick + Noise()) : -1;
    // The OnKicked handler fills this in from _airDelay once the kick happens.
    _airKickAt = -1;
    return plan.solved;
}

void FlipAutoPlayer::Play(double now) {
    FlipUI* ui = FlipUI::Instance();
    BottleControl* bottle = BottleControl::Instance();
    GamePlayControl* play = GamePlayControl::Instance();
    if (!ui || !bottle || !play) return;
    if (ui->menu && ui->menu->activeInHierarchy()) {
        if (now - _stateSince > 0.6) {
            if (Menu* menu = ui->menu->GetComponent<Menu>()) menu->MenuButtonClicked();
            _stateSince = now;
        }
        return;
    }
    FlipRelifeDialog* dialog = FlipRelifeDialog::Instance();
    if (dialog && dialog->isEnable) {
        if (now - _stateSince > 1.0) {
            dialog->RelfeFlipJump();
            _revived = 1;
            _stateSince = now;
            _groundedSince = -1;
        }
        return;
    }
    if (play->attempt() == GamePlayControl::Attempt::Won || play->attempt() == GamePlayControl::Attempt::Failed) {
        // The result is reported once; the end screen then stays for 1.2 s before it is left.
        if (!_reported) {
            _reported = true;
            _stateSince = now;
            EndAttempt(play->attempt() == GamePlayControl::Attempt::Won, now);
        }
        if (now - _stateSince > 1.2 && !_leaving) {
            _leaving = true;
            if (ui->levelComplete && ui->levelComplete->activeInHierarchy()) {
                if (auto* c = ui->levelComplete->GetComponent<LevelComplete>()) c->loadNextScene();
            } else if (ui->levelFail && ui->levelFail->activeInHierarchy()) {
                if (auto* f = ui->levelFail->GetComponent<LevelFail>()) f->SameScene();
            }
            _stateSince = now;
        }
        return;
    }
    if (play->attempt() != GamePlayControl::Attempt::Playing) return;
    ApplicationManager* app = ApplicationManager::Instance();
    if (app && app->IsJump) return;
    if (_pointerHeld > 0) return;
    if (bottle->IsInAir()) {
        _groundedSince = -1;
        if (_airKickAt >= 0 && now >= _airKickAt && bottle->count == 0) {
            // Clearing _airDelay too keeps the OnKicked call for this air kick from scheduling
            // another one.
            _airKickAt = -1;
            _airDelay = -1;
            _tapped = true;
            Tap();
        }
        return;
    }
    // On the ground: let it settle, then ask the way on. A moving shelf may
    // carry it up and down meanwhile; only sliding and tipping count.
    Rigidbody* body = bottle->body;
    bool still = !body || (std::fabs(body->velocity().x) < 0.2f && body->angularVelocity().Magnitude() < 0.5f);
    // Before a throw is planned, sliding or tipping restarts the settling time; afterwards it no
    // longer cancels the plan.
    if (!still && !_planned) {
        _groundedSince = -1;
        return;
    }
    // The first accepted frame after a landing or a tap drops the old plan and starts a new
    // settling period.
    if (_groundedSince < 0) {
        _groundedSince = now;
        _planned = false;
        return;
    }
    // Settled for a moment: where it stands now is where the next throw starts.
    if (!_planned) {
        if (now - _groundedSince < 0.12) return;
        _planned = true;
        Replan(now);
        return;
    }
    if (_kickAt >= 0 && now >= _kickAt) {
        _kickAt = -1;
        _lastKick = now;
        // Set before the tap, so the OnKicked handler can tell this kick from a toaster's
        // relaunch.
        _tapped = true;
        // If the tap leaves the bottle on the ground, this makes the next pass settle and plan
        // afresh.
        _groundedSince = -1;
        Tap();
    }
}

void FlipAutoPlayer::EndAttempt(bool complete, double now) {
    ++attempts;
    (complete ? completed : failed) += 1;
    // StartAttempt subscribes anew for each attempt, so this attempt's handler is removed here.
    if (BottleControl* bottle = BottleControl::Instance()) bottle->OnKicked.Unsubscribe(_kickSubscription);
    char line[160];
    std::snprintf(line, sizeof line, "level=%d rooms=%d result=%s revive=%d taps=%d seconds=%.1f", _level + 1, _roomCount,
                  complete ? "complete" : "fail", _revived, _taps, now - _sceneStart);
    output(line);
}

}  // namespace meadow
