/*
 * Turns the outcome of one house video into the game's reward or skip reports. ShowRewardedAd
 * settles the two locations first, then hands the ad kit a handler that later passes the matching
 * one to VoboAdManager and, after it, to the static callback. A request that can't be shown goes
 * through the same handler as a failure, so there is one path for results.
 */
#include "services/AdNetworkScript.h"

#include "platform/device/AdKit.h"
#include "platform/device/Settings.h"
#include "platform/engine/Log.h"
#include "services/AdPlacements.h"
#include "services/CtavixTrace.h"
#include "services/VoboAdManager.h"

namespace meadow {

AdNetworkScript::AdNetworkScript() {
    _IsPersistent = true;
    iosGameID = Settings::GetString("secondaryNetwork.iosGameId");
    andGameID = Settings::GetString("secondaryNetwork.androidGameId");
    testMode = Settings::GetBool("secondaryNetwork.testMode", testMode);
}

void AdNetworkScript::OnSingletonAwake() { _gameId = andGameID; }

// The placement id plays no part: all placements share the answer for the secondary network, and
// without an ad kit it is false.
bool AdNetworkScript::IsRewardedAdReady(const std::string&) {
    AdKit* kit = AdKit::Get();
    return kit && kit->IsRewardedReady(AdNetworks::Secondary);
}

// The game shows no interstitial.
bool AdNetworkScript::IsInterstitialAdReady(const std::string&) { return false; }

void AdNetworkScript::ShowRewardedAd(const std::string& placementRewardedAdId, AdLocation* location,
                                     AdLocation* skipLocation) {
    // A skip must never report the completion location: without one given, it
    // is the facade's skip location of the same placement.
    if (!skipLocation)
        skipLocation = AdLocation::Get((location ? location->name() : std::string()) + AdPlacements::SkipSuffix);
    // Both location pointers are kept until the video ends, so they must stay valid that long. The
    // manager is looked up when the result arrives, not now, and may be gone by then.
    auto onResult = [location, skipLocation](HouseVideoResult result) {
        VoboAdManager* ads = VoboAdManager::Instance();
        switch (result) {
            case HouseVideoResult::Finished:
                CtavixTrace::RecordEvent("PlomixRewardComplete", 1, false);
                if (ads) ads->OnRewardedAdCompleted(AdNetworks::Secondary, location);
                if (RewardedAdCompleted) RewardedAdCompleted(AdNetworks::Secondary, location);
                break;
            case HouseVideoResult::Skipped:
                CtavixTrace::RecordEvent("PlomixRewardSkip", 1, false);
                if (ads) ads->OnRewardedAdSkipped(AdNetworks::Secondary, skipLocation);
                if (RewardedAdSkipped) RewardedAdSkipped(AdNetworks::Secondary, skipLocation);
                break;
            case HouseVideoResult::Failed:
                Log::Warning("[AdNetwork] the rewarded video failed to play; reported as skipped");
                if (ads) ads->OnRewardedAdSkipped(AdNetworks::Secondary, skipLocation);
                break;
        }
    };
    AdKit* kit = AdKit::Get();
    // The order matters: ShowVideo is reached only with a ready network and a kit. It gets a copy
    // of the handler, which leaves onResult usable for the queued failure below.
    if (!IsRewardedAdReady(placementRewardedAdId) || !kit || !kit->ShowVideo(onResult)) {
        Log::Warning("[AdNetwork] placement '" + placementRewardedAdId + "' is not ready");
        // Reported in the frame loop like any result, never inside this call.
        if (kit) kit->QueueFailure(onResult);
    }
}

void AdNetworkScript::ShowInterstitialAd(const std::string& placementInterstitialAdId) {
    if (!IsInterstitialAdReady(placementInterstitialAdId)) return;
    if (InterstitialAdCompleted) InterstitialAdCompleted(AdNetworks::Secondary, AdLocation::Default());
}

}  // namespace meadow
