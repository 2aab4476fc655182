#pragma once
// FlipSolver: finds a way through a flip level. It throws a model of the
// bottle with the same kicks, gravity, speed cap and scripted turn as
// BottleControl, step by fixed step, against the level's boxes, and searches
// over the choices a player has after each landing: how long to wait, and
// whether and when to give the air kick. A throw counts only when it comes
// down upright (within 20 degrees) on a top with the bottle's middle over it,
// or enters the finish; the floor, a side hit or a slanted landing rule it
// out. The plan it returns is the list of those choices.
#include <cstdint>
#include <vector>

#include "FlipJump/FlipLevelLayout.h"

namespace meadow {

struct FlipAction {
    float wait = 0.3f;      // seconds on the ground before the kick
    float airKick = -1;     // seconds after the kick for the air kick; negative: none
    float toasterKick = -1; // seconds after a toaster's relaunch for the air kick; negative: none
};

struct FlipBottleModel {
    Vector3 firstKick{2.615f, 11.138f, 0};
    Vector3 secondKick{2.615f, 11.138f, 0};
    float gravity = 25.082f;
    float overshootTimeKoeff = 1.6f;
    float halfWidth = 0.25f, halfHeight = 0.5f;
    float dt = 0.02f;
};

class FlipSolver {
public:
    struct State {
        float x = 0, y = 0;  // the bottle's feet (bottom middle)
        float time = 0;      // seconds since the level started
        float tilt = 0;      // degrees, clockwise
        std::vector<float> boardStart;  // when each skateboard started (-1: not yet)
        int onMover = -1;               // the moving shelf it stands on
        bool operator==(const State&) const = default;
    };
    enum class Result { Landed, Finished, Failed };
    struct Outcome {
        Result result = Result::Failed;
        State state;      // where the bottle stands afterwards
        int solid = -1;   // what it landed on (-1: none; boards and movers count after the solids)
        const char* why = "";
    };
    struct Step {
        FlipAction action;
        State from;
        Outcome outcome;
    };
    struct Plan {
        bool solved = false;
        std::vector<Step> steps;
        int expansions = 0;
        float furthest = 0;  // the largest x a landing reached
    };

    explicit FlipSolver(FlipGeometry geometry, FlipBottleModel model = {});

    const FlipGeometry& geometry() const { return _g; }
    State StartState() const;
    // One throw from a state.
    Outcome Simulate(const State& from, const FlipAction& action) const;
    // A plan from `from` to the finish (searches at most maxExpansions states).
    Plan Solve(const State& from, int maxExpansions = 20000) const;
    Plan Solve() const { return Solve(StartState()); }

    // Top height of a moving shelf at a time.
    float MoverTop(const FlipGeometry::Mover& m, float time) const;
    float BoardX(const FlipGeometry::Board& b, float start, float time) const;

private:
    std::vector<FlipAction> Actions(const State& s) const;
    FlipGeometry _g;
    FlipBottleModel _m;
};

}  // namespace meadow
