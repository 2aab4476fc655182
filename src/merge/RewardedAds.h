#pragma once
// RewardedAds: the merge world's way to rewarded videos: the VoboAdManager
// when it lives, or the two hooks when set (tests, simulations); with neither
// no video is ready.
// Show grants nothing unless the video completes, and the completion or skip
// action runs at most once and only while the asking component still lives,
// so a late or repeated answer can never pay twice or call into a gone scene.
#include <functional>
#include <string>

namespace meadow {

class Component;

class RewardedAds {
public:
    static inline std::function<bool()> isReady;
    // (placement, onDone, onSkip): the facade shows the "no ads" toast itself
    // and runs neither action when no video is ready.
    static inline std::function<void(const std::string&, std::function<void()>, std::function<void()>)> show;

    static bool IsReady();
    static void ShowRewardedAd(Component* owner, const std::string& placement, std::function<void()> onDone,
                               std::function<void()> onSkip = {});
};

}  // namespace meadow
