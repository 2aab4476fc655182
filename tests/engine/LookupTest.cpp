// The engine's fast look-ups: the registries of objects in a state, and the
// remembered casts behind GetComponent and the system look-ups.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/CachedCast.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectRegistry.h"

namespace meadow {
namespace {

TEST(ObjectRegistry, KeepsJoinOrderThroughAddsAndRemoves) {
    int v[6] = {};
    ObjectRegistry<int> reg;
    for (int& x : v) reg.Add(&x);
    reg.Add(&v[2]);     // twice: one entry
    reg.Remove(&v[1]);  // from the middle
    reg.Remove(&v[5]);  // the last
    reg.Remove(&v[1]);  // absent: nothing
    reg.Add(&v[1]);     // back, now at the end
    reg.Add(nullptr);
    EXPECT_EQ(reg.items(), (std::vector<int*>{&v[0], &v[2], &v[3], &v[4], &v[1]}));
    EXPECT_TRUE(reg.Contains(&v[1]));
    EXPECT_FALSE(reg.Contains(&v[5]));
    reg.Remove(&v[0]);
    reg.Remove(&v[4]);
    EXPECT_EQ(reg.items(), (std::vector<int*>{&v[2], &v[3], &v[1]}));
}

// A component whose Component part does not start the object, so a cast moves the pointer.
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 7;
};
class Plain : public Component {};
class Offset : public Tagged, public Component {};
class Derived : public Offset {};

TEST(CachedCast, AnswersAsDynamicCastForEveryTypeAndAgain) {
    Engine engine;
    GameObject* go = GameObject::Create("go");
    Component* plain = go->AddComponent<Plain>();
    Component* offset = go->AddComponent<Offset>();
    Component* derived = go->AddComponent<Derived>();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (Component* c : {plain, offset, derived}) {
            EXPECT_EQ(CachedCast<Offset>(c), dynamic_cast<Offset*>(c));
            EXPECT_EQ(CachedCast<Derived>(c), dynamic_cast<Derived*>(c));
            EXPECT_EQ(CachedCast<Tagged>(c), dynamic_cast<Tagged*>(c));  // a cross-cast
            EXPECT_EQ(CachedCast<Plain>(c), dynamic_cast<Plain*>(c));
        }
        EXPECT_EQ(CachedCast<Tagged>(derived)->tag, 7);
        EXPECT_EQ(go->GetComponent<Derived>(), derived);
        EXPECT_EQ(go->GetComponent<Offset>(), offset);
        std::vector<Offset*> all;
        go->GetComponents<Offset>(all);
        EXPECT_EQ(all, (std::vector<Offset*>{static_cast<Offset*>(offset), static_cast<Offset*>(derived)}));
    }
    EXPECT_EQ(CachedCast<Plain>(static_cast<Component*>(nullptr)), nullptr);
}

}  // namespace
}  // namespace meadow
