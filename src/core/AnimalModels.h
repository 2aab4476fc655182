#pragma once
// AnimalModels: the 30 animals of the merge world, built from primitives. Each
// level has its own look (body plan, ears, snout, tail, markings, colours and
// size), from a chick at level 1 to glowing mythical beasts at the top, with
// bones named for the animation clips ("Body", "Head", "Tail", "LegFL".."LegBR",
// "WingL"/"WingR", "EarL"/"EarR") and a level badge over the head. The merge
// world's templates call the dress on every pooled instance; the modes and
// the icons read the looks.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Math.h"

namespace meadow {

class GameObject;

// What a level looks like; the numbers are in model units before the level's size.
struct AnimalLook {
    enum class Plan : uint8_t { Quadruped, Bird };
    enum class Ears : uint8_t { None, Round, Pointy, Long, Floppy, Big };
    enum class Snout : uint8_t { None, Beak, Pig, Muzzle, Long, Trunk, Wide };
    enum class Tail : uint8_t { None, Stub, Fluffy, Long, Curly, Feather, Flame };
    enum class Pattern : uint8_t { None, Spots, Stripes, Panda, Mask, Wool, Belly };
    // Extra parts, combinable.
    enum Extra : uint32_t {
        Horns = 1, Antlers = 2, Mane = 4, Wings = 8, Horn = 16, LongNeck = 32, Spikes = 64, Halo = 128,
        Comb = 256, Whiskers = 512, Ossicones = 1024, Glow = 2048, Sparkles = 4096, BigWings = 8192,
    };

    const char* name = "";
    Plan plan = Plan::Quadruped;
    Color body, accent, marks;  // main coat, belly/muzzle/inner ears, pattern and hooves
    Ears ears = Ears::None;
    Snout snout = Snout::None;
    Tail tail = Tail::None;
    Pattern pattern = Pattern::None;
    uint32_t extras = 0;
    float size = 1;         // overall scale of the model
    Vector3 torso{0.7f, 0.6f, 0.9f};  // width, height, length of the body
    float legLength = 0.3f;
    float head = 0.55f;     // head diameter
    Color glow = Color(1, 0.95f, 0.6f, 1);  // outline colour of glowing levels
};

class AnimalModels {
public:
    static constexpr int LevelCount = 30;

    // The look of a level (clamped to 1..30).
    static const AnimalLook& Look(int level);
    // Dresses a pooled root of a level (the merge world's template dress).
    using Dress = std::function<void(GameObject* root, int level)>;
    // The dress for the merge templates: model, clips, shadow, badge and collider
    // size. A model reaching further than `maxReach` from its feet on the ground
    // (wings, tails and snouts included) is scaled down to reach exactly that far,
    // so every level stands inside its patch. From level 16 a ring in the level's
    // tier colour lies under it, from 21 with a second ring and sparkles: high
    // levels show their rank by detail and glow, not by size alone. Each animal
    // also gets a hidden "Highlight" ring, shown while an equal animal is dragged.
    static Dress MakeDress(float maxReach = 0.9f);
    // How far a model reaches from its parent's origin on the ground plane, world units.
    static float Reach(GameObject* model);
    // Just the model (bones and meshes) under `parent`, standing on its origin, facing +z;
    // for scenes that show an animal without its merge logic. Returns the "Model" object.
    static GameObject* BuildModel(GameObject* parent, int level);
    // Height of the top of the model above its feet, world units.
    static float ModelHeight(int level);
    // The badge colour of a level's tier (green, blue, purple, gold).
    static Color BadgeColor(int level);
};

}  // namespace meadow
