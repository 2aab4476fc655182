#pragma once
// PointerRay: turns a pointer position (window pixels, y down) into a world
// ray for picking. The app points it at the main camera once a camera exists:
//     PointerRay::Set([](Vector2 p) { return Camera::main()->ScreenPointToRay(p); });
// so input code needs no rendering; tests set a simple ray of their own.
#include <functional>
#include <optional>

#include "platform/engine/Math.h"

namespace meadow {

class PointerRay {
public:
    using Provider = std::function<Ray(Vector2 screen)>;

    static void Set(Provider provider);
    static bool IsSet();
    // The ray under the screen point; empty (with one error line per run of
    // misses) while no provider is set.
    static std::optional<Ray> From(Vector2 screen);
    static void Reset() { Set(nullptr); }
};

}  // namespace meadow
