/*
 * Connects a screen's rewarded-video request with the ad kit's later result. MakeRequest arms two
 * ad locations, one for "watched" and one for "skipped", that share one RewardRequest. The kit's
 * events reach OnRewardedAdCompleted or OnRewardedAdSkipped, which run the location's action, and
 * that leads to Settle. Settle disarms both locations, checks that the scene and the owner still
 * exist, and then runs the screen's action. The locations' actions own the request, while
 * _byLocation holds just weak references for cleanup and counting.
 */
#include "services/VoboAdManager.h"

#include <set>

#include "core/ApplicationLanguage.h"
#include "core/GameHooks.h"
#include "core/MessageManager.h"
#include "core/PlayerData.h"
#include "platform/device/AdKit.h"
#include "platform/device/Analytics.h"
#include "platform/device/Attribution.h"
#include "platform/device/Settings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "services/AdPlacements.h"
#include "services/CtavixTrace.h"
#include "services/HouseVideoPanel.h"

namespace meadow {

// One rewarded request: its two actions, what it is bound to, and whether a
// result already settled it.
struct VoboAdManager::RewardRequest {
    std::string eventName;
    std::function<void()> done, skip;
    // Kept apart from the Ref because an owner that has been destroyed reads as empty, just like
    // one that was never given.
    bool hasOwner = false;
    Ref<Component> owner;
    // The kit's scene counter when the request was made; Settle compares it with the current one.
    uint64_t sceneEpoch = 0;
    bool settled = false;
};

VoboAdManager::VoboAdManager() {
    _IsPersistent = true;
    // The fields' initial values are passed along with the keys, so those defaults are written in
    // the header alone.
    isShowNativeUI = Settings::GetBool("ads.isShowNativeUI", isShowNativeUI);
    Attribution_key = Settings::GetString("attribution.developerKey");
    AppID_IOS = Settings::GetString("ads.appIdIos");
    AppID_Google = Settings::GetString("ads.appIdGoogle");
    targetFrameRate = Settings::GetInt("ads.targetFrameRate", targetFrameRate, 1, 240);
    showBannerAd = Settings::GetBool("ads.showBannerAd", showBannerAd);
    bannerAdPosition = Settings::GetInt("ads.bannerAdPosition", bannerAdPosition);
    leaderboardName = Settings::GetString("ads.leaderboardName");
    androidOpenAdID = Settings::GetString("ads.androidOpenAdId");
    iosOpenAdID = Settings::GetString("ads.iosOpenAdId");
    uads_rewarded = Settings::GetString("ads.uadsRewarded", uads_rewarded);
    uads_inter = Settings::GetString("ads.uadsInter", uads_inter);
    rewardAdsEventStr = Settings::GetString("ads.rewardAdsEventStr", rewardAdsEventStr);
    intersIntervalMax = Settings::GetInt("ads.intersIntervalMax", intersIntervalMax);
}

// ---------------------------------------------------------------------------
// Lifecycle

void VoboAdManager::OnSingletonAwake() {
    // Applied here and not in the constructor, so a value changed before Awake takes effect.
    if (Engine* engine = Engine::Current()) engine->targetFrameRate = targetFrameRate;
    // The house video's look travels with the facade.
    if (!gameObject()->GetComponent<HouseVideoPanel>()) gameObject()->AddComponent<HouseVideoPanel>();
    // The hooks look up the instance at each call and do not capture this, so they do nothing when
    // there is no facade.
    GameHooks::hideBanner = [] {
        if (VoboAdManager* ads = Instance()) ads->HideBannerAd();
    };
    GameHooks::showBanner = [] {
        if (VoboAdManager* ads = Instance()) ads->ShowBannerAd();
    };
}

void VoboAdManager::OnEnable() {
    AdKit* kit = AdKit::Get();
    // A duplicate must not subscribe: the handlers go to Instance(), so a second set would report
    // each result twice.
    if (!kit || Instance() != this) return;
    _tokens[0] = kit->OnRewardedCompleted([](int network, AdLocation* location) {
        if (VoboAdManager* ads = Instance()) ads->OnRewardedAdCompleted(network, location);
    });
    _tokens[1] = kit->OnRewardedSkipped([](int network, AdLocation* location) {
        if (VoboAdManager* ads = Instance()) ads->OnRewardedAdSkipped(network, location);
    });
    _tokens[2] = kit->OnInterstitialCompleted([](int network, AdLocation* location) {
        if (VoboAdManager* ads = Instance()) ads->OnInterstitialAdCompleted(network, location);
    });
}

void VoboAdManager::Start() {
    if (GameObject* splash = splashInterstitialAdObj.Get()) splash->SetActive(false);
    ShowBannerAd();
}

void VoboAdManager::OnDisable() {
    AdKit* kit = AdKit::Get();
    // Zero marks "not subscribed". Resetting the tokens keeps a second disable from unsubscribing
    // again, and OnEnable fetches new ones.
    for (uint64_t& token : _tokens) {
        if (kit && token) kit->Unsubscribe(token);
        token = 0;
    }
}

void VoboAdManager::OnSingletonDestroy() {
    // Locations outlive the facade: they must not keep its requests.
    for (auto& [name, request] : _byLocation)
        if (!request.expired()) AdLocation::Get(name)->action = nullptr;
    _byLocation.clear();
    GameHooks::hideBanner = nullptr;
    GameHooks::showBanner = nullptr;
}

// ---------------------------------------------------------------------------
// Rewarded videos

void VoboAdManager::ShowRewardedAd(const std::string& _eventName, std::function<void()> _action,
                                   std::function<void()> _skipAction) {
    // Without an owner the request is bound to the scene alone.
    MakeRequest(nullptr, false, _eventName, std::move(_action), std::move(_skipAction));
}

void VoboAdManager::ShowRewardedAd(Component* owner, const std::string& _eventName, std::function<void()> _action,
                                   std::function<void()> _skipAction) {
    // A null owner is treated as no owner, not as one that is already gone.
    MakeRequest(owner, owner != nullptr, _eventName, std::move(_action), std::move(_skipAction));
}

bool VoboAdManager::IsRewardedAdReady() const {
    AdKit* kit = AdKit::Get();
    return kit && kit->houseVideo().PeekReady();
}

void VoboAdManager::MakeRequest(Component* owner, bool hasOwner, const std::string& eventName,
                                std::function<void()> action, std::function<void()> skipAction) {
    AdKit* kit = AdKit::Get();
    int network = kit ? kit->DefaultNetwork(AdType::Rewarded) : AdNetworks::House;
    // Returns before anything is armed, so neither action runs. With no kit, the network chosen
    // above is never used.
    if (!kit || !kit->IsRewardedReady(network)) {
        Log::Info("[Ad Manager] no rewarded video ready for '" + eventName + "'");
        MessageManagerExtension::ShowMessage(this, ApplicationLanguage::Text_description_no_more_ads);
        return;
    }
    auto request = std::make_shared<RewardRequest>();
    request->eventName = eventName;
    request->done = std::move(action);
    request->skip = std::move(skipAction);
    request->hasOwner = hasOwner;
    request->owner = owner;
    request->sceneEpoch = kit->sceneEpoch();

    // Both locations carry a one-shot action of this request; whichever runs
    // first settles it and disarms the other.
    Ref<Component> self(this);
    // Stores an action that holds the request and a Ref to this facade, so a result that comes
    // after the facade is gone is ignored. The flag tells Settle which of the two actions to take.
    auto arm = [&](const std::string& name, bool watched) {
        AdLocation* location = AdLocation::Get(name, [self, request, watched] {
            if (auto* ads = static_cast<VoboAdManager*>(self.Get())) ads->Settle(request, watched);
        });
        _byLocation[name] = request;
        return location;
    };
    AdLocation* complete = arm(eventName, true);
    AdLocation* skip = arm(eventName + AdPlacements::SkipSuffix, false);
    // When the kit refuses, the request is settled at once and both locations are disarmed, so a
    // late result finds nothing to run. The map entries stay, but they expire when this method
    // returns and the last owner of the request goes.
    if (!kit->ShowRewarded(network, complete, skip)) {
        request->settled = true;
        complete->action = nullptr;
        skip->action = nullptr;
        MessageManagerExtension::ShowMessage(this, ApplicationLanguage::Text_description_no_more_ads);
    }
}

void VoboAdManager::Settle(const std::shared_ptr<RewardRequest>& request, bool watched) {
    // The first result wins; a "skipped" that follows a "completed" ends here.
    if (request->settled) return;
    request->settled = true;
    for (const std::string& name : {request->eventName, request->eventName + AdPlacements::SkipSuffix}) {
        auto it = _byLocation.find(name);
        // A newer request under the same name may have taken over the entry; its action must stay
        // armed.
        if (it == _byLocation.end() || it->second.lock() != request) continue;
        // Destroys the action stored in the location. The request parameter refers into the action
        // now running, which is why the event handlers run a copy.
        AdLocation::Get(name)->action = nullptr;
        _byLocation.erase(it);
    }
    // Picks one action and drops the other, which frees whatever that one had captured.
    std::function<void()> action = watched ? std::move(request->done) : std::move(request->skip);
    request->done = nullptr;
    request->skip = nullptr;
    AdKit* kit = AdKit::Get();
    // A missing kit counts as a scene that was left. With counter 4 at the request and 5 at the
    // result, nothing runs, even for a video watched to the end.
    bool sceneGone = !kit || kit->sceneEpoch() != request->sceneEpoch;
    if (sceneGone || (request->hasOwner && !request->owner)) {
        Log::Info("[Ad Manager] '" + request->eventName + "' ended after its screen was left; nothing runs");
        return;
    }
    // Runs last, when the request is fully cleared, so the action can ask for another video under
    // the same name.
    if (action) action();
}

int VoboAdManager::pendingRequests() const {
    // A set, because one request has two entries in the map, its name and the name with the skip
    // suffix, and must count once.
    std::set<const RewardRequest*> live;
    for (auto& [name, weak] : _byLocation)
        if (auto r = weak.lock(); r && !r->settled) live.insert(r.get());
    return int(live.size());
}

void VoboAdManager::OnRewardedAdCompleted(int network, AdLocation* location) {
    // Counted, recorded and told to the listener before the location is looked at, so a result
    // without a location or an armed action still shows in the figures. The listener hears of the
    // video before the screen's action runs.
    ++rewardedCompleted;
    CtavixTrace::RecordEvent("total_reward" + tavixTrace::Clean(PlayerData::ad_network), 1, false);
    Notify(2);
    if (!location) return;
    Log::Info("OnRewardedAdCompleted=>" + location->name());
    if (!location->action) return;
    CtavixTrace::RecordEvent(location->name() + "Completed", 1, false);
    // A copy: running it clears the location's action.
    std::function<void()> action = location->action;
    action();
}

void VoboAdManager::OnRewardedAdSkipped(int network, AdLocation* location) {
    CtavixTrace::RecordEvent("RewardedAdSkipped", 1, false);
    Notify(3);
    if (!location) return;
    Log::Info("OnRewardedAdSkipped=>" + location->name());
    // The skip location is armed even when the screen gave no skip action, so Settle still runs
    // and disarms the "watched" location.
    if (!location->action) return;
    std::function<void()> action = location->action;
    action();
}

void VoboAdManager::OnInterstitialAdCompleted(int network, AdLocation* location) {
    Notify(1);
    const std::string name = "InterstitialAdCompleted";
    Analytics::LogEvent(name);
    // The listener and Analytics have already been told by now; without tracking, just the bridge
    // and the attribution event are left out.
    if (!CtavixTrace::Instance()) {
        Log::Error("not inited!");
        return;
    }
    if (tavixTrace* bridge = CtavixTrace::GetTavixTrace()) bridge->RecordEvent(name);
    Attribution::TrackRichEvent(name, {{name, "1"}});
}

// ---------------------------------------------------------------------------
// Placement hooks and the observer

void VoboAdManager::ShowInterstitialAd() {
    ++intersInterval;
    // With the default of 10, the tenth call resets the counter and hides the splash object. A
    // maximum of 0 or less makes this happen on each call.
    if (intersInterval >= intersIntervalMax) {
        intersInterval = 0;
        if (GameObject* splash = splashInterstitialAdObj.Get()) splash->SetActive(false);
    }
}

void VoboAdManager::ShowBannerAd() {}

void VoboAdManager::HideBannerAd() {
    if (AdKit* kit = AdKit::Get()) kit->HideBanner();
}

uint64_t VoboAdManager::SetAdsFinishedListener(AD_FINISH_STATE listener) {
    adsFinishListerner = std::move(listener);
    // Ids start at 1, so 0 can serve a caller as "no listener".
    return ++_listenerId;
}

void VoboAdManager::DelAdsFinishedListener(uint64_t listenerId) {
    // An old id is ignored: if A got 1 and B then got 2, deleting 1 leaves B in place.
    if (listenerId == _listenerId) adsFinishListerner = nullptr;
}

void VoboAdManager::Notify(int state) {
    if (adsFinishListerner) {
        // Calls a copy, so the listener may replace or delete itself while it runs.
        AD_FINISH_STATE listener = adsFinishListerner;
        listener(state);
    }
}

}  // namespace meadow
