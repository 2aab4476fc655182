#pragma once
// JumpHooks: the few places where other features plug into the jump course
// without the course knowing them: the start panel that holds input back, and
// the moment a new block has dropped into place (where a bonus fruit may be
// set next to it). Both are empty unless a feature registers itself.
#include <functional>
#include <vector>

#include "platform/engine/Math.h"

namespace meadow {

struct JumpHooks {
    // True while a start overlay covers the course (the jumper then ignores input).
    static inline std::function<bool()> startOverlayOpen;
    static bool StartOverlayOpen() { return startOverlayOpen && startOverlayOpen(); }

    // A block of the course has settled: its top-face centre, the stage, whether it ends the stage.
    using BlockSettled = std::function<void(Vector3 center, int level, bool isEnd)>;
    static inline std::vector<BlockSettled> blockSettled;
    static void NotifyBlockSettled(Vector3 center, int level, bool isEnd) {
        auto listeners = blockSettled;
        for (auto& fn : listeners)
            if (fn) fn(center, level, isEnd);
    }
    static void Reset() {
        startOverlayOpen = nullptr;
        blockSettled.clear();
    }
};

}  // namespace meadow
