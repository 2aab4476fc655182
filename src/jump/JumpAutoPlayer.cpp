/*
 * Plays the jump challenge by itself, pressing through injected pointer input and answering
 * dialogs through their buttons or managers. A frame hook calls Think, which checks the time
 * limit, handles scene changes, then either answers the open dialog or works the press. Delays are
 * kept as due times, with -1 for none, and PlanFrame shortens the coming frame to meet the nearest
 * one. Each run is opened when its scene is first seen and closed once by EndRun, which stores and
 * prints the result.
 */
#include "jump/JumpAutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/ApplicationManager.h"
#include "core/PlayerData.h"
#include "jump/BeginStartManager.h"
#include "jump/BlockManager.h"
#include "jump/ChatManager.h"
#include "jump/CreateFruit.h"
#include "jump/CubeLogic.h"
#include "jump/FailedManager.h"
#include "jump/FreezeJump.h"
#include "jump/FruitBuffManager.h"
#include "jump/Jump.h"
#include "jump/JumpHooks.h"
#include "jump/JumpScore.h"
#include "jump/RelifeManager.h"
#include "jump/ScoreManager.h"
#include "jump/VictoryManager.h"
#include "platform/device/AdKit.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "services/VoboAdManager.h"

namespace meadow {

// Passes the engine's frame start on to Think. It holds a plain pointer to the player, so it must
// leave the engine before the player is destroyed.
class JumpAutoPlayer::FrameHook : public EngineSystem {
public:
    explicit FrameHook(JumpAutoPlayer* p) : player(p) {}
    int order() const override { return -1000; }
    void OnFrameStart() override {
        if (player) player->Think();
    }
    JumpAutoPlayer* player;
};

JumpAutoPlayer* JumpAutoPlayer::Attach(double seconds) {
    GameObject* go = GameObject::Create("JumpAutoPlayer");
    // The player has to outlive scene loads, as it goes back and forth between the meadow and the
    // challenge.
    GameObject::DontDestroyOnLoad(go);
    auto* player = go->AddComponent<JumpAutoPlayer>();
    player->seconds = seconds;
    return player;
}

// The engine holds a raw pointer to the hook, which dies with this object. The engine itself may
// already be gone at shutdown.
JumpAutoPlayer::~JumpAutoPlayer() {
    if (_hook)
        if (Engine* e = Engine::Current()) e->RemoveSystem(_hook.get());
}

JumpAutoPlayer* JumpAutoPlayer::AttachVisit() {
    GameObject* go = GameObject::Create("JumpVisitPlayer");
    GameObject::DontDestroyOnLoad(go);
    // Woken only once it knows it is a visit.
    go->SetActive(false);
    auto* player = go->AddComponent<JumpAutoPlayer>();
    player->visit = true;
    // Set while the object is inactive, so Awake finds an output and does not install the one that
    // prints to the console.
    player->output = [](const std::string& line) { Log::Info("[JumpAutoPlayer] " + line); };
    go->SetActive(true);
    return player;
}

void JumpAutoPlayer::Awake() {
    if (!output)
        output = [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            // Flushed after each line, so finished runs are readable while later ones are still
            // being played.
            std::fflush(stdout);
        };
    _rng.Seed(JumpRandom::SeedFromGame());
    _hook = std::make_unique<FrameHook>(this);
    // Videos are watched at once and may follow each other (no real-time cool-down).
    if (AdKit* kit = AdKit::Get(); kit && !visit) kit->houseVideo().cooldownSeconds = 0;
}

void JumpAutoPlayer::OnEnable() {
    if (Engine* e = Engine::Current()) {
        // Remembered once, before the line below overwrites it; enabling again must not store the
        // player's own frame time as the meadow's.
        if (visit && _meadowFrame <= 0) _meadowFrame = e->headlessFrameTime;
        e->AddSystem(_hook.get());
        e->headlessFrameTime = idleFrame;
    }
}

void JumpAutoPlayer::OnDisable() {
    if (Engine* e = Engine::Current()) e->RemoveSystem(_hook.get());
}

float JumpAutoPlayer::PressForDistance(float distance) {
    float d = std::clamp(distance * 0.5f - 1.0f, 0.0f, 2.5f);
    return std::sqrt(d / 2.2f);
}

std::string JumpAutoPlayer::Line(const RunResult& r) {
    char line[200];
    std::snprintf(line, sizeof line, "run=%d mode=%s stage=%d blocks=%d score=%d rank=%d result=%s revive=%d", r.run,
                  r.limited ? "limited" : "infinite", r.stage, r.blocks, r.score, r.rank, r.win ? "win" : "fall",
                  r.revive ? 1 : 0);
    return line;
}

void JumpAutoPlayer::EndRun(bool win) {
    // Makes a second call for the same run harmless.
    if (!_runOpen) return;
    _runOpen = false;
    BlockManager* blocks = BlockManager::Instance();
    Jump* jump = blocks ? blocks->PlayerJump() : nullptr;
    RunResult r;
    r.run = ++_runs;
    r.limited = !blocks || blocks->mode == InstanceMode::Limited;
    // The stage noted at the start, since the current level may have moved on by the time the run
    // ends.
    r.stage = _stageAtStart;
    r.blocks = blocks ? blocks->arrivals : 0;
    r.score = jump && jump->jumpScore ? jump->jumpScore->score : 0;
    r.rank = ScoreManager::Instance() ? ScoreManager::Instance()->PlayerRank() : 1;
    r.win = win;
    r.revive = _revived;
    results.push_back(r);
    output(Line(r));
}

// Uses the short step while something moves and the long one otherwise, cut to the next due time.
// With a step of 0.02 at time 10, a release due at 10.012 makes the frame 0.012 long, so the press
// is not stretched. Due times already past, or -1, are ignored.
void JumpAutoPlayer::PlanFrame(double now) {
    Engine* e = Engine::Current();
    if (!e) return;
    BlockManager* blocks = BlockManager::Instance();
    Jump* jump = blocks ? blocks->PlayerJump() : nullptr;
    bool busy = _pressing || (jump && (jump->inJump || jump->IsHopping()));
    double dt = busy ? activeFrame : idleFrame;
    for (double due : {_pressAt, _releaseAt, _answerAt})
        if (due > now + 1e-9) dt = std::min(dt, due - now);
    if (seconds > 0) dt = std::min(dt, std::max(1e-3, seconds - now));
    // At least a millisecond, so that time keeps moving.
    e->headlessFrameTime = float(std::max(1e-3, dt));
}

void JumpAutoPlayer::Think() {
    if (_finished) return;
    double now = Time::timeAsDouble();
    Engine* e = Engine::Current();
    if (seconds > 0 && now + 1e-6 >= seconds) {
        _finished = true;
        // Lets go of a held press so the pointer is not left down after the player stops.
        if (_pressing) Input::InjectPointerUp(Input::mousePosition());
        if (e) e->RequestQuit();
        return;
    }
    Scene* scene = e ? e->activeScene() : nullptr;
    if (!scene) return;
    if (visit && scene->name() == "Scene-Dev") {
        // On the way out nothing is pressed; back from the run the visit is over.
        if (_sawRun) {
            _finished = true;
            if (_pressing) Input::InjectPointerUp(Input::mousePosition());
            // A visit gives the meadow its own frame time back before the player removes itself.
            e->headlessFrameTime = _meadowFrame;
            GameObject::Destroy(gameObject());
        }
        return;
    }
    // Back in the meadow after a run: the next run starts once it has loaded.
    if (scene->name() == "Scene-Dev") {
        if (scene != _scene) {
            _scene = scene;
            _nextRunAt = now + 0.5;
        }
        if (now >= _nextRunAt) {
            // Pushed far ahead so that the load is not asked for again while the scene is
            // changing.
            _nextRunAt = now + 1e9;
            e->LoadScene("JumpJump");
        }
        PlanFrame(now);
        return;
    }
    BlockManager* blocks = BlockManager::Instance();
    if (!blocks) {
        PlanFrame(now);
        return;
    }
    // A new scene pointer marks a new run, so the per-run flags and due times left from the last
    // one are cleared.
    if (scene != _scene) {
        _scene = scene;
        _sawRun = true;
        _runOpen = true;
        _runEnded = false;
        _revived = false;
        _reviveDecided = false;
        _pressing = false;
        _pressAt = _releaseAt = -1;
        _stageAtStart = std::max(1, PlayerData::curLevel);
    }
    ApplicationManager* app = ApplicationManager::Instance();
    RelifeManager* relife = RelifeManager::Instance();
    VictoryManager* victory = VictoryManager::Instance();
    FailedManager* failed = FailedManager::Instance();
    BeginStartManager* start = BeginStartManager::Instance();
    FruitBuffManager* buff = FruitBuffManager::Instance();

    ChatManager* chat = ChatManager::Instance();
    bool chatting = chat && chat->IsShown();

    // A dialog, or a chat line once it has typed itself out, is read before it is answered.
    bool dialog = (chatting && !chat->IsBusy()) || (victory && victory->IsEnable()) || (failed && failed->IsEnable()) ||
                  (relife && relife->isEnable) || (start && start->IsEnable()) || (buff && buff->IsEnable());
    // The delay is drawn once when a dialog appears and kept until it is answered or closes;
    // drawing it on each frame would keep moving the answer away.
    if (!dialog) _answerAt = -1;
    else if (_answerAt < 0) _answerAt = now + _rng.Range(0.6f, 1.4f);
    bool answer = dialog && now + 1e-9 >= _answerAt;
    // Cleared once the offer is closed, so the next one gets its own decision.
    if (!(buff && buff->IsEnable())) _buffDecided = false;
    // One branch runs per frame, in order of priority, so no jump is pressed while a chat line or
    // dialog is up.
    if (chatting) {
        if (answer && chat->IsContinueShown()) {
            // The next chat line then gets a reading time of its own.
            _answerAt = -1;
            if (Button* next = chat->btn_continue.Get()) next->Click();
        }
    } else if (start && start->IsEnable()) {
        // The start panel: read, then its start button.
        if (answer)
            if (Button* b = start->_UiStartManager.primary.Get()) b->Click();
    } else if (buff && buff->IsEnable()) {
        // The fruit's offer: the video on a seeded draw when one is ready, else "No, thanks".
        if (!_buffDecided && answer) {
            _buffDecided = true;
            VoboAdManager* ads = VoboAdManager::Instance();
            // The draw comes first in the test, so it uses up one random number whether or not a
            // video is ready.
            bool watch = _rng.Value() < fruitVideoRate && ads && ads->IsRewardedAdReady();
            if (Button* b = (watch ? buff->uiManager.primary : buff->uiManager.secondary).Get()) b->Click();
            if (watch) ++fruitVideos;
        }
    } else if (victory && victory->IsEnable()) {
        if (!_runEnded && answer) {
            _runEnded = true;
            // Recorded before the reward is taken, while the run's score and rank can still be
            // read.
            EndRun(true);
            victory->VictoryReward();
        }
    } else if (failed && failed->IsEnable()) {
        if (!_runEnded && answer) {
            _runEnded = true;
            EndRun(false);
            failed->BackMain(failed->scale);
        }
    } else if (relife && relife->isEnable) {
        // A fall can come with the pointer still down; it is released so that no press carries
        // over into a revive.
        if (_pressing) {
            Input::InjectPointerUp(Input::mousePosition());
            _pressing = false;
        }
        _pressAt = _releaseAt = -1;
        if (!_reviveDecided && answer) {
            // Reset with a new run alone, so a second fall in the same run gets no further
            // decision. When the draw fails or no video is ready, the dialog is left untouched.
            _reviveDecided = true;
            if (_rng.Value() < reviveRate) {
                VoboAdManager* ads = VoboAdManager::Instance();
                if (ads && ads->IsRewardedAdReady()) {
                    _revived = true;
                    relife->RelifeAction();
                }
            }
        }
    } else if (Jump* jump = blocks->PlayerJump()) {
        // The same conditions under which Jump::Update accepts input; a press injected outside
        // them would be lost.
        bool inputOpen = !(app && app->IsJump) && !JumpHooks::StartOverlayOpen() && !blocks->isBegin && !jump->fallen;
        GameObject* next = blocks->nextBlock.Get();
        auto* logic = next ? next->GetComponent<CubeLogic>() : nullptr;
        // The next block must have settled, or its centre could still move after the aim is taken.
        bool ready = inputOpen && !jump->inJump && !jump->IsHopping() && logic && logic->settled;
        Camera* cam = Camera::main();
        Vector2 finger = cam ? Vector2{cam->pixelWidth() * 0.5f, cam->pixelHeight() * 0.62f} : Vector2{360, 800};
        if (_pressing) {
            // Also lets go early when input closes in the middle of a press.
            if (now + 1e-9 >= _releaseAt || !inputOpen) {
                Input::InjectPointerUp(finger);
                _pressing = false;
                _releaseAt = -1;
            }
        } else if (ready) {
            // The first ready frame sets a short pause; the aim is taken when the pause ends, from
            // the positions of that moment.
            if (_pressAt < 0) {
                _pressAt = now + _rng.Range(0.25f, 0.6f);
            } else if (now + 1e-9 >= _pressAt) {
                Vector3 from = jump->GetAdjustPos();
                Vector3 to = logic->CenterPosition();
                Vector3 d = to - from;
                d.y = 0;
                float distance = d.Magnitude();
                // A fruit on that block close to the line of the hop: it aims for the fruit instead.
                CreateFruit* fruit = CreateFruit::Instance();
                if (fruit && fruit->WaitingFruit() && distance > 1e-3f) {
                    Vector3 dir = d * (1.0f / distance);
                    Vector3 rel = fruit->restPosition - from;
                    rel.y = 0;
                    // Splits the way to the fruit into a part along the hop and a part across it.
                    // For a hop along z and a fruit at (0.2, 0, 4) from the feet, along is 4 and
                    // side is 0.2. The hop can change its length but not its direction, so a fruit
                    // too far to the side is not aimed for.
                    float along = Vector3::Dot(rel, dir);
                    Vector3 side = rel - dir * along;
                    Vector3 off = fruit->restPosition - to;
                    off.y = 0;
                    if (side.Magnitude() < fruitReach && off.Magnitude() < 1.5f) {
                        distance = along;
                        ++fruitAims;
                    }
                }
                float ideal = PressForDistance(distance);
                // The first error grows with the press, the second is a fixed spread in seconds,
                // so short presses are hit harder by the jitter.
                float press = ideal * (1.0f + relativeError * _rng.Gaussian()) + motorJitter * _rng.Gaussian();
                // Noise can push the value to zero or below; the floor keeps it a real press.
                press = std::max(0.03f, press);
                Input::InjectPointerMove(finger);
                Input::InjectPointerDown(finger);
                _pressing = true;
                _pressAt = -1;
                _releaseAt = now + double(press);
            }
        } else {
            // Drops a pending pause when the jumper is no longer ready, so a new one is drawn next
            // time.
            _pressAt = -1;
        }
    }
    // Comes last so that due times set in this frame already shape the next one.
    PlanFrame(now);
}

}  // namespace meadow
