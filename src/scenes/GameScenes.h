#pragma once
// GameScenes: the scene builders of the game and how a run starts and ends.
#include <optional>
#include <string>

namespace meadow {

class Engine;

// How a run starts: what the program's command line asks of the game.
struct StartOptions {
    std::string scene;               // first scene instead of the normal start
    std::optional<double> autoplay;  // play with the built-in player for this many game seconds
    std::optional<int> jumpMode;     // the jump challenge's variant: 0 endless, 1 stages
};

class GameScenes {
public:
    // Registers every scene builder with the engine.
    static void Register(Engine& engine, const StartOptions& options);
    // Loads the first scene; false (with one logged line) when start-up cannot go on.
    static bool Start(Engine& engine, const StartOptions& options);
    // True when a run with a fixed length (autoplay) has finished.
    static bool Done(Engine& engine, const StartOptions& options);
};

}  // namespace meadow
