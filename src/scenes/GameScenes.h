#pragma once
// GameScenes: the scene builders of the game and how a run starts and ends.
namespace meadow {

class Engine;
struct Options;

class GameScenes {
public:
    // Registers every scene builder with the engine.
    static void Register(Engine& engine, const Options& options);
    // Loads the first scene; false (with one logged line) when start-up cannot go on.
    static bool Start(Engine& engine, const Options& options);
    // True when a run with a fixed length (autoplay) has finished.
    static bool Done(Engine& engine, const Options& options);
};

}  // namespace meadow
