#pragma once
// AdNetworkScript: the bridge to the secondary video network's placements. It
// tells whether a placement is ready and shows it; a finished video records
// "PlomixRewardComplete" and reports the completion location to VoboAdManager,
// a skipped one "PlomixRewardSkip" and the skip location. A video that failed
// to play is reported as skipped, so the caller always hears back. On the
// desktop the placements are served by the ad kit's house video. One per process.
#include <functional>
#include <string>

#include "platform/engine/Singleton.h"

namespace meadow {

class AdLocation;

class AdNetworkScript : public Singleton<AdNetworkScript> {
public:
    // Reads the settings ("secondaryNetwork.*"); the active game id is the Android one.
    AdNetworkScript();

    std::string iosGameID, andGameID;
    bool testMode = false;
    const std::string& gameId() const { return _gameId; }

    bool IsRewardedAdReady(const std::string& placementRewardedAdId);
    bool IsInterstitialAdReady(const std::string& placementInterstitialAdId);
    // Shows a rewarded placement; the result goes to VoboAdManager with the secondary network's id
    // (a skip with `skipLocation`, by default the location named after `location` + "Skiped").
    void ShowRewardedAd(const std::string& placementRewardedAdId, AdLocation* location,
                        AdLocation* skipLocation = nullptr);
    void ShowInterstitialAd(const std::string& placementInterstitialAdId);

    // Raised after the results (network id, location).
    using Event = std::function<void(int network, AdLocation* location)>;
    static inline Event InterstitialAdCompleted;
    static inline Event RewardedAdSkipped;
    static inline Event RewardedAdCompleted;

    void OnSingletonAwake() override;

private:
    std::string _gameId;
};

}  // namespace meadow
