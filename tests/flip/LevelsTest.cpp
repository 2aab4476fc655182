// The level list (reading, generating, the shipped file) and the room chain
// WorldControl builds from it: joints, the finish, revive positions, and the
// level a stored number plays.
#include <cstring>
#include <fstream>
#include <sstream>

#include "FlipJump/BottlesSettings.h"
#include "FlipJump/FlipLevelLayout.h"
#include "FlipJump/FlipRelifePosManager.h"
#include "FlipJump/RandomLevelsData.h"
#include "FlipJump/RoomBuilder.h"
#include "FlipJump/RoomCatalogue.h"
#include "FlipJump/RoomDef.h"
#include "FlipJump/WorldControl.h"
#include "FlipTestSupport.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/storage/Resources.h"

namespace meadow {
namespace {

using RandomLevelsTest = FlipTest;

// A line that cannot be read still yields an empty level and is reported by its index. Dropping it
// instead would move the later levels to other numbers and change what a stored level number
// plays.
TEST_F(RandomLevelsTest, TheReaderTakesEveryLineAsALevel) {
    struct Case {
        const char* line;
        std::vector<int> rooms;
        bool malformed;
    };
    const Case cases[] = {
        {"{\"roomsIndexes\":[3,0,7]}", {3, 0, 7}, false},
        {"{\"roomsIndexes\":[]}", {}, false},
        {"{}", {}, false},
        {"{\"roomsIndexes\":[1,2],\"other\":5}\r", {1, 2}, false},
        {"{\"roomsIndexes\":[999,-4]}", {999, -4}, false},  // checked against the catalogue when built
        {"", {}, true},
        {"{\"roomsIndexes\":[1,", {}, true},
        {"{\"roomsIndexes\":\"3\"}", {}, true},
        {"{\"roomsIndexes\":[1.5]}", {}, true},
        {"{\"roomsIndexes\":[1e999]}", {}, true},
        {"{\"roomsIndexes\":[18446744073709551615]}", {}, true},  // not -1
        {"[1,2,3]", {}, true},
    };
    std::string text;
    // The last line ends with a newline as well, and that must not add a level: twelve lines give
    // twelve levels.
    for (const Case& c : cases) text += std::string(c.line) + "\n";
    std::vector<int> malformed;
    std::vector<RandomLevel> levels = RandomLevelsData::Parse(text, &malformed);
    ASSERT_EQ(levels.size(), std::size(cases));
    std::vector<int> wantMalformed;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].line);
        EXPECT_EQ(levels[i].roomsIndexes, cases[i].rooms);
        if (cases[i].malformed) wantMalformed.push_back(int(i));
    }
    // The reported indexes count from 0, so here they are 5 to 11, in the order of the lines.
    EXPECT_EQ(malformed, wantMalformed);
    EXPECT_EQ(RandomLevelsData::ToLine({{3, 0, 7}}), "{\"roomsIndexes\":[3,0,7]}");
}

// Generates the list again and compares it with the shipped text as a whole. The builder is given
// nothing but the number of rooms, so a room added to the catalogue makes this fail until the list
// is written anew.
TEST_F(RandomLevelsTest, TheShippedListIsTheSeededListForTheShippedCatalogue) {
    const RoomCatalogue* c = RoomCatalogue::Shared();
    ASSERT_TRUE(c);
    EXPECT_GE(c->rooms.size(), 24u);
    EXPECT_GE(c->handmade.size(), 10u);
    RandomLevelsBuilder builder(int(c->rooms.size()));
    std::vector<RandomLevel> made = builder.CreateAll();
    ASSERT_EQ(made.size(), 300u);
    // The list opens with three empty levels, and levels then grow: one room at index 3, two at 5
    // and twenty at 50.
    EXPECT_TRUE(made[0].roomsIndexes.empty() && made[1].roomsIndexes.empty() && made[2].roomsIndexes.empty());
    EXPECT_EQ(made[3].roomsIndexes.size(), 1u);
    EXPECT_EQ(made[5].roomsIndexes.size(), 2u);
    EXPECT_EQ(made[50].roomsIndexes.size(), 20u);
    std::string shipped;
    ASSERT_TRUE(Resources::LoadText(RandomLevelsData::ResourcePath, shipped));
    EXPECT_EQ(RandomLevelsData::ToText(made), shipped);
}

