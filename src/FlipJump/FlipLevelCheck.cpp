/*
 * Rebuilds the chosen levels as layouts, turns each into solver geometry and searches for a way
 * from the spawn to the finish. Run only gathers failures and a count; Main prints them and turns
 * the outcome into an exit status: 0 with no failures, 1 with some, 2 when the check could not
 * run. WriteLevels is a separate command that generates the level list. Both commands need the
 * shared room catalogue and stop without it.
 */
#include "FlipJump/FlipLevelCheck.h"

#include <chrono>
#include <cstdio>

#include "FlipJump/FlipLevelLayout.h"
#include "FlipJump/FlipSolver.h"
#include "FlipJump/RandomLevelsData.h"
#include "FlipJump/RoomCatalogue.h"

namespace meadow {

bool FlipLevelCheck::Run(const std::string& which, std::vector<Failure>& failures, int& checked, std::string& error) {
    const RoomCatalogue* c = RoomCatalogue::Shared();
    if (!c) {
        error = std::string(RoomCatalogue::ResourcePath) + " did not load";
        return false;
    }
    std::vector<int> malformed;
    std::string text;
    std::vector<RandomLevel> levels = RandomLevelsData::Load();
    // An empty list gives last = -1, so the list loop runs zero times. A sample of 45 lines steps
    // through 0, 20 and 40.
    int first = 0, last = int(levels.size()) - 1, every = 1;
    bool hand = true;
    if (which == "sample") {
        every = 20;
    } else if (which != "all") {
        int a = 0, b = 0;
        if (std::sscanf(which.c_str(), "%d-%d", &a, &b) != 2 || a < 0 || b < a) {
            error = "--levels takes all, sample or A-B";
            return false;
        }
        first = a;
        // Clamping keeps the loop inside the list: with 100 lines, "90-250" checks 90 to 99. A
        // range leaves the hand-made levels out.
        last = std::min(b, last);
        hand = false;
    }
    checked = 0;
    auto check = [&](const FlipLevelLayout& layout, const std::string& name) {
        ++checked;
        // Reported on its own, even when the rooms that remain can be completed, because the level
        // is then not the one its list line describes.
        if (layout.skippedIndexes > 0)
            failures.push_back({name, std::to_string(layout.skippedIndexes) + " rooms not in the catalogue"});
        FlipSolver solver(layout.Geometry());
        FlipSolver::Plan plan = solver.Solve(solver.StartState(), 60000);
        // The furthest x is cut to one decimal and then to five characters: 12.37 becomes 12.3 and
        // prints as "12.30", while 123.47 prints as "123.4".
        if (!plan.solved)
            failures.push_back({name, "no way to the finish found (" + std::to_string(plan.expansions) +
                                          " states, furthest landing at x " + std::to_string(int(plan.furthest * 10) / 10.0).substr(0, 5) +
                                          " of " + std::to_string(int(layout.finish ? layout.finish->x : 0)) + ")"});
    };
    if (hand)
        for (size_t i = 0; i < c->handmade.size(); ++i)
            check(FlipLevelLayout::ForHandmade(*c, int(i)), "hand " + std::to_string(i));
    for (int line = first; line <= last; line += every)
        check(FlipLevelLayout::ForListLine(*c, levels, line), "list " + std::to_string(line));
    return true;
}

int FlipLevelCheck::WriteLevels(const std::string& path) {
    const RoomCatalogue* c = RoomCatalogue::Shared();
    if (!c) {
        std::printf("write-levels: %s did not load\n", RoomCatalogue::ResourcePath);
        return 2;
    }
    // The builder gets just the number of rooms, so a list should be written again when the
    // catalogue changes size or order: its lines refer to rooms by index.
    RandomLevelsBuilder builder(int(c->rooms.size()));
    std::vector<RandomLevel> levels = builder.CreateAll();
    if (!RandomLevelsData::Save(levels, path)) return 1;
    std::printf("write-levels: %d levels over %d rooms written to %s\n", int(levels.size()), int(c->rooms.size()), path.c_str());
    return 0;
}

int FlipLevelCheck::Main(const std::string& which) {
    auto begin = std::chrono::steady_clock::now();
    std::vector<Failure> failures;
    int checked = 0;
    std::string error;
    if (!Run(which, failures, checked, error)) {
        std::printf("check-levels: %s\n", error.c_str());
        return 2;
    }
    for (const Failure& f : failures) std::printf("level %s: %s\n", f.level.c_str(), f.reason.c_str());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("check-levels: %d levels checked, %d cannot be completed (%.1f s)\n", checked, int(failures.size()), seconds);
    return failures.empty() ? 0 : 1;
}

}  // namespace meadow
