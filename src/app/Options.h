#pragma once
// Options: the command line of the meadow program.
#include <optional>
#include <string>
#include <vector>

namespace meadow {

struct Options {
    bool headless = false;
    bool help = false;
    bool checkData = false;
    bool checkLevels = false;
    std::string levels = "all";       // which levels --check-levels checks
    std::string writeLevels;          // --write-levels: where to write the generated level list
    std::optional<long> frames;        // stop after this many frames
    std::optional<unsigned> seed;      // fixes every random draw
    std::string dataDir;               // overrides the persistent data folder
    std::string scene;                 // first scene instead of the normal start
    std::string screenshotFile;        // write a PNG of the frame at `at` seconds, then quit
    double at = 0;                     // game seconds
    std::optional<double> autoplay;    // play with the built-in player for this many game seconds
    int width = 0, height = 0;         // window size; 0 = fit the screen
    std::string recordFile;            // write a recording of the run here
    std::string replayFile;            // play a recording back
    std::string curveFile;             // with autoplay: one CSV row of the economy a game minute
    std::string autoplayProfile;       // with autoplay: casual, engaged (the default) or idle
    std::vector<std::string> args;     // the command line as given (a recording keeps it)
    std::optional<int> jumpMode;       // the jump challenge's variant: 0 endless, 1 stages
};

// Parses argv; on a bad option returns false with one line in `error`.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
const char* UsageText();

}  // namespace meadow