// Past the end of the list the number wraps over the 290 levels behind the hand-made ones: 10 +
// (stored - 10) % 290. So 300 gives 10, 589 gives 10 + 579 % 290 = 299, and 590 starts again at
// 10. Negative numbers play level 0.
TEST_F(RandomLevelsTest, APlayedLevelIsAlwaysOneOfTheList) {
    struct Case {
        int stored, played;
    };
    // 10 hand-made levels and a list of 300.
    for (Case c : {Case{0, 0}, Case{9, 9}, Case{10, 10}, Case{299, 299}, Case{300, 10}, Case{589, 299},
                   Case{590, 10}, Case{-5, 0}, Case{INT_MAX, 10 + (INT_MAX - 10) % 290}}) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(WorldControl::PlayedLevelFor(c.stored, 10, 300), c.played);
    }
    // Without a list the hand-made levels repeat their last one.
    EXPECT_EQ(WorldControl::PlayedLevelFor(25, 10, 0), 9);
}

TEST_F(RandomLevelsTest, BottleRowsOutsideTheCatalogueGiveTheLastRow) {
    BottlesSettings s;
    for (int i = 0; i < 3; ++i) s.bottleList.push_back({EBottleType(i), nullptr, EBottleGroupType::Unknown, false});
    // An index below zero also gives the last row, not the first.
    for (int index : {-1, 3, 8}) EXPECT_EQ(s.GetBottleData(index).bottleType, EBottleType(2));
    EXPECT_EQ(s.GetBottleData(1).bottleType, EBottleType(1));
}

// A small catalogue: rooms "a" (no finish), "b" (with a finish) and a hand-made room.
const char* kCatalogue = R"({
 "empty": {"name": "empty", "width": 4, "spawn": [2, 0]},
 "finishRoom": {"name": "finish", "width": 6, "spawn": [1, 0.9], "finish": [4, 1], "relife": [[1, 0.9]]},
 "rooms": [
  {"name": "a", "width": 10, "spawn": [1, 0.9], "relife": [[1, 0.9], [6, 1.2]],
   "parts": [{"kind": "table", "x": 1.5, "w": 2.2, "h": 0.9}]},
  {"name": "b", "width": 8, "spawn": [2, 0.9], "finish": [7, 0.9], "relife": [[2, 0.9]]}
 ],
 "handmade": [{"name": "h", "width": 9, "spawn": [1.2, 0.9], "finish": [8, 0.9]}]
})";

