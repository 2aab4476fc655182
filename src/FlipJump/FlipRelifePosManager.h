#pragma once
// FlipRelifePosManager: the places a revived bottle may be put, gathered from
// every room of the level, and the two outcomes of the revive video.
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class Transform;

class FlipRelifePosManager : public Singleton<FlipRelifePosManager> {
public:
    std::vector<Vector3> l_relifePos;

    void AddRelifePos(const std::vector<Transform*>& _trans);
    void Clear() { l_relifePos.clear(); }
    // The registered position nearest to the bottle along x (ties: the earlier one);
    // with none registered, the level's start checkpoint.
    Vector3 GetClosePos() const;
    // Position nearest to `x`, or `fallback` when none is registered.
    static Vector3 ClosestTo(const std::vector<Vector3>& positions, float x, Vector3 fallback);

    // Revive video watched: the bottle stands again at the nearest position.
    void RelifeAdsComplete();
    // Revive video skipped or failed: the level is lost.
    void SkipRelifeAds();

};

}  // namespace meadow
