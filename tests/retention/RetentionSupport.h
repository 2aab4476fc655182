#pragma once
// Opening the retention panels in a built "Scene-Dev" (screenshots and tests).
#include <functional>
#include <string>

namespace meadow {

struct RetentionSupport {
    // Save values a panel needs before the scene is built.
    static void PrepareSave(const std::string& panel);
    // Opens the panel; run(seconds) advances the game. Returns 0.
    static float Open(const std::string& panel, const std::function<void(float)>& run);
};

}  // namespace meadow
