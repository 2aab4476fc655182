/*
 * Turns the argument list into an Options value, one argument after another, and holds the help
 * text. ParseOptions stops at the first problem and leaves one line in `error`. Values come from a
 * small helper that steps on to the next argument, and numbers pass through two converters that
 * take a whole word or refuse it. Rules that tie two options together are tested after the loop,
 * so the order in which they were given does not matter.
 */
#include "app/Options.h"

#include <cerrno>
#include <cstdlib>

namespace meadow {
namespace {

// The empty test is needed because strtol reads nothing from an empty string and leaves `end` on
// the terminator, which would pass as 0. "12x" fails because `end` stops at the x. `v` may be
// written even when the result is false, so callers look at it only after true.
bool ToLong(const std::string& s, long& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtol reports a number out of range through errno but never clears it, so a value left by
    // an earlier call has to be wiped first.
    errno = 0;
    v = std::strtol(s.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

bool ToDouble(const std::string& s, double& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtod(s.c_str(), &end);
    // strtod also accepts "nan", which is unequal even to itself. Without v == v it would get past
    // callers that test d < 0, since that comparison is false for it.
    return errno == 0 && *end == '\0' && v == v;
}

}  // namespace

const char* UsageText() {
    return "usage: meadow [options]\n"
           "  --headless            run without a window (no GPU, no display)\n"
           "  --frames N            stop after N frames\n"
           "  --seed S              fix every random draw (same run every time)\n"
           "  --data-dir DIR        keep saves and logs in DIR instead of $XDG_DATA_HOME/meadow\n"
           "  --scene NAME          start in scene NAME (for example Demo)\n"
           "  --screenshot FILE     write the frame at --at seconds as a PNG file, then quit\n"
           "  --at SECONDS          game time of the screenshot (default 0)\n"
           "  --autoplay SECONDS    let the built-in player play for that many game seconds\n"
           "  --jump-mode MODE      the jump challenge's variant: limited (stages) or infinite\n"
           "  --size WxH            window size in pixels (default: fit the screen, 9:16)\n"
           "  --check-data          validate every content file of data/ and exit\n"
           "  --record FILE         record the run (save, seed, clock, every input) into FILE\n"
           "  --replay FILE         play a recording back frame for frame (with --headless: at full speed)\n"
           "  --curve FILE.csv      with --autoplay: write the economy every game minute as CSV\n"
           "  --autoplay-profile P  with --autoplay: how the player plays, casual, engaged (default) or idle\n"
           "  --check-levels        prove with the solver that the bottle-flip levels can be completed\n"
           "  --levels WHICH        levels for --check-levels: all (default), sample, or list lines A-B\n"
           "  --write-levels FILE   write the bottle-flip level list made from its seed for the shipped rooms\n"
           "  --help                show this text\n";
}

// `args` must not contain the program name, since its first element is already read as an option.
// `o` is filled as the loop goes: after false it keeps what was read before the error, and an
// option given twice keeps its last value.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    o.args = args;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` past the value so that the loop does not read it again as an option; `a` still
        // names the option for the message. A leading dash is no obstacle: in "--at -1" the -1 is
        // taken as the value and then refused by the range test.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--check-data") {
            o.checkData = true;
        } else if (a == "--check-levels") {
            o.checkLevels = true;
        } else if (a == "--write-levels") {
            if (!value(o.writeLevels)) return false;
        } else if (a == "--levels") {
            if (!value(o.levels)) return false;
            // An empty argument still counts as a value for the helper, so it is refused here. The
            // comma expression stores the message and then yields false.
            if (o.levels.empty()) return error = "--levels needs all, sample or A-B", false;
        } else if (a == "--frames") {
            long n;
            if (!value(v)) return false;
            if (!ToLong(v, n) || n < 0) return error = "--frames needs a whole number of frames, got '" + v + "'", false;
            o.frames = n;
        } else if (a == "--seed") {
            long n;
            if (!value(v)) return false;
            // The range is tested while the number is still a long; cast first, 4294967296 would
            // wrap to 0 and be accepted.
            if (!ToLong(v, n) || n < 0 || n > 4294967295L)
                return error = "--seed needs a whole number from 0 to 4294967295, got '" + v + "'", false;
            o.seed = unsigned(n);
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
            if (o.dataDir.empty()) return error = "--data-dir needs a folder", false;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--screenshot") {
            if (!value(o.screenshotFile)) return false;
        } else if (a == "--at") {
            double d;
            if (!value(v)) return false;
            if (!ToDouble(v, d) || d < 0) return error = "--at needs seconds (0 or more), got '" + v + "'", false;
            o.at = d;
        } else if (a == "--autoplay") {
            double d;
            if (!value(v)) return false;
            if (!ToDouble(v, d) || d < 0) return error = "--autoplay needs seconds (0 or more), got '" + v + "'", false;
            o.autoplay = d;
        } else if (a == "--jump-mode") {
            if (!value(v)) return false;
            if (v == "limited") o.jumpMode = 1;
            else if (v == "infinite") o.jumpMode = 0;
            else return error = "--jump-mode needs limited or infinite, got '" + v + "'", false;
        } else if (a == "--size") {
            if (!value(v)) return false;
            size_t x = v.find('x');
            long w, h;
            // "720x1280" splits at index 3 into 720 and 1280. In "720x1280x2" the second part is
            // "1280x2", which ToLong refuses. `w` and `h` are compared only once both conversions
            // succeeded, and the lower limits keep 0 free to mean that no size was given.
            if (x == std::string::npos || !ToLong(v.substr(0, x), w) || !ToLong(v.substr(x + 1), h) || w < 90 ||
                h < 160 || w > 8192 || h > 8192)
                return error = "--size needs WIDTHxHEIGHT in pixels, got '" + v + "'", false;
            o.width = int(w);
            o.height = int(h);
        } else if (a == "--record") {
            if (!value(o.recordFile)) return false;
            if (o.recordFile.empty()) return error = "--record needs a file", false;
        } else if (a == "--replay") {
            if (!value(o.replayFile)) return false;
            if (o.replayFile.empty()) return error = "--replay needs a file", false;
        } else if (a == "--autoplay-profile") {
            if (!value(o.autoplayProfile)) return false;
            if (o.autoplayProfile != "casual" && o.autoplayProfile != "engaged" && o.autoplayProfile != "idle")
                return error = "--autoplay-profile needs casual, engaged or idle, got '" + o.autoplayProfile + "'",
                       false;
        } else if (a == "--curve") {
            if (!value(o.curveFile)) return false;
            if (o.curveFile.empty()) return error = "--curve needs a file", false;
        } else {
            error = "unknown option '" + a + "' (see meadow --help)";
            return false;
        }
    }
    if (!o.recordFile.empty() && !o.replayFile.empty()) return error = "--record and --replay do not go together", false;
    // `!o.autoplay` asks whether the option was given, not whether its value is zero, so
    // "--autoplay 0" is enough for --curve.
    if (!o.curveFile.empty() && !o.autoplay) return error = "--curve goes with --autoplay", false;
    if (!o.autoplayProfile.empty() && !o.autoplay) return error = "--autoplay-profile goes with --autoplay", false;
    return true;
}

}  // namespace meadow
