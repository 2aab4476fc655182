#pragma once
// AdsManager: the scene's facade over the primary ad network's SDK (static
// and video interstitials, a rewarded video, a banner), kept as flags and
// one-shot callbacks. Results are settled when the game is back in front
// after a full-screen ad. The game uses only its banner call (which shows
// nothing) and the interstitial readiness; rewarded placements go through
// VoboAdManager. On the desktop the SDK is a stand-in over the ad kit: the
// rewarded slot plays the house video and interstitials never fill.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Singleton.h"

namespace meadow {

// The primary network's SDK as AdsManager drives it. Callbacks come in the frame loop.
class PrimaryAdSdk {
public:
    enum class Slot { Interstitial, VideoInterstitial, Rewarded };
    virtual ~PrimaryAdSdk() = default;
    virtual void Initialize(const std::string& appId) = 0;
    virtual void Load(Slot slot, const std::string& unitId) = 0;
    virtual bool IsLoaded(Slot slot) const = 0;
    virtual void Show(Slot slot) = 0;

    std::function<void(Slot)> onLoaded, onFailedToLoad, onClosed;
    std::function<void()> onEarnedReward;
};

class AdsManager : public Singleton<AdsManager> {
public:
    // Reads the settings ("primaryNetwork.*"); `sdk` null means this platform's SDK.
    explicit AdsManager(std::unique_ptr<PrimaryAdSdk> sdk = nullptr);
    ~AdsManager() override;

    std::string appId, bannerUnitId, interstitialUnitId, videoUnitId, rewardedUnitId;
    bool IsAutoReloadAgain = true;

    bool IsRewardVideoAvailable = false, IsVideoAdsAvailable = false, IsFullScreenAvailable = false,
         IsBannerAvailable = false;
    bool IsRewardClosed = false, IsRewardValid = false;
    bool IsWatchedRewardAds = false, IsWatchedVideoAds = false, IsWatchedInterstitialAds = false;

    // One-shot callbacks, each cleared after it runs.
    std::function<void()> OnCompletedRewardVideo, OnFailedRewardVideo;
    std::function<void()> OnCompletedVideo, OnFailedVideo;
    std::function<void()> OnCompletedFullScreen, OnFailedFullScreen;

    void ExecuteRewardAds(std::function<void()> onCompleted, std::function<void()> onFailed);
    void ExecuteVideoAds(std::function<void()> onCompleted, std::function<void()> onFailed);
    void ExecuteFullScreenAds(std::function<void()> onCompleted, std::function<void()> onFailed);
    void ExecuteBanner();
    void RefreshRewardVideo();
    void RefreshVideo();
    void RefreshInterstitial();

    PrimaryAdSdk& sdk() { return *_sdk; }

    void OnSingletonAwake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

private:
    void Settle();
    Routine SettleNextFrame(PrimaryAdSdk::Slot slot);
    static void RunOnce(std::function<void()>& callback);

    std::unique_ptr<PrimaryAdSdk> _sdk;
};

// The calling component's door to AdsManager; each call does nothing (false) without one.
struct AdManagerExtension {
    static void ExecuteRewardAds(Component* mono, std::function<void()> onCompleted, std::function<void()> onFailed);
    static void ExecuteVideoAds(Component* mono, std::function<void()> onCompleted, std::function<void()> onFailed);
    static void ExecuteFullScreenAds(Component* mono, std::function<void()> onCompleted,
                                     std::function<void()> onFailed);
    static void ExecuteBanner(Component* mono);
    static bool IsRewardVideoAvailable(Component* mono);
    static bool IsVideoAvailable(Component* mono);
    static bool IsFullScreenAvailable(Component* mono);
    static void RefreshRewardVideo(Component* mono);
    static void RefreshVideo(Component* mono);
};

}  // namespace meadow
