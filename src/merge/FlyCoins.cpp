/*
 * Plays a coin flight in two layers: a decorative burst from the effect pools, then a staggered
 * stream of pooled coins. Fly is the entry; it starts Burst, then gives each coin a scale tween
 * whose end starts the move tween. The callbacks outlive the call, so they share the completion
 * and the arrival count through shared pointers and reach objects through Ref.
 */
#include "merge/FlyCoins.h"

#include <memory>

#include "core/SoundManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Pool.h"
#include "platform/engine/Random.h"
#include "platform/tween/Tweens.h"

namespace meadow {
namespace {

using Id = PoolEnums::PoolId;

// Gives null when the pool is not registered or hands out nothing, so callers test the result or
// ignore it. The object is placed before it is switched on, so it does not appear at its old
// position first.
GameObject* Take(Id id, Vector3 at) {
    if (!Pool::IsRegistered(int(id))) return nullptr;
    GameObject* fx = Pool::Get(int(id), false);
    if (!fx) return nullptr;
    fx->transform()->SetPosition(at);
    fx->SetActive(true);
    return fx;
}

}  // namespace

void FlyCoins::Burst(Vector3 start, Vector3 end) {
    Take(Id::Particle_Boom, start);
    if (GameObject* spark = Take(Id::Particle_Move, start)) {
        Ref<GameObject> ref(spark);
        Tweens::Move(spark->transform(), end, 0.5f)->OnComplete([ref, end] {
            if (GameObject* s = ref.Get()) Pool::Put(int(Id::Particle_Move), s);
            if (GameObject* flash = Take(Id::Particle_GoldFlash, end)) {
                flash->transform()->SetLocalScale(Vector3::Zero());
                Tweens::Scale(flash->transform(), 1.0f, 0.5f)->SetEase(Ease::OutQuad);
            }
        });
    }
}

void FlyCoins::Fly(Vector3 start, Vector3 end, std::function<void()> onCompleted) {
    auto done = std::make_shared<std::function<void()>>(std::move(onCompleted));
    // With no coin to fly the burst is skipped as well, and the completion runs before Fly
    // returns.
    if (count < 1 || !Pool::IsRegistered(poolId)) {
        if (*done) (*done)();
        return;
    }
    Burst(start, end);
    auto arrived = std::make_shared<int>(0);
    Ref<FlyCoins> self(this);
    // A zero or negative divisor falls back to 1. With the default of 3, the tenth coin (i = 9)
    // waits 9 × 0.2 / 3 = 0.6 s.
    const float divisor = staggerDivisor > 0 ? staggerDivisor : 1.0f;
    for (int i = 0; i < count; ++i) {
        bool last = i == count - 1;
        GameObject* coin = Pool::Get(poolId, false);
        if (!coin) {
            // When the last coin cannot be had, its completion runs right here, even if earlier
            // coins are still in the air.
            if (last && *done) (*done)();
            continue;
        }
        // The bounds are sorted because the default ranges are written high to low: {2, -2}
        // becomes -2 to 2.
        Vector3 at = start + Vector3{Random::Range(std::min(scatterX.x, scatterX.y), std::max(scatterX.x, scatterX.y)),
                                     Random::Range(std::min(scatterY.x, scatterY.y), std::max(scatterY.x, scatterY.y)), 0};
        Transform* t = coin->transform();
        t->SetPosition(at);
        t->SetLocalScale(Vector3::Zero());
        coin->SetActive(true);
        Ref<GameObject> ref(coin);
        // Pool and flight time are copied, so changing the component afterwards does not affect
        // coins already launched.
        int pool = poolId;
        float flight = flightSeconds;
        Tweens::Scale(t, 1.0f, 0.1f)
            ->SetEase(Ease::InBack)
            ->SetDelay(float(i) * 0.2f / divisor)
            ->OnComplete([ref, t, end, flight, pool, last, done, arrived, self] {
                if (!ref) return;
                Tweens::Move(t, end, flight)->SetEase(Ease::InBack)->OnComplete([ref, pool, last, done, arrived, self] {
                    if (GameObject* c = ref.Get()) Pool::Put(pool, c);
                    FlyCoins* owner = self.Get();
                    // If the component is gone, shake, roll and sound are dropped, but the coin
                    // still goes back and the completion still runs.
                    if (owner) {
                        if (owner->onShake) owner->onShake();
                        if (++*arrived == 1 && owner->onRollNumber) owner->onRollNumber();
                        SoundManagerExtension::PlayAudioSound(owner, AudioEnums::SoundId::Coins);
                    }
                    if (last && *done) (*done)();
                });
            });
    }
}

}  // namespace meadow
