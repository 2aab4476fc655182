/*
 * Simulates a throw of the bottle in fixed steps and searches over throws until one enters the
 * finish. Solve takes the landing furthest along from a queue, asks Actions for the waits and
 * air-kick delays to try there, and runs Simulate on each; a throw that does not fail gives a new
 * state to throw from. The level clock and the board start times travel inside State, so shelves
 * and skateboards stay in phase from one throw to the next.
 */
#include "FlipJump/FlipSolver.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <queue>
#include <tuple>

#include "FlipJump/RoomProps.h"

namespace meadow {
namespace {

constexpr float kPi = 3.14159265358979f;

// Does a box turned by `angle` degrees about its centre overlap an axis-aligned box?
bool Overlaps(float cx, float cy, float hx, float hy, float angle, const FlipBox& b, float margin) {
    // Separating-axis test: one axis with a gap proves the boxes apart, and they overlap only when
    // none of the four has one. The margin grows b on every side.
    float bx = (b.x0 + b.x1) * 0.5f, by = (b.y0 + b.y1) * 0.5f;
    float bhx = (b.x1 - b.x0) * 0.5f + margin, bhy = (b.y1 - b.y0) * 0.5f + margin;
    float c = std::cos(angle * kPi / 180.0f), s = std::sin(angle * kPi / 180.0f);
    float ux[2] = {c, s}, uy[2] = {-s, c};
    float dx = bx - cx, dy = by - cy;
    // The world axes.
    float ex = hx * std::fabs(ux[0]) + hy * std::fabs(uy[0]);
    float ey = hx * std::fabs(ux[1]) + hy * std::fabs(uy[1]);
    if (std::fabs(dx) > ex + bhx || std::fabs(dy) > ey + bhy) return false;
    // The turned box's axes.
    for (int k = 0; k < 2; ++k) {
        const float* a = k == 0 ? ux : uy;
        float d = std::fabs(dx * a[0] + dy * a[1]);
        float rb = bhx * std::fabs(a[0]) + bhy * std::fabs(a[1]);
        float ra = k == 0 ? hx : hy;
        if (d > ra + rb) return false;
    }
    return true;
}

// The lowest point of the turned bottle below its centre.
float HalfDrop(float hx, float hy, float angle) {
    // With half sizes 0.25 and 0.5 the drop is 0.5 upright and 0.25 lying at 90 degrees.
    float c = std::fabs(std::cos(angle * kPi / 180.0f)), s = std::fabs(std::sin(angle * kPi / 180.0f));
    return hx * s + hy * c;
}

// Distance to the nearest upright angle, ignoring full turns: 350 and 730 both give 10.
float TiltOff(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    return std::min(a, 360.0f - a);
}

float NormAngle(float degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 here and needs the added turn to become
    // 270.
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    return a;
}

}  // namespace

FlipSolver::FlipSolver(FlipGeometry geometry, FlipBottleModel model) : _g(std::move(geometry)), _m(model) {}

FlipSolver::State FlipSolver::StartState() const {
    State s;
    s.x = _g.start.x;
    s.y = _g.start.y;
    // One entry per board, because Simulate indexes this list by board number; -1 marks a board
    // not yet triggered.
    s.boardStart.assign(_g.boards.size(), -1.0f);
    return s;
}

float FlipSolver::MoverTop(const FlipGeometry::Mover& m, float time) const {
    return VerticalMover::LocalYAt(time, m.minY, m.maxY, m.period);
}

float FlipSolver::BoardX(const FlipGeometry::Board& b, float start, float time) const {
    if (start < 0 || time <= start) return 0;
    // Halfway through the duration u is 0.5 and the board has covered 0.75 of its travel; after
    // the end it stays at the full travel.
    float u = std::min(1.0f, (time - start) / b.duration);
    return b.travel * (1.0f - (1.0f - u) * (1.0f - u));  // the tween's out-quad
}

FlipSolver::Outcome FlipSolver::Simulate(const State& from, const FlipAction& action) const {
    Outcome out;
    State s = from;
    s.time += action.wait;
    const float hx = _m.halfWidth, hy = _m.halfHeight, dt = _m.dt;
    // The shelf moves on during the wait, so the feet take its height at kick time. The index is
    // then cleared, or a landing elsewhere would inherit the shelf.
    if (s.onMover >= 0 && size_t(s.onMover) < _g.movers.size()) s.y = MoverTop(_g.movers[size_t(s.onMover)], s.time);
    s.onMover = -1;
    // The kick (a first kick from the ground).
    float x = s.x, y = s.y + hy;
    float vx = _m.firstKick.x, vy = _m.firstKick.y;
    int jumps = 1;
    // The turn lasts the rise time stretched by the factor: with the defaults 11.138 / 25.082 *
    // 1.6, about 0.71 s.
    float timer = 0, half = std::fabs(vy / _m.gravity) * _m.overshootTimeKoeff;
    float startAngle = NormAngle(s.tilt);
    // This is the amount to turn, not the target: added to the start it gives a multiple of 360,
    // so the turn ends upright. From 300 only 60 is left, which is under 90, so it becomes 420 and
    // the turn ends at 720.
    float finishAngle = 360.0f - startAngle;
    if (finishAngle < 90.0f) finishAngle += 360.0f;
    float angle = startAngle;
    bool airKickDone = action.airKick < 0;
    float airDelay = action.airKick;
    int stepsSinceKick = 0;
    int fanTracking = -1;
    std::vector<bool> inToaster(_g.toasters.size(), false);
    float t = s.time;
    // Boxes near the throw.
    std::vector<const SolidBox*> near;
    // The window is set from the kick position and does not follow the flight. Pointers are kept
    // so that the index in _g.solids can be recovered by subtraction.
    for (const SolidBox& b : _g.solids)
        if (b.x1 > x - 2.0f && b.x0 < x + 9.0f) near.push_back(&b);
    for (int step = 0; step < 300; ++step) {
        // The tolerance keeps rounding from delaying the kick by a step. A delay between steps
        // waits for the next one: 0.05 at a dt of 0.02 fires after 3 steps.
        if (!airKickDone && float(stepsSinceKick) * dt >= airDelay - 1e-5f) {
            airKickDone = true;
            vx = _m.secondKick.x;
            vy = _m.secondKick.y;
            jumps = 2;
            timer = 0;
            half = std::fabs(vy / _m.gravity) * _m.overshootTimeKoeff;
            startAngle = NormAngle(angle);
            // An air kick always adds a full turn to what is left: from 90 the bottle turns 630
            // and ends at 720.
            finishAngle = 360.0f - startAngle + 360.0f;
            stepsSinceKick = 0;
        }
        // The fixed update: gravity, the cap, the turn, the fan.
        float cap = jumps == 1 ? _m.firstKick.y : _m.secondKick.y;
        if (vy > cap) vy = cap;
        // A zero turn time would divide by zero, so the turn then counts as complete.
        float p = half > 0 ? std::clamp(timer / half, 0.0f, 1.0f) : 1.0f;
        angle = startAngle + finishAngle * p;
        timer = std::min(timer + dt, half);
        float ax = 0;
        // A caught bottle stays tracked after it leaves the fan's zone, until the power turns
        // negative or another fan takes over.
        if (fanTracking >= 0) {
            const auto& f = _g.fans[size_t(fanTracking)];
            double power = DeskFanBlow::Power(x, f.x, f.maxDistance);
            if (power < 0)
                fanTracking = -1;
            else
                ax = float(f.blowPower * power);
        }
        // The physics step.
        vy -= _m.gravity * dt;
        vx += ax * dt;
        // Taken with this step's angle but the old height; the contact test uses it to tell a fall
        // onto a top from a side hit.
        float prevBottom = y - HalfDrop(hx, hy, angle);
        x += vx * dt;
        y += vy * dt;
        t += dt;
        ++stepsSinceKick;
        float bottom = y - HalfDrop(hx, hy, angle);
        // Triggers: the finish, toasters, fans, skateboards.
        if (_g.hasFinish && Overlaps(x, y, hx, hy, angle, _g.finish, 0)) {
            out.result = Result::Finished;
            out.state = s;
            out.state.x = x;
            out.state.y = bottom;
            out.state.time = t;
            return out;
        }
        for (size_t i = 0; i < _g.toasters.size(); ++i) {
            bool in = Overlaps(x, y, hx, hy, angle, _g.toasters[i], 0);
            // Only the step that enters the zone relaunches the bottle; staying inside does not.
            if (in && !inToaster[i]) {
                // Relaunched like a first jump, the air kick available again.
                vx = _m.firstKick.x;
                vy = _m.firstKick.y;
                jumps = 1;
                timer = 0;
                half = std::fabs(vy / _m.gravity) * _m.overshootTimeKoeff;
                startAngle = NormAngle(angle);
                finishAngle = 360.0f - startAngle + 360.0f;
                stepsSinceKick = 0;
                // The relaunch gives the air kick back; the one planned from the ground is dropped.
                airKickDone = action.toasterKick < 0;
                airDelay = action.toasterKick;
            }
            inToaster[i] = in;
        }
        for (size_t i = 0; i < _g.fans.size(); ++i)
            if (fanTracking != int(i) && Overlaps(x, y, hx, hy, angle, _g.fans[i].zone, 0)) fanTracking = int(i);
        // Skateboards: the trigger starts the board, and the bottle inside it is
        // carried along (it is the board's child until it leaves the trigger).
        for (size_t i = 0; i < _g.boards.size(); ++i) {
            const auto& bd = _g.boards[i];
            // The trigger is tested where the board stood one step earlier, and the bottle is then
            // shifted by what the board moved since. A board started in this step has moved 0, so
            // the carry begins with the next one.
            float dx = BoardX(bd, s.boardStart[i], t - dt);
            FlipBox trig{bd.trigger.x0 + dx, bd.trigger.x1 + dx, bd.trigger.y0, bd.trigger.y1};
            if (!Overlaps(x, y, hx, hy, angle, trig, 0)) continue;
            if (s.boardStart[i] < 0) s.boardStart[i] = t;
            x += BoardX(bd, s.boardStart[i], t) - dx;
        }
        // Contacts: the static boxes, then the boards and the moving shelves.
        auto contact = [&](const FlipBox& b, int id, bool floor) -> bool {
            // Returning true ends the throw, landed or failed; false lets the flight go on.
            if (!Overlaps(x, y, hx, hy, angle, b, 0.01f)) return false;
            float cx = x;
            // From above means that the bottom was no more than 0.06 below the top before the step
            // and the bottle is not rising.
            bool fromAbove = prevBottom >= b.y1 - 0.06f && vy <= 0;
            if (stepsSinceKick < 3 || !fromAbove || floor) {
                out.result = Result::Failed;
                out.why = floor ? "floor" : (fromAbove ? "grace" : "side");
                return true;
            }
            if (TiltOff(angle) > 20.0f) {
                out.result = Result::Failed;
                out.why = "slanted";
                return true;
            }
            // On a top from 2 to 3 the middle has to lie between 2.06 and 2.94.
            if (cx < b.x0 + 0.06f || cx > b.x1 - 0.06f) {
                out.result = Result::Failed;
                out.why = "edge";
                return true;
            }
            if (fanTracking >= 0) {
                out.result = Result::Failed;
                out.why = "wind";
                return true;
            }
            out.result = Result::Landed;
            out.solid = id;
            out.state = s;
            out.state.x = cx;
            out.state.y = b.y1;
            out.state.time = t;
            out.state.tilt = 0;
            return true;
        };
        for (const SolidBox* b : near) {
            FlipBox box{b->x0, b->x1, b->y0, b->y1};
            if (contact(box, int(b - _g.solids.data()), b->role == SolidBox::Role::Floor)) return out;
        }
        // Ids run on from the solids, boards first and then movers: with 10 solids and 2 boards
        // the first mover is 12.
        int id = int(_g.solids.size());
        for (size_t i = 0; i < _g.boards.size(); ++i, ++id) {
            const auto& bd = _g.boards[i];
            float dx = BoardX(bd, s.boardStart[i], t);
            FlipBox deck{bd.deck.x0 + dx, bd.deck.x1 + dx, bd.deck.y0, bd.deck.y1};
            if (contact(deck, id, false)) {
                if (out.result == Result::Landed && s.boardStart[i] >= 0) {
                    // Riding to the end of the board's run.
                    float end = s.boardStart[i] + bd.duration;
                    // The next throw leaves from where the board stops, so the travel still to
                    // come is added. On a stopped board dx equals the travel and nothing changes.
                    out.state.x += bd.travel - dx;
                    out.state.time = std::max(t, end);
                }
                return out;
            }
        }
        for (size_t i = 0; i < _g.movers.size(); ++i, ++id) {
            const auto& m = _g.movers[i];
            float top = MoverTop(m, t);
            if (contact({m.x0, m.x1, top - 0.12f, top}, id, false)) {
                if (out.result == Result::Landed) out.state.onMover = int(i);
                return out;
            }
        }
        if (y < -2.0f) {
            out.result = Result::Failed;
            out.why = "lost";
            return out;
        }
    }
    out.result = Result::Failed;
    out.why = "timeout";
    return out;
}

std::vector<FlipAction> FlipSolver::Actions(const State& s) const {
    std::vector<float> waits{0.35f};
    // Near a moving shelf the moment matters: try waiting through its cycle.
    for (const auto& m : _g.movers)
        if (m.x1 > s.x - 1 && m.x0 < s.x + 6)
            for (float w = 0.55f; w < 0.35f + 2 * m.period; w += 0.2f) waits.push_back(w);
    // unique compares neighbours only, so the waits must be sorted first; two shelves nearby can
    // add the same ones.
    std::sort(waits.begin(), waits.end());
    waits.erase(std::unique(waits.begin(), waits.end(), [](float a, float b) { return std::fabs(a - b) < 0.05f; }),
                waits.end());
    bool toaster = false;
    for (const FlipBox& t : _g.toasters)
        if (t.x1 > s.x - 1 && t.x0 < s.x + 5) toaster = true;
    // No kick plus 0.05 to 0.85 makes 18 delays. With a toaster near, each is paired with each
    // relaunch delay, so a wait gives 324 actions instead of 18.
    std::vector<float> delays{-1};
    for (float d = 0.05f; d < 0.86f; d += 0.05f) delays.push_back(d);
    std::vector<FlipAction> out;
    for (float w : waits)
        for (float d : delays) {
            if (!toaster) {
                out.push_back({w, d, -1});
                continue;
            }
            for (float d2 : delays) out.push_back({w, d, d2});
        }
    return out;
}

FlipSolver::Plan FlipSolver::Solve(const State& from, int maxExpansions) const {
    struct Node {
        State state;
        int parent;
        FlipAction action;
        Outcome outcome;
    };
    std::vector<Node> nodes;
    nodes.push_back({from, -1, {}, {}});
    // Puts the largest x on top and, for nearly equal x, the earliest time. The queue holds
    // indices because nodes can move in memory as the vector grows.
    auto cmp = [&](int a, int b) {
        const State& sa = nodes[size_t(a)].state;
        const State& sb = nodes[size_t(b)].state;
        if (std::fabs(sa.x - sb.x) > 1e-4f) return sa.x < sb.x;
        return sa.time > sb.time;
    };
    std::priority_queue<int, std::vector<int>, decltype(cmp)> open(cmp);
    open.push(0);
    bool timed = !_g.movers.empty() || !_g.boards.empty();
    std::map<std::tuple<int, int, int, int>, bool> seen;
    Plan plan;
    plan.furthest = from.x;
    auto finish = [&](int leaf) {
        std::vector<Step> steps;
        // Follows the parents back to the root, which has no throw of its own, then reverses the
        // steps into playing order.
        for (int n = leaf; nodes[size_t(n)].parent >= 0; n = nodes[size_t(n)].parent)
            steps.push_back({nodes[size_t(n)].action, nodes[size_t(nodes[size_t(n)].parent)].state, nodes[size_t(n)].outcome});
        std::reverse(steps.begin(), steps.end());
        plan.steps = std::move(steps);
        plan.solved = true;
    };
    while (!open.empty() && plan.expansions < maxExpansions) {
        int n = open.top();
        open.pop();
        ++plan.expansions;
        // Must be a copy: the push_back below can reallocate nodes and leave a reference dangling.
        State s = nodes[size_t(n)].state;
        plan.furthest = std::max(plan.furthest, s.x);
        for (const FlipAction& a : Actions(s)) {
            Outcome o = Simulate(s, a);
            if (o.result == Result::Failed) continue;
            nodes.push_back({o.state, n, a, o});
            int id = int(nodes.size()) - 1;
            if (o.result == Result::Finished) {
                finish(id);
                return plan;
            }
            int boards = 0;
            for (size_t i = 0; i < o.state.boardStart.size(); ++i)
                if (o.state.boardStart[i] >= 0) boards |= 1 << (i % 30);
            // Landings with equal keys count as one, and the first is kept. x is rounded to
            // tenths, so 3.38 and 3.42 both give 34; time, in steps of 0.2 s, counts only in
            // levels with shelves or boards.
            auto key = std::make_tuple(o.solid, int(std::lround(o.state.x * 10)), boards,
                                       timed ? int(std::lround(o.state.time * 5)) : 0);
            if (seen.count(key)) {
                // The node is not queued yet, so dropping it leaves no stale index behind.
                nodes.pop_back();
                continue;
            }
            seen[key] = true;
            open.push(id);
        }
    }
    return plan;
}

}  // namespace meadow
