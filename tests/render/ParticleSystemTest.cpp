/*
 * Runs particle systems headlessly and checks their counts, play state, mesh bounds and motion.
 * The tests take stopped systems from Make, set the fields they need, then start particles with
 * Play or Emit. Time moves either through the engine, at 60 frames a second, or through direct
 * Simulate calls with a chosen step.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/ParticleSystem.h"

namespace meadow {
namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    // Playing on awake is off so that nothing is emitted before a test has set its fields. The
    // fixed seed makes random lifetimes repeat from run to run.
    ParticleSystem* Make(bool loop) {
        GameObject* go = GameObject::Create("fx");
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->loop = loop;
        ps->SetSeed(7);
        return ps;
    }
    Engine engine;
};

TEST_F(ParticleSystemTest, OneShotBurstEndsByItselfAndCanDestroyItsObject) {
    ParticleSystem* ps = Make(false);
    ps->duration = 0.5f;
    ps->emissionRate = 0;
    ps->burstCount = 30;
    ps->startLifetime = {0.4f, 1.0f};
    ps->destroyOnFinish = true;
    // The Ref is tested after the object is destroyed, when ps may no longer be used.
    Ref<GameObject> go(ps->gameObject());
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 30);
    engine.RunFrames(30);  // 0.5 s: the cycle is over, some particles still live
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_LT(ps->particleCount(), 30);
    // 70 frames in all are about 1.17 s, past the longest lifetime of 1 s, so the last particle
    // has died.
    engine.RunFrames(40);
    EXPECT_FALSE(go);  // finished and destroyed
}

TEST_F(ParticleSystemTest, LoopingEmitsAtItsRateUntilStopped) {
    ParticleSystem* ps = Make(true);
    ps->duration = 0.25f;
    ps->emissionRate = 60;
    // Lifetimes of 10 s outlast the test, so the count equals what was emitted: 60 a second for
    // one second, over four cycles of 0.25 s.
    ps->startLifetime = {10, 10};
    ps->Play();
    engine.RunFrames(60);  // one second
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_NEAR(ps->particleCount(), 60, 1);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    engine.RunFrames(10);
    EXPECT_NEAR(ps->particleCount(), 60, 1);  // living particles go on
    // Emit works on a stopped system too, and is cut off at maxParticles.
    ps->Emit(5000);
    EXPECT_EQ(ps->particleCount(), ps->maxParticles);
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheEmitterWorldOnesStay) {
    ParticleSystem* world = Make(false);
    ParticleSystem* local = Make(false);
    local->space = ParticleSpace::Local;
    for (ParticleSystem* ps : {world, local}) {
        // Without speed or gravity, only the emitter's move can shift a particle.
        ps->startSpeed = {0, 0};
        ps->gravity = {};
        ps->startLifetime = {5, 5};
        ps->Emit(1);
    }
    world->transform()->SetPosition({10, 0, 0});
    local->transform()->SetPosition({10, 0, 0});
    Mesh* wm = world->BuildMesh(Vector3::Right(), Vector3::Up());
    Mesh* lm = local->BuildMesh(Vector3::Right(), Vector3::Up());
    ASSERT_TRUE(wm && lm);
    EXPECT_NEAR(wm->bounds().center.x, 0, 1e-4f);
    EXPECT_NEAR(lm->bounds().center.x, 10, 1e-4f);
    EXPECT_EQ(wm->vertexCount(), 4);
}

TEST_F(ParticleSystemTest, SpeedSpreadAndGravityShapeTheMotion) {
    ParticleSystem* ps = Make(false);
    ps->startSpeed = {2, 2};
    ps->spreadAngle = 0;  // straight up
    ps->gravity = {0, -2, 0};
    ps->startLifetime = {5, 5};
    ps->Emit(3);
    for (int i = 0; i < 50; ++i) ps->Simulate(0.01f);  // 0.5 s
    for (const auto& p : ps->particles()) {
        EXPECT_NEAR(p.position.x, 0, 1e-4f);
        // Height is v*t - g*t*t/2 = 1 - 0.25 = 0.75; the tolerance leaves room for the error of
        // 0.01 s steps.
        EXPECT_NEAR(p.position.y, 2 * 0.5f - 0.5f * 2 * 0.25f, 0.02f);
        EXPECT_NEAR(p.velocity.y, 1, 1e-3f);
    }
}

}  // namespace
}  // namespace meadow
