#pragma once
// SaveKeeper: keeps the save current while the game runs. At the end of every
// frame it hands the real time to PlayerData::Tick, which commits one moment of
// the working copy every PlayerData::CommitSeconds. While the save cannot be
// written it tells the player once with a toast (again after it recovered and
// failed anew); the game plays on and every moment tries again.
#include <string>

#include "platform/engine/EngineSystem.h"

namespace meadow {

class SaveKeeper : public EngineSystem {
public:
    int order() const override { return 1000; }  // after every other system's frame end
    void OnFrameEnd() override;

    // Seconds of real time on a steady clock.
    static double RealSeconds();
    // Appends every committed moment's digest to this file (the kill tests).
    static void TraceMomentsTo(const std::string& path);

private:
    bool _told = false;
};

}  // namespace meadow