// Each case changes one spot of a catalogue that otherwise reads, so the refusal can be put down
// to that change. The error text has to name the field, and a damaged number must lead to a false
// result, not to an exception.
TEST(RoomCatalogueTest, ADamagedCatalogueIsRefusedWithTheField) {
    struct Case {
        const char* from;
        const char* to;
        const char* error;
    };
    // "# 12345" and "#-12345" have the right length, but a number parser that accepts a leading
    // space or sign would let them through. 1e999 already fails as JSON, so its error names no
    // field, while "1.5" in quotes is sound JSON of the wrong type.
    const Case cases[] = {
        {R"("h": 0.9})", R"("h": 0.9, "color": "#zzzzzz"})", "color"},
        {R"("h": 0.9})", R"("h": 0.9, "color": "# 12345"})", "color"},
        {R"("h": 0.9})", R"("h": 0.9, "color": "#-12345"})", "color"},
        {R"("x": 1.5)", R"("x": 1e999)", "not a JSON object"},
        {R"("x": 1.5)", R"("x": "1.5")", "\"x\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string text = kCatalogue;
        size_t at = text.find(c.from);
        // Without this check a pattern that no longer occurs in the catalogue text would pass npos
        // to replace, which throws.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::strlen(c.from), c.to);
        RoomCatalogue catalogue;
        std::string error;
        bool ok = true;
        ASSERT_NO_THROW(ok = RoomCatalogue::Parse(text, catalogue, error));
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // The colour form that is meant reads.
    std::string text = kCatalogue;
    // 9 is the length of the replaced text, from the quote before h to the closing brace.
    text.replace(text.find(R"("h": 0.9})"), 9, R"("h": 0.9, "color": "#A0b0C0"})");
    RoomCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(RoomCatalogue::Parse(text, catalogue, error)) << error;
    ASSERT_FALSE(catalogue.rooms.empty());
    ASSERT_FALSE(catalogue.rooms[0].parts.empty());
    // Hex digits read the same in upper and lower case.
    EXPECT_EQ(catalogue.rooms[0].parts[0].color, Color::Bytes(0xa0, 0xb0, 0xc0));
}

// Builds the flip world over the small catalogue, so room names and positions can be worked out by
// hand. The catalogue is a member because the world keeps a pointer to it.
class WorldTest : public FlipTest {
protected:
    void SetUp() override {
        FlipTest::SetUp();
        std::string error;
        ASSERT_TRUE(RoomCatalogue::Parse(kCatalogue, catalogue, error)) << error;
    }
    // Builds the flip world for a stored level over the small catalogue.
    WorldControl* Build(int storedLevel, std::vector<RandomLevel> levels) {
        // Saved before the scene loads, because the world takes its level number from the store
        // while it is being built.
        PlayerData::Save<int>("currentlevel", storedLevel);
        // The levels are captured by value, as the engine holds on to this function after Build's
        // own parameter is gone.
        engine->RegisterScene("World", [this, levels](Scene&) {
            RoomBuilder::SetupLayers();
            GameObject::Create("Relife")->AddComponent<FlipRelifePosManager>();
            auto* w = GameObject::Create("World")->AddComponent<WorldControl>();
            // The fields are set after AddComponent, so the world must not build its rooms inside
            // that call; they are there once LoadScene returns.
            w->catalogue = &catalogue;
            // Keeps the shipped list out, so the levels set on the next line are the ones played.
            w->loadLevelList = false;
            w->randomLevels = levels;
            w->roomFactory = [](const RoomTemplate& t) { return RoomBuilder::Build(t); };
            w->finishPrefab = [] { return GameObject::Create("FinishObject"); };
            w->titlePrefab = [] { return GameObject::Create("TitleSign"); };
        });
        engine->LoadScene("World");
        return WorldControl::Instance();
    }
    // Reads the names of the templates behind the rooms, not of the game objects, which carry a
    // "Room " prefix.
    std::vector<std::string> Names(WorldControl* w) {
        std::vector<std::string> out;
        for (RoomDef* r : w->Rooms) out.push_back(r->source->name);
        return out;
    }
    int Count(const std::string& name) {
        int n = 0;
        // Destroyed objects can still be in the scene's list, so they are passed over here.
        for (auto& go : engine->activeScene()->objects())
            if (go && !go->IsDestroyed() && go->name() == name) ++n;
        return n;
    }
    RoomCatalogue catalogue;
};

// An empty room opens and closes the chain. With rooms 0, 0, 1 the widths 4, 10, 10 and 8 put the
// rooms at x 0, 4, 14, 24 and 32.
TEST_F(WorldTest, RoomsChainJointToJointWithTheFinishWhereTheLevelEnds) {
    struct Case {
        std::vector<int> rooms;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {{0, 0, 1}, {"empty", "a", "a", "b", "empty"}},          // the last room holds the finish
        {{1, 0, 0}, {"empty", "b", "a", "a", "finish", "empty"}},  // it does not: a finish room follows
        {{}, {"empty", "finish", "empty"}},                        // an empty level still has a finish
        {{5, -1, 0}, {"empty", "a", "finish", "empty"}},           // rooms the catalogue lacks are skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.rooms));
        // The old engine goes before the new one is made; a plain assignment would build the
        // second while the first still lives.
        engine.reset();
        engine = std::make_unique<Engine>();
        // The catalogue has one hand-made level, which takes number 0, so stored level 1 plays
        // entry 1 of the list and entry 0 is a filler.
        WorldControl* w = Build(1, {{}, {c.rooms}});
        ASSERT_TRUE(w);
        EXPECT_EQ(w->CurrentSceneType, WorldControl::SceneType::Random);
        EXPECT_EQ(Names(w), c.want);
        EXPECT_EQ(w->Rooms[0]->transform()->position(), Vector3::Zero());
        for (size_t i = 1; i < w->Rooms.size(); ++i)
            EXPECT_EQ(w->Rooms[i]->transform()->position(), w->Rooms[i - 1]->EndPointPos());
        // Holds for the second case too, where room b has a finish of its own in mid-level: the
        // object stands just at the end of the level.
        EXPECT_EQ(Count("FinishObject"), 1);
        // The start is the spawn point of the first real room, not of the empty one before it.
        EXPECT_EQ(w->LastCheckpoint(), w->Rooms[1]->SpawnPointPos());
    }
}

TEST_F(WorldTest, HandMadeLevelsComeFirstAndARebuildKeepsOneTitle) {
    WorldControl* w = Build(0, {{}, {{0}}});
    ASSERT_TRUE(w);
    EXPECT_EQ(w->CurrentSceneType, WorldControl::SceneType::Regular);
    EXPECT_EQ(Names(w), (std::vector<std::string>{"empty", "h", "empty"}));
    GameObject* title = w->Title();
    ASSERT_TRUE(title);
    // Room h begins at 4 and spawns at 1.2, so the title stands at 6.2.
    EXPECT_FLOAT_EQ(title->transform()->position().x, w->Rooms[1]->SpawnPointPos().x + 1.0f);
    w->RestartLevel();
    Frame();
    // The same object, not an equal one: the rebuild replaces the rooms and the finish but keeps
    // the title.
    EXPECT_EQ(w->Title(), title);
    EXPECT_EQ(Count("TitleSign"), 1);
    EXPECT_EQ(Count("Room h"), 1);
    EXPECT_EQ(Count("FinishObject"), 1);
}

TEST_F(WorldTest, ReviveTakesTheNearestRegisteredPositionOrTheStart) {
    WorldControl* w = Build(1, {{}, {{0, 1}}});
    ASSERT_TRUE(w);
    FlipRelifePosManager* relife = FlipRelifePosManager::Instance();
    ASSERT_TRUE(relife);
    // Room "a" starts at x 4 (after the empty room), "b" at 14.
    std::vector<Vector3> want{{5, 0.9f, 0}, {10, 1.2f, 0}, {16, 0.9f, 0}};
    ASSERT_EQ(relife->l_relifePos.size(), want.size());
    // Room a gives 4 + 1 = 5 and 4 + 6 = 10, room b gives 14 + 2 = 16.
    for (size_t i = 0; i < want.size(); ++i) EXPECT_LT(Vector3::Distance(relife->l_relifePos[i], want[i]), 1e-4f);
    Vector3 start = w->LastCheckpoint();
    // From 11 the distances are 6, 1 and 5, so 10 wins; from 13 both 10 and 16 are 3 away.
    EXPECT_EQ(FlipRelifePosManager::ClosestTo(relife->l_relifePos, 11.0f, start).x, 10.0f);
    EXPECT_EQ(FlipRelifePosManager::ClosestTo(relife->l_relifePos, 13.0f, start).x, 10.0f);  // a tie keeps the earlier
    EXPECT_EQ(FlipRelifePosManager::ClosestTo(relife->l_relifePos, 90000.0f, start).x, 5.0f);  // none near: the first
    // With no positions registered the start passed in comes back unchanged.
    EXPECT_EQ(FlipRelifePosManager::ClosestTo({}, 12.0f, start), start);
}

// Two ways to the same layout: one is read from the built world, the other worked out from
// catalogue and levels without building anything. A change to how rooms are chained has to be made
// on both sides, or this test fails.
TEST_F(WorldTest, TheSolverSeesTheChainTheWorldBuilt) {
    std::vector<RandomLevel> levels{{}, {{0, 1}}};
    WorldControl* w = Build(1, levels);
    ASSERT_TRUE(w);
    FlipLevelLayout built = FlipLevelLayout::FromWorld(*w);
    FlipLevelLayout worked = FlipLevelLayout::ForLevel(catalogue, levels, 1);
    ASSERT_EQ(built.rooms.size(), worked.rooms.size());
    for (size_t i = 0; i < built.rooms.size(); ++i) {
        EXPECT_EQ(built.rooms[i].room->name, worked.rooms[i].room->name);
        EXPECT_FLOAT_EQ(built.rooms[i].x, worked.rooms[i].x);
    }
    // Both finishes must be there before the next line dereferences them.
    ASSERT_TRUE(built.finish && worked.finish);
    EXPECT_FLOAT_EQ(built.finish->x, worked.finish->x);
}

}  // namespace
}  // namespace meadow
