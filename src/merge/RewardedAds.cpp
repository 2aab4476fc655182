#include "merge/RewardedAds.h"

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"

namespace meadow {

bool RewardedAds::IsReady() { return isReady && isReady(); }

void RewardedAds::ShowRewardedAd(Component* owner, const std::string& placement, std::function<void()> onDone,
                                 std::function<void()> onSkip) {
    if (!show) {
        Log::Info("[Ad Manager] no rewarded video for " + placement);
        return;
    }
    auto fired = std::make_shared<bool>(false);
    Ref<Component> who(owner);
    auto once = [fired, who](const std::function<void()>& fn) {
        if (*fired) return;
        *fired = true;
        if (fn && who) fn();
    };
    show(placement, [once, onDone] { once(onDone); }, [once, onSkip] { once(onSkip); });
}

}  // namespace meadow
