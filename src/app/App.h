#pragma once
// App: the program around the engine. Sets up the data folder, the log, the
// preference store and the window (or none), registers the game's scenes,
// drives the frame loop and shuts down with a full save on every way out:
// the window closed, SIGTERM or SIGINT, --frames or --screenshot reached.
#include "app/Options.h"

namespace meadow {

class App {
public:
    // Returns the process exit status: 0 on a normal end, 2 on bad options or an
    // unusable data folder, 1 when start-up failed for another reason.
    static int Main(int argc, char** argv);
    static int Run(const Options& options);

private:
    // Runs frames until a way out; returns how many ran.
    static long Loop(class Engine& engine, class Window& window, const Options& options);
    // A replayed frame's window events: input, pause, focus, quit and resizes.
    static void ApplyRecordedEvents(class Engine& engine, class Window& window, const struct RecordedFrame& frame);
};

}  // namespace meadow
