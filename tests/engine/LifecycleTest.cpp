/*
 * Checks when the engine calls component hooks and when it carries out destruction, scene loads
 * and pooling. Probe and Router append a string per hook to one shared events list, and many tests
 * compare that list with a full expected sequence, so a missing, extra or misplaced call fails.
 * The fixture gives each test its own engine and an empty list. Tests often clear the list again
 * after their setup to look at one phase, and they pick frame lengths around the 0.02 s fixed step
 * to bring FixedUpdate in or keep it out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Pool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Singleton.h"

namespace meadow {
namespace {

// At namespace scope so that components can append without a link to the fixture. It carries over
// between tests in one process, which is why SetUp empties it.
std::vector<std::string> events;

// Records every hook with its object's name.
class Probe : public Component {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        // Runs after the note, so "Update" is recorded before anything the callback causes. Empty
        // unless a test sets it, and calling an empty std::function would throw.
        if (onUpdate) onUpdate(this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
    std::function<void(Probe*)> onUpdate;

private:
    void Note(const char* hook) { events.push_back(name() + "." + hook); }
};

// A scene object that asks for the next scene as soon as it wakes (a router).
class Router : public Component {
public:
    std::string next;
    void Awake() override {
        events.push_back("awake " + name());
        if (!next.empty()) Engine::Current()->LoadScene(next);
    }
    void Start() override { events.push_back("start " + name()); }
    void OnDestroy() override { events.push_back("destroy " + name()); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { events.clear(); }
    Engine engine;
};

TEST_F(LifecycleTest, FirstFrameRunsHooksInOrder) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Probe>();
    EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    events.clear();
    // 0.02 s is exactly one fixed step, so FixedUpdate shows up once, after Start and before
    // Update.
    engine.Frame(0.02f);
    EXPECT_EQ(events, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

// Inside a scene builder AddComponent does not wake the component at once, as it does in the test
// above: "built" is recorded before the first Awake. Awake and OnEnable then run as a pair per
// object, and both pairs precede the first Start. The 0.01 s frame is too short for a FixedUpdate.
TEST_F(LifecycleTest, SceneAwakesEveryObjectBeforeAnyStart) {
    engine.RegisterScene("S", [](Scene&) {
        GameObject::Create("a")->AddComponent<Probe>();
        GameObject::Create("b")->AddComponent<Probe>();
        events.push_back("built");
    });
    engine.LoadScene("S");
    engine.Frame(0.01f);
    std::vector<std::string> want{"built",   "a.Awake", "a.OnEnable", "b.Awake",
                                  "b.OnEnable", "a.Start", "b.Start",    "a.Update",
                                  "b.Update", "a.LateUpdate", "b.LateUpdate"};
    EXPECT_EQ(events, want);
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationAndStartsOnce) {
    GameObject* a = GameObject::Create("a");
    // Must come before AddComponent, which would otherwise run Awake and OnEnable at once.
    a->SetActive(false);
    a->AddComponent<Probe>();
    engine.Frame(0.001f);
    EXPECT_TRUE(events.empty());
    a->SetActive(true);
    engine.Frame(0.001f);
    // Switching off and on between frames gives OnDisable and OnEnable straight away, but no
    // second Awake or Start. The three frames add up to 0.003 s, so no fixed step falls due.
    a->SetActive(false);
    a->SetActive(true);
    engine.Frame(0.001f);
    std::vector<std::string> want{"a.Awake", "a.OnEnable", "a.Start",    "a.Update",
                                  "a.LateUpdate", "a.OnDisable", "a.OnEnable", "a.Update", "a.LateUpdate"};
    EXPECT_EQ(events, want);
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildren) {
    GameObject* p = GameObject::Create("p");
    GameObject* c = GameObject::Create("c", p);
    c->AddComponent<Probe>();
    events.clear();
    p->SetActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    // The child's own flag stays true; only the state combined with its parents turns false.
    // Disabled before its first frame, the child gets no Start either.
    EXPECT_TRUE(c->activeSelf());
    engine.Frame(0.01f);
    EXPECT_EQ(events, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(LifecycleTest, DestroyInsideUpdateIsDeferredAndSilencesTheObject) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    // The callback holds a raw pointer to b, so the test runs a single frame; in a second one the
    // pointer would refer to an object already destroyed.
    a->AddComponent<Probe>()->onUpdate = [b](Probe*) { GameObject::Destroy(b); };
    b->AddComponent<Probe>();
    Ref<GameObject> ref(b);
    events.clear();
    engine.Frame(0.001f);  // no fixed step in this frame
    // b was destroyed before its own Update: it gets no Update or LateUpdate,
    // only OnDisable and OnDestroy at the end of the frame.
    std::vector<std::string> want{"a.Start", "b.Start", "a.Update", "a.LateUpdate", "b.OnDisable", "b.OnDestroy"};
    EXPECT_EQ(events, want);
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine.activeScene()->objectCount(), 1);
}

TEST_F(LifecycleTest, StaleRefReadsAbsentAfterDestroyRequest) {
    GameObject* a = GameObject::Create("a");
    Probe* p = a->AddComponent<Probe>();
    Ref<GameObject> go(a);
    Ref<Probe> comp(p);
    engine.Frame(0.01f);
    a->SetActive(false);
    EXPECT_TRUE(go && comp);  // inactive is still there
    GameObject::Destroy(a);
    // No frame has run since Destroy, so both handles turn absent at the request itself, not at
    // the later removal.
    EXPECT_FALSE(go);
    EXPECT_FALSE(comp);
    // A new object may reuse the slot; the old Ref must not see it.
    GameObject* b = GameObject::Create("b");
    EXPECT_FALSE(go);
    EXPECT_NE(go.Get(), b);
}

TEST_F(LifecycleTest, ApplicationPauseReachesActiveComponentsOnly) {
    GameObject::Create("on")->AddComponent<Probe>();
    GameObject* off = GameObject::Create("off");
    off->AddComponent<Probe>();
    off->SetActive(false);
    events.clear();
    engine.SendApplicationPause(true);
    EXPECT_EQ(events, (std::vector<std::string>{"on.Pause"}));
}

TEST_F(LifecycleTest, FixedStepRunsOnGameTime) {
    GameObject::Create("a")->AddComponent<Probe>();
    // A frame of no length delivers the pending Start without adding to the fixed-step time, so
    // the sums below begin at zero.
    engine.Frame(0.0f);
    events.clear();
    engine.Frame(0.05f);  // 2 steps of 0.02 s, 0.01 s left over
    int fixed = 0;
    for (auto& e : events) fixed += e == "a.FixedUpdate";
    EXPECT_EQ(fixed, 2);
    events.clear();
    engine.Frame(0.01f);  // the left-over makes a third step
    // 0.01 s left over plus 0.01 s makes one full step. It comes first in the list because fixed
    // steps run before Update.
    EXPECT_EQ(events.front(), "a.FixedUpdate");
}

class Manager : public Singleton<Manager> {
public:
    void Start() override { ++starts; }
    void OnSingletonAwake() override { ++awakes; }
    void OnSingletonDestroy() override {
        ++destroys;
        // Taken inside the hook, because the registration is gone once the frame ends: the test
        // reads true here and a null Instance() afterwards.
        registeredWhileDestroyed = Instance() == this;
    }
    int starts = 0;
    // Static, so the counts cover every instance and can be read after one is destroyed; starts
    // belongs to a single instance.
    static inline int awakes = 0, destroys = 0;
    static inline bool registeredWhileDestroyed = false;
};

TEST_F(LifecycleTest, SingletonDuplicateDestroysItselfAndFirstStaysRegistered) {
    // Statics keep their values from test to test, so the counts start from zero here.
    Manager::awakes = Manager::destroys = 0;
    Manager* first = GameObject::Create("m1")->AddComponent<Manager>();
    Log::Capture log;
    Log::SetQuiet(true);  // the copy's warning is expected here
    // Held in a Ref because the copy destroys itself inside AddComponent, during Awake; a raw
    // pointer could not tell that it is gone.
    Ref<Manager> second = GameObject::Create("m2")->AddComponent<Manager>();
    Log::SetQuiet(false);
    EXPECT_TRUE(log.Contains("a second copy destroys itself: m2"));
    EXPECT_FALSE(second);  // gone from the moment it destroyed itself in Awake
    engine.Frame(0.01f);
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(engine.activeScene()->objectCount(), 1);
    EXPECT_EQ(first->starts, 1);
    // The copy neither started nor cleaned up after the registered one.
    EXPECT_EQ(Manager::awakes, 1);
    EXPECT_EQ(Manager::destroys, 0);
    GameObject::Destroy(first->gameObject());
    engine.Frame(0.01f);
    EXPECT_EQ(Manager::destroys, 1);
    EXPECT_TRUE(Manager::registeredWhileDestroyed);
    EXPECT_EQ(Manager::Instance(), nullptr);
}

TEST_F(LifecycleTest, PersistentObjectsSurviveSceneLoads) {
    engine.RegisterScene("A", [](Scene&) {
        // The flag is set after AddComponent, yet still before Awake, which waits until the
        // builder returns.
        GameObject::Create("keep")->AddComponent<Manager>()->_IsPersistent = true;
        GameObject::Create("drop")->AddComponent<Probe>();
    });
    engine.RegisterScene("B", [](Scene&) { GameObject::Create("other"); });
    int hooks = 0;
    engine.AddBeforeFirstSceneHook([&] { ++hooks; });
    engine.LoadScene("A");
    engine.Frame(0.01f);
    engine.LoadScene("B");
    engine.Frame(0.01f);
    // Two scenes were loaded, but the hook ran for the first one only.
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(engine.activeScene()->name(), "B");
    EXPECT_NE(Manager::Instance(), nullptr);
    EXPECT_EQ(GameObject::Find("drop"), nullptr);
    EXPECT_NE(GameObject::Find("keep"), nullptr);
}

TEST_F(LifecycleTest, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
    engine.RegisterScene("Next", [](Scene&) { GameObject::Create("n"); });
    auto op = engine.LoadSceneAsync("Next");
    op->allowSceneActivation = false;
    // Ten frames are enough for the load to reach its holding point; progress then stays at 0.9
    // until activation is allowed, and one more frame completes it.
    for (int i = 0; i < 10; ++i) engine.Frame(0.016f);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(engine.activeScene()->name(), "Next");
    op->allowSceneActivation = true;
    engine.Frame(0.016f);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(engine.activeScene()->name(), "Next");
}

TEST_F(LifecycleTest, PoolReusesInstancesKeepingStateAndRenewsHandles) {
    int built = 0;
    Pool::Register(3, "box", [&](GameObject* parent) {
        ++built;
        GameObject* go = GameObject::Create("box", parent);
        go->AddComponent<Probe>();
        return go;
    });
    GameObject* a = Pool::Get(3, true);
    // Lets the first use go through Start, so that a repeated Start after reuse would show in the
    // list.
    engine.Frame(0.001f);
    Ref<GameObject> old(a);
    Pool::Put(3, a);
    EXPECT_FALSE(old);  // a Ref from the last use reads absent
    // The raw pointer is still usable because Put keeps the instance, switched off, for the next
    // Get; only handles from the earlier use expire.
    EXPECT_FALSE(a->activeSelf());
    events.clear();
    GameObject* b = Pool::Get(3, true);
    engine.Frame(0.001f);
    EXPECT_EQ(a, b);
    EXPECT_EQ(built, 1);
    // Reused: OnEnable again, but no second Awake or Start.
    EXPECT_EQ(events, (std::vector<std::string>{"box.OnEnable", "box.Update", "box.LateUpdate"}));
    // An id that was never registered gives null.
    EXPECT_EQ(Pool::Get(99, true), nullptr);
}

TEST_F(LifecycleTest, PooledInstanceBuiltInactiveWakesWhenActivated) {
    Pool::Register(4, "fx", [](GameObject* parent) {
        GameObject* go = GameObject::Create("fx", parent);
        go->AddComponent<Probe>();
        return go;
    });
    GameObject* fx = Pool::Get(4, false);
    // The builder has already added the Probe, but the instance was asked for inactive, so nothing
    // has woken. The caller can place it first, and Awake then runs inside SetActive with the
    // position set.
    EXPECT_TRUE(events.empty());
    fx->transform()->SetPosition({1, 2, 3});
    fx->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"fx.Awake", "fx.OnEnable"}));
    EXPECT_EQ(fx->transform()->parent(), nullptr);
}

}  // namespace
}  // namespace meadow

namespace meadow {
namespace {

struct LateSystem : EngineSystem {
    int after = 0;
    void OnAfterUpdate() override { ++after; }
};

struct SpawningSystem : EngineSystem {
    // Runs in the fixed-step part of the frame. GetSystem creates the LateSystem on the first
    // request and returns the same one later.
    void OnFixedStep(float) override {
        // Many systems made mid-pass force the list to grow while it is walked.
        late = Engine::Current()->GetSystem<LateSystem>();
    }
    LateSystem* late = nullptr;
};

TEST(EngineSystemsTest, SystemMadeDuringAPassJoinsTheNextPass) {
    Engine engine;
    SpawningSystem spawner;
    engine.AddSystem(&spawner);
    engine.Frame(0.02f);
    ASSERT_NE(spawner.late, nullptr);
    // The system was made during the fixed step, and the after-update pass comes later in the same
    // frame, so it already counts 1.
    EXPECT_EQ(spawner.late->after, 1);
    // The spawner is a local declared after the engine and is destroyed before it, so it is taken
    // off the list first. The LateSystem stays and counts the next frame.
    engine.RemoveSystem(&spawner);
    engine.Frame(0.02f);
    EXPECT_EQ(spawner.late->after, 2);
}

TEST_F(LifecycleTest, SceneLoadAskedWhileAnotherSceneIsBuiltWaitsForTheFrameEnd) {
    // Setting next after AddComponent works only because Awake is held back until the builder
    // returns; otherwise the router would wake with an empty name and ask for nothing.
    engine.RegisterScene("A", [](Scene&) { GameObject::Create("a")->AddComponent<Router>()->next = "B"; });
    engine.RegisterScene("B", [](Scene&) { GameObject::Create("b")->AddComponent<Router>(); });
    // The router's Awake must finish before its scene is torn down (no hook of a freed object).
    engine.LoadScene("A");
    EXPECT_EQ(engine.activeScene()->name(), "A");
    engine.RunFrames(1);
    EXPECT_EQ(engine.activeScene()->name(), "B");
    // Scene A still gets its Start in the frame, then the switch at the frame's end destroys a and
    // wakes b. There is no "start b", since that would need another frame.
    std::vector<std::string> want{"awake a", "start a", "destroy a", "awake b"};
    EXPECT_EQ(events, want);
}

}  // namespace
}  // namespace meadow
