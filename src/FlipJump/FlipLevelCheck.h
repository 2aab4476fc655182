#pragma once
// FlipLevelCheck: proves with the solver that the shipped flip levels can be
// completed (meadow --check-levels [--levels all|sample|A-B]): the hand-made
// levels and the lines of the level list, each from its start to its finish.
// Prints one line per level that cannot be completed and a summary; the
// result is 0 when every checked level can be completed.
#include <functional>
#include <string>
#include <vector>

namespace meadow {

class FlipLevelCheck {
public:
    struct Failure {
        std::string level;  // "hand 3" or "list 120"
        std::string reason;
    };
    // `which`: "all" (every hand-made level and every list line), "sample"
    // (the hand-made levels and every 20th line), or "A-B" (list lines A..B).
    // False with `error` when `which` is not one of these or the data is missing.
    static bool Run(const std::string& which, std::vector<Failure>& failures, int& checked, std::string& error);
    // The command: prints and returns the exit status.
    static int Main(const std::string& which);
    // Writes the level list made from the seed for the shipped catalogue (meadow --write-levels FILE).
    static int WriteLevels(const std::string& path);
};

}  // namespace meadow
