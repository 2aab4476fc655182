/*
 * Runs ad requests for three slots and answers each with a completed or a failed callback. An
 * Execute call stores both callbacks and shows the ad if its slot is loaded; otherwise it starts a
 * load and fails at once. SDK events only set flags; closing an ad leads through Settle to a
 * coroutine that, one frame later, reads the flags, runs one callback, drops the other and may
 * reload the slot. AdManagerExtension forwards to the current manager instance.
 */
#include "services/AdsManager.h"

#include "platform/device/AdKit.h"
#include "platform/device/Settings.h"
#include "platform/engine/Log.h"
#include "services/CtavixTrace.h"

namespace meadow {
namespace {

using Slot = PrimaryAdSdk::Slot;

// The desktop's primary network: the rewarded slot fills while the house video
// is ready and plays it; interstitials never fill (the game shows none).
class HousePrimarySdk : public PrimaryAdSdk {
public:
    void Initialize(const std::string&) override { Log::Info("[Ad Manager] primary network: house stand-in"); }

    // The flag is set at once, but the handler runs later from the kit's queue, so a caller can
    // finish its own work first. Without a kit the flag keeps its old value and no handler runs.
    void Load(Slot slot, const std::string&) override {
        AdKit* kit = AdKit::Get();
        if (!kit) return;
        // This is a snapshot: IsLoaded repeats it until the next Load or Show, even if the video's
        // state changes meanwhile.
        bool fills = slot == Slot::Rewarded && kit->houseVideo().PeekReady();
        _loaded[int(slot)] = fills;
        kit->Post([this, life = std::weak_ptr<int>(_life), slot, fills] {
            if (life.expired()) return;
            // The handler is picked when the post runs, so one assigned after Load still gets the
            // result.
            auto& cb = fills ? onLoaded : onFailedToLoad;
            if (cb) cb(slot);
        });
    }

    bool IsLoaded(Slot slot) const override { return _loaded[int(slot)]; }

