#pragma once
// VoboAdManager: the one door to rewarded videos. A screen names its placement
// (the event name) and gives the action for a video watched to the end and,
// optionally, one for a skipped video. When no video is ready the player gets
// the "no more ads" toast and nothing runs; otherwise exactly one of the two
// actions runs, once, in a later frame - never both, never twice, and never
// after the requesting scene (or the owner component, when one is given) is
// gone. Interstitial and banner calls are placement hooks that show nothing.
// One per process, kept across scene loads.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/Singleton.h"

namespace meadow {

class AdLocation;

class VoboAdManager : public Singleton<VoboAdManager> {
public:
    // The optional observer of ad results: 1 interstitial completed, 2 rewarded
    // video completed, 3 rewarded video skipped.
    using AD_FINISH_STATE = std::function<void(int)>;

    // Reads the settings ("ads.*"); the scene may change the fields before Awake.
    VoboAdManager();
    static VoboAdManager* instance() { return Instance(); }

    bool isShowNativeUI = false;
    std::string Attribution_key;  // the attribution service's developer key (a setting, never logged)
    std::string AppID_IOS, AppID_Google;
    int targetFrameRate = 60;
    Ref<GameObject> splashInterstitialAdObj;
    bool showBannerAd = true;
    int bannerAdPosition = 1;
    std::string leaderboardName;
    std::string androidOpenAdID, iosOpenAdID;
    std::string uads_rewarded = "singelRewarded0321";
    std::string uads_inter = "singelInter0321";
    std::string rewardAdsEventStr = "RewardedAdCompleted";
    int intersInterval = 0;
    int intersIntervalMax = 10;
    AD_FINISH_STATE adsFinishListerner;
    // Rewarded videos watched to the end in this run (figures of simulations).
    int rewardedCompleted = 0;

    // Rewarded videos. The actions run in the frame loop, bound to the scene
    // active now; the overload with an owner also drops them once it is gone.
    void ShowRewardedAd(const std::string& _eventName, std::function<void()> _action,
                        std::function<void()> _skipAction = nullptr);
    void ShowRewardedAd(Component* owner, const std::string& _eventName, std::function<void()> _action,
                        std::function<void()> _skipAction = nullptr);
    // Whether a video could play now (for screens that must not close before asking).
    bool IsRewardedAdReady() const;

    // Placement hooks: the interstitial counter, and banners that show nothing.
    void ShowInterstitialAd();
    void ShowBannerAd();
    void HideBannerAd();

    // The observer: Set replaces it and returns its id; Del clears it when the id is still the current one.
    uint64_t SetAdsFinishedListener(AD_FINISH_STATE listener);
    void DelAdsFinishedListener(uint64_t listenerId);

    // Results, from the ad kit's events and from AdNetworkScript.
    void OnRewardedAdCompleted(int network, AdLocation* location);
    void OnRewardedAdSkipped(int network, AdLocation* location);
    void OnInterstitialAdCompleted(int network, AdLocation* location);

    // Rewarded requests asked for and not settled yet.
    int pendingRequests() const;

    void OnSingletonAwake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnSingletonDestroy() override;

private:
    struct RewardRequest;
    void MakeRequest(Component* owner, bool hasOwner, const std::string& eventName, std::function<void()> action,
                     std::function<void()> skipAction);
    void Settle(const std::shared_ptr<RewardRequest>& request, bool watched);
    void Notify(int state);

    std::map<std::string, std::weak_ptr<RewardRequest>> _byLocation;  // location name -> its request
    uint64_t _listenerId = 0;
    uint64_t _tokens[3] = {0, 0, 0};
};

}  // namespace meadow
