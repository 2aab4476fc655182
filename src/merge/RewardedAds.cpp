/*
 * Sends rewarded-video questions and requests to a hook if it is set, otherwise to the
 * VoboAdManager. The two hooks are tested separately, so setting one does not redirect the other
 * call.
 */
#include "merge/RewardedAds.h"

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "services/VoboAdManager.h"

namespace meadow {

bool RewardedAds::IsReady() {
    if (isReady) return isReady();
    VoboAdManager* ads = VoboAdManager::Instance();
    return ads && ads->IsRewardedAdReady();
}

void RewardedAds::ShowRewardedAd(Component* owner, const std::string& placement, std::function<void()> onDone,
                                 std::function<void()> onSkip) {
    if (!show) {
        if (VoboAdManager* ads = VoboAdManager::Instance()) {
            ads->ShowRewardedAd(owner, placement, std::move(onDone), std::move(onSkip));
            return;
        }
        Log::Info("[Ad Manager] no rewarded video for " + placement);
        return;
    }
    // Shared by the copies of the callback below, so a skip that follows a completion finds it
    // already set and does nothing.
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
