#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace meadow {
namespace {

// A scene object that asks for the next scene as soon as it wakes (a router).
class Router : public Component {
public:
    static inline std::vector<std::string>* log = nullptr;
    std::string next;
    void Awake() override {
        log->push_back("awake " + name());
        if (!next.empty()) Engine::Current()->LoadScene(next);
    }
    void Start() override { log->push_back("start " + name()); }
    void OnDestroy() override { log->push_back("destroy " + name()); }
};

TEST(ReviewEngineTest, SceneLoadAskedWhileAnotherSceneIsBuiltWaitsForTheFrameEnd) {
    std::vector<std::string> log;
    Router::log = &log;
    Engine engine;
    engine.RegisterScene("A", [](Scene&) { GameObject::Create("a")->AddComponent<Router>()->next = "B"; });
    engine.RegisterScene("B", [](Scene&) { GameObject::Create("b")->AddComponent<Router>(); });
    // The router's Awake must finish before its scene is torn down (no hook of a freed object).
    engine.LoadScene("A");
    EXPECT_EQ(engine.activeScene()->name(), "A");
    engine.RunFrames(1);
    EXPECT_EQ(engine.activeScene()->name(), "B");
    std::vector<std::string> want{"awake a", "start a", "destroy a", "awake b"};
    EXPECT_EQ(log, want);
}

class Looper : public Component {};

Routine CountFrames(int& n) {
    for (;;) {
        ++n;
        co_await NextFrame();
    }
}

TEST(ReviewEngineTest, StoppingAnEarlierRoutineSkipsNoOtherRoutineThisFrame) {
    Engine engine;
    Looper* first = GameObject::Create("first")->AddComponent<Looper>();
    Looper* second = GameObject::Create("second")->AddComponent<Looper>();
    Looper* third = GameObject::Create("third")->AddComponent<Looper>();
    int a = 0, c = 0;
    first->StartCoroutine(CountFrames(a));
    // The second routine restarts the work of the first one, a stop-and-restart pattern.
    auto restart = [](Looper* other) -> Routine {
        co_await NextFrame();
        other->StopAllCoroutines();
        co_await NextFrame();
    };
    second->StartCoroutine(restart(first));
    third->StartCoroutine(CountFrames(c));
    engine.RunFrames(3);
    EXPECT_EQ(c, 4);  // once at start, then once in each of the three frames
}

}  // namespace
}  // namespace meadow
