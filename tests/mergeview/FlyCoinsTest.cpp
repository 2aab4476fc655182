// The configurable coin flight: a burst, ten coins that each shake the
// counter on arrival, the rolling number started by the first, the
// completion run by the last, and every coin back in its pool.
#include "core/PoolEnums.h"
#include "merge/FlyCoins.h"
#include "mergeview/MergeViewFixture.h"
#include "platform/engine/GameObject.h"

namespace meadow {
namespace {

using FlyCoinsTest = MergeViewFixture;

TEST_F(FlyCoinsTest, TenCoinsShakeOnArrivalTheFirstRollsTheNumberTheLastCompletes) {
    LoadScene();
    auto* fly = GameObject::Create("Flight")->AddComponent<FlyCoins>();
    int shakes = 0, rolls = 0, completed = 0;
    fly->onShake = [&] { ++shakes; };
    fly->onRollNumber = [&] {
        ++rolls;
        EXPECT_EQ(shakes, 1) << "the first arrival";
    };
    const int pool = int(PoolEnums::PoolId::FxItem_Coins);
    int free = Pool::FreeCount(pool);
    fly->Fly({0, 6, -6}, {0, 8, 2}, [&] {
        ++completed;
        EXPECT_EQ(shakes, 10) << "the last arrival";
    });
    Seconds(2.5f);
    EXPECT_EQ(shakes, 10);
    EXPECT_EQ(rolls, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_GE(Pool::FreeCount(pool), std::max(free, 10));

    // Nothing to fly: the completion at once, no shake.
    fly->count = 0;
    fly->Fly({}, {}, [&] { ++completed; });
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(shakes, 10);
}

}  // namespace
}  // namespace meadow