    void Show(Slot slot) override {
        AdKit* kit = AdKit::Get();
        // Showing uses up the slot, so another Show needs a new Load first.
        _loaded[int(slot)] = false;
        if (!kit || slot != Slot::Rewarded) return;
        bool shown = kit->ShowVideo([this, life = std::weak_ptr<int>(_life)](HouseVideoResult result) {
            if (life.expired()) return;
            // The reward is reported before the close, because the close starts the settling that
            // looks at it. A skipped or failed video sends only the close and so ends as a failed
            // request.
            if (result == HouseVideoResult::Finished && onEarnedReward) onEarnedReward();
            if (onClosed) onClosed(Slot::Rewarded);
        });
        // A video that didn't start still reports a close, with no reward before it; otherwise the
        // request would stay open with its callbacks stored.
        if (!shown)
            kit->Post([this, life = std::weak_ptr<int>(_life)] {
                if (!life.expired() && onClosed) onClosed(Slot::Rewarded);
            });
    }

private:
    // One flag per slot, indexed by the slot's integer value, so those values must stay within 0
    // to 2.
    bool _loaded[3] = {false, false, false};
    // Results posted to the kit's queue may outlive this SDK (a scene change): they check it.
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace

AdsManager::AdsManager(std::unique_ptr<PrimaryAdSdk> sdk) : _sdk(std::move(sdk)) {
    // A caller may pass its own SDK; null selects the house one.
    if (!_sdk) _sdk = std::make_unique<HousePrimarySdk>();
    appId = Settings::GetString("primaryNetwork.appId");
    bannerUnitId = Settings::GetString("primaryNetwork.bannerUnitId");
    interstitialUnitId = Settings::GetString("primaryNetwork.interstitialUnitId");
    videoUnitId = Settings::GetString("primaryNetwork.videoUnitId");
    rewardedUnitId = Settings::GetString("primaryNetwork.rewardedUnitId");
    // The member's own value serves as the default when the setting is absent.
    IsAutoReloadAgain = Settings::GetBool("primaryNetwork.autoReload", IsAutoReloadAgain);
}

AdsManager::~AdsManager() = default;

// The member is emptied before the call, so a callback that starts a new request can store its own
// callbacks here without having them wiped on return. An empty callback is ignored.
void AdsManager::RunOnce(std::function<void()>& callback) {
    std::function<void()> fn = std::move(callback);
    callback = nullptr;
    if (fn) fn();
}

void AdsManager::OnSingletonAwake() {
    _sdk->Initialize(appId);
    Log::Info("show interstitial");
    Log::Info("show interstitial video");
    Log::Info("[Ad Manager] Init Event Completed!");

    // The handlers are attached before the first loads below, since a load reports through them.
    _sdk->onLoaded = [this](Slot slot) {
        switch (slot) {
            case Slot::Rewarded:
                IsRewardVideoAvailable = true;
                // A fresh ad starts with both marks cleared, so a reward earned on the previous
                // one can't pay for it.
                IsRewardClosed = false;
                IsRewardValid = false;
                break;
            case Slot::VideoInterstitial: IsVideoAdsAvailable = true; break;
            case Slot::Interstitial: IsFullScreenAvailable = true; break;
        }
    };
    _sdk->onFailedToLoad = [this](Slot slot) {
        switch (slot) {
            case Slot::Rewarded:
                IsRewardVideoAvailable = false;
                // Does nothing when no request is waiting, as with the loads made at start-up.
                RunOnce(OnFailedRewardVideo);
                break;
            case Slot::VideoInterstitial: IsVideoAdsAvailable = false; break;
            case Slot::Interstitial: IsFullScreenAvailable = false; break;
        }
    };
    _sdk->onEarnedReward = [this] { IsRewardValid = true; };
    _sdk->onClosed = [this](Slot slot) {
        switch (slot) {
            case Slot::Rewarded:
                IsWatchedRewardAds = true;
                IsRewardClosed = true;
                break;
            case Slot::VideoInterstitial: IsWatchedVideoAds = true; break;
            case Slot::Interstitial: IsWatchedInterstitialAds = true; break;
        }
        // The house video never leaves the game, so closing it is the return to the front.
        Settle();
    };
    // Only empty slots are loaded, so an SDK that arrives with a filled slot keeps its ad.
    if (!_sdk->IsLoaded(Slot::Interstitial)) RefreshInterstitial();
    if (!_sdk->IsLoaded(Slot::VideoInterstitial)) RefreshVideo();
    if (!_sdk->IsLoaded(Slot::Rewarded)) RefreshRewardVideo();
}

void AdsManager::RefreshInterstitial() {
    Log::Info("[Ad Manager] RefreshInterstitial!");
    _sdk->Load(Slot::Interstitial, interstitialUnitId);
}

void AdsManager::RefreshVideo() {
    Log::Info("[Ad Manager] RefreshVideo!");
    _sdk->Load(Slot::VideoInterstitial, videoUnitId);
}

void AdsManager::RefreshRewardVideo() {
    Log::Info("[Ad Manager] RefreshRewardVideo!");
    _sdk->Load(Slot::Rewarded, rewardedUnitId);
}

// Stores the callbacks first, replacing those of an earlier request for this slot. With an ad
// loaded, the answer comes after it closes; without one, onFailed runs before this method returns.
void AdsManager::ExecuteRewardAds(std::function<void()> onCompleted, std::function<void()> onFailed) {
    OnCompletedRewardVideo = std::move(onCompleted);
    OnFailedRewardVideo = std::move(onFailed);
    if (_sdk->IsLoaded(Slot::Rewarded)) {
        Log::Info("[Ad Manager] reward.IsLoaded!");
        CtavixTrace::RecordEvent("Rewarded", false);
        _sdk->Show(Slot::Rewarded);
        return;
    }
    // The load serves a later request: even if the slot fills right away, this one still fails.
    // Its result is posted, so by then the failure callback below has run and been cleared and
    // isn't called twice.
    RefreshRewardVideo();
    Log::Info("[Ad Manager] DoFailedRewardVideo!");
    Log::Info("[Ad Manager] Reward Video Is Failed!");
    OnCompletedRewardVideo = nullptr;
    RunOnce(OnFailedRewardVideo);
}

// Follows the same steps as the rewarded request, but closing the ad is enough to complete it, as
// no reward is checked.
void AdsManager::ExecuteVideoAds(std::function<void()> onCompleted, std::function<void()> onFailed) {
    OnCompletedVideo = std::move(onCompleted);
    OnFailedVideo = std::move(onFailed);
    if (_sdk->IsLoaded(Slot::VideoInterstitial)) {
        CtavixTrace::RecordEvent("Interstitial", false);
        _sdk->Show(Slot::VideoInterstitial);
        return;
    }
    RefreshVideo();
    OnCompletedVideo = nullptr;
    RunOnce(OnFailedVideo);
}

void AdsManager::ExecuteFullScreenAds(std::function<void()> onCompleted, std::function<void()> onFailed) {
    OnCompletedFullScreen = std::move(onCompleted);
    OnFailedFullScreen = std::move(onFailed);
    if (_sdk->IsLoaded(Slot::Interstitial)) {
        CtavixTrace::RecordEvent("Interstitial", false);
        _sdk->Show(Slot::Interstitial);
        return;
    }
    RefreshInterstitial();
    OnCompletedFullScreen = nullptr;
    RunOnce(OnFailedFullScreen);
}

void AdsManager::ExecuteBanner() { Log::Info("[Ad Manager] ShowBanner!"); }

void AdsManager::OnApplicationPause(bool paused) {
    // Coming back to the front is a second way to settle, for an ad whose close has been noted but
    // not yet handled.
    if (!paused) Settle();
}

void AdsManager::OnApplicationFocus(bool focused) {
    if (focused) Settle();
}

// Starts the settling of each slot whose ad was closed since the last call. It is reached from the
// close, the resume and the focus events, in whatever order they come.
void AdsManager::Settle() {
    struct Kind {
        // A reference, so clearing it through the loop's copy clears the manager's own flag.
        bool& watched;
        Slot slot;
    };
    for (Kind k : {Kind{IsWatchedRewardAds, Slot::Rewarded}, Kind{IsWatchedVideoAds, Slot::VideoInterstitial},
                   Kind{IsWatchedInterstitialAds, Slot::Interstitial}}) {
        if (!k.watched) continue;
        // Cleared before the coroutine starts, so one close settles once: if a focus event follows
        // in the same frame, it finds false and skips the slot.
        k.watched = false;
        StartCoroutine(SettleNextFrame(k.slot));
    }
}

Routine AdsManager::SettleNextFrame(Slot slot) {
    // The frame's wait lets the SDK's handler return before game callbacks run, and leaves time
    // for a reward reported just after the close.
    co_await NextFrame();
    switch (slot) {
        case Slot::Rewarded:
            IsRewardVideoAvailable = false;
            // Both marks are needed. A finished video sets valid, then closed, and completes; a
            // skipped one sets only closed, so the failure callback runs.
            if (IsRewardClosed && IsRewardValid) {
                Log::Info("[Ad Manager] Reward Video Is Completed!");
                // The callback not chosen is dropped first, so it can't fire later, for example
                // when the reload below fails.
                OnFailedRewardVideo = nullptr;
                RunOnce(OnCompletedRewardVideo);
            } else {
                OnCompletedRewardVideo = nullptr;
                RunOnce(OnFailedRewardVideo);
            }
            // The reload comes last, because a successful load resets the marks read above.
            if (IsAutoReloadAgain) RefreshRewardVideo();
            break;
        case Slot::VideoInterstitial:
            IsVideoAdsAvailable = false;
            // A closed interstitial counts as completed, so its failure callback is simply
            // dropped.
            OnFailedVideo = nullptr;
            RunOnce(OnCompletedVideo);
            if (IsAutoReloadAgain) RefreshVideo();
            break;
        case Slot::Interstitial:
            IsFullScreenAvailable = false;
            OnFailedFullScreen = nullptr;
            RunOnce(OnCompletedFullScreen);
            if (IsAutoReloadAgain) RefreshInterstitial();
            break;
    }
}

// ---------------------------------------------------------------------------
// AdManagerExtension

void AdManagerExtension::ExecuteRewardAds(Component*, std::function<void()> onCompleted,
                                          std::function<void()> onFailed) {
    // With no manager instance the request is dropped and neither callback runs, so callers
    // shouldn't wait on one without a manager in the scene.
    if (AdsManager* m = AdsManager::Instance()) m->ExecuteRewardAds(std::move(onCompleted), std::move(onFailed));
}

void AdManagerExtension::ExecuteVideoAds(Component*, std::function<void()> onCompleted,
                                         std::function<void()> onFailed) {
    if (AdsManager* m = AdsManager::Instance()) m->ExecuteVideoAds(std::move(onCompleted), std::move(onFailed));
}

void AdManagerExtension::ExecuteFullScreenAds(Component*, std::function<void()> onCompleted,
                                              std::function<void()> onFailed) {
    if (AdsManager* m = AdsManager::Instance()) m->ExecuteFullScreenAds(std::move(onCompleted), std::move(onFailed));
}

void AdManagerExtension::ExecuteBanner(Component*) {
    if (AdsManager* m = AdsManager::Instance()) m->ExecuteBanner();
}

bool AdManagerExtension::IsRewardVideoAvailable(Component*) {
    AdsManager* m = AdsManager::Instance();
    // Reads the flag kept by the load and settle steps rather than asking the SDK; without a
    // manager the answer is false.
    return m && m->IsRewardVideoAvailable;
}

bool AdManagerExtension::IsVideoAvailable(Component*) {
    AdsManager* m = AdsManager::Instance();
    return m && m->IsVideoAdsAvailable;
}

bool AdManagerExtension::IsFullScreenAvailable(Component*) {
    AdsManager* m = AdsManager::Instance();
    return m && m->IsFullScreenAvailable;
}

void AdManagerExtension::RefreshRewardVideo(Component*) {
    if (AdsManager* m = AdsManager::Instance()) m->RefreshRewardVideo();
}

void AdManagerExtension::RefreshVideo(Component*) {
    if (AdsManager* m = AdsManager::Instance()) m->RefreshVideo();
}

}  // namespace meadow
