#pragma once
// AdKit: the ad-mediation kit as the game sees it (rewarded readiness and
// display with completion and skip events, a default network per ad type, a
// banner client, a native-ad slot), backed on the desktop by a "house video":
// a full-screen countdown the player watches to the end or closes. Results are
// queued and reported in the frame loop (after Update), never inside the call
// that asked for the video. One kit per Engine (AdKit::Get()).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineSystem.h"

namespace meadow {

// Network ids of the kit (on the desktop the house video serves them all).
struct AdNetworks {
    static constexpr int House = 0;
    static constexpr int Primary = 1;
    static constexpr int Secondary = 5;
};

enum class AdType : uint8_t { Banner, Interstitial, Rewarded, Native };

// A named place in the game that asks for ads, carrying the action to run for
// its result. Locations live for the process in one registry by name; the empty
// name is the kit's default location. Pointers stay valid for the process.
class AdLocation {
public:
    // The location of this name, registered on first use.
    static AdLocation* Get(const std::string& name);
    // The same, the location taking `action` (a new one logs its creation).
    static AdLocation* Get(const std::string& name, std::function<void()> action);
    static AdLocation* Default() { return Get(""); }

    const std::string& name() const { return _name; }
    std::string ToString() const { return _name; }
    std::function<void()> action;

private:
    explicit AdLocation(std::string name) : _name(std::move(name)) {}
    std::string _name;
};

enum class HouseVideoResult : uint8_t { Finished, Skipped, Failed };

// What a house video does without a window: complete at once, skip at once,
// or play its countdown like the windowed game (then Close or time ends it).
enum class HouseVideoMode : uint8_t { Watch, Skip, Play };

// The full-screen look of a house video. The view reports the close control
// through AdKit::CloseVideo(); it is told nothing else.
class HouseVideoView {
public:
    virtual ~HouseVideoView() = default;
    virtual void ShowVideo(float seconds) = 0;
    // Seconds left (real time) and the share played, 0..1.
    virtual void UpdateVideo(float secondsLeft, float progress) = 0;
    virtual void HideVideo() = 0;
};

// The house video's state machine: readiness (always, never, or a repeating
// pattern of '1' ready / '0' not, one character per readiness question), a
// cool-down after each video, and one video at a time (while one plays or
// cools down every question answers no and a pattern does not advance).
// Plain and headless: the kit drives it with real seconds and turns its ends
// into kit events.
class HouseVideo {
public:
    enum class State : uint8_t { Idle, Playing, Cooldown };
    enum class Readiness : uint8_t { Always, Never, Pattern };

    // Seconds of real time.
    float seconds = 5;
    float cooldownSeconds = 5;
    void SetReadiness(Readiness readiness, std::string pattern = {});
    // "always", "never" or a pattern of 0s and 1s; anything else reads as always (with an error line).
    void SetReadiness(const std::string& setting);

    // Answers one readiness question (a pattern advances by one).
    bool IsReady();
    // The answer IsReady would give, without advancing a pattern.
    bool PeekReady() const;

    // Starts a video; false when one is playing or cooling down. `onEnd` runs
    // once, from Tick or Close, with the video's result.
    bool Play(HouseVideoMode mode, std::function<void(HouseVideoResult)> onEnd);
    // The close control: a playing video ends as skipped.
    void Close();
    // Advances the countdown and the cool-down, seconds of real time.
    void Tick(float realSeconds);

    State state() const { return _state; }
    float secondsLeft() const { return _left; }
    float progress() const { return seconds > 0 ? 1 - _left / seconds : 1; }
    int videosPlayed() const { return _played; }
    HouseVideoView* view = nullptr;

private:
    void End(HouseVideoResult result);

    State _state = State::Idle;
    Readiness _readiness = Readiness::Always;
    std::string _pattern;
    size_t _patternIndex = 0;
    HouseVideoMode _mode = HouseVideoMode::Play;
    float _left = 0;
    float _cooldownLeft = 0;
    int _played = 0;
    std::function<void(HouseVideoResult)> _onEnd;
};

// Data of a loaded native ad (image addresses are empty when the ad has none).
struct NativeAdData {
    std::string iconUrl, mainImageUrl, headline, body, callToAction, price;
    float starRating = 0;  // 0..5
    std::string id;        // the ad's name in the click and impression records
};

class AdKit : public EngineSystem {
public:
    // The kit of the current engine (made on first use, with the settings); null without an engine.
    static AdKit* Get();
    AdKit();

    using RewardedHandler = std::function<void(int network, AdLocation* location)>;
    using Token = uint64_t;

    // Default network per ad type (settings "adKit.defaultNetwork.<type>").
    int DefaultNetwork(AdType type) const;
    void SetDefaultNetwork(AdType type, int network);

    // Rewarded videos. Readiness asks the house video (one question per call).
    bool IsRewardedReady(int network);
    // Shows a video: watched to the end reports `completeLocation`, closed
    // early `skipLocation`, through the events below. False when none can play.
    bool ShowRewarded(int network, AdLocation* completeLocation, AdLocation* skipLocation);
    // A plain video with a result callback (the secondary network's placements),
    // called in the frame loop like the events.
    bool ShowVideo(std::function<void(HouseVideoResult)> onResult);
    // Reports Failed to `onResult` in the frame loop (a video that could not be shown).
    void QueueFailure(std::function<void(HouseVideoResult)> onResult);
    // Runs `fn` in the frame loop with the results (SDK callbacks of the stand-ins).
    void Post(std::function<void()> fn);

    // Events, run in the order subscribed, in the frame loop.
    Token OnRewardedCompleted(RewardedHandler handler);
    Token OnRewardedSkipped(RewardedHandler handler);
    // Never raised on the desktop: the game shows no interstitial.
    Token OnInterstitialCompleted(RewardedHandler handler);
    void Unsubscribe(Token token);

    // The banner client: hides the banner (the game never shows one).
    void HideBanner();
    bool bannerVisible() const { return false; }

    // The native slot: loaded state per network, load, the current ad, consumed.
    // On the desktop a load fills the slot a frame later with the next of the
    // house ads (data/ads/house_native.json, texts by key in the current
    // language), in turn; without house ads (or with the setting
    // "houseNative.enabled" off) nothing loads.
    bool IsNativeLoaded(int network) const;
    void LoadNative(int network);
    const NativeAdData* CurrentNativeAd() const;
    void ConsumeNative();
    // Fills the slot at once (tests and tools).
    void InjectNativeAd(int network, NativeAdData ad);
    // The view that shows the current ad: records one impression and makes the
    // ad the one its clicks go to.
    void RegisterNativeView();
    // A click on the registered view: recorded with the ad's id (false when no ad was shown).
    bool ClickNative();
    int nativeImpressions() const { return _nativeImpressions; }
    int nativeClicks() const { return _nativeClicks; }
    static constexpr const char* HouseNativeFile = "ads/house_native.json";
    // The house ads of a catalogue's text; problems (one line each) go to `problems` when given.
    static std::vector<NativeAdData> ParseHouseNative(const std::string& json, std::vector<std::string>* problems);

    // The house video and its mode without a window (settings "houseVideo.*").
    HouseVideo& houseVideo() { return _video; }
    HouseVideoMode headlessMode = HouseVideoMode::Watch;
    // The player closed the video (the view's close control).
    void CloseVideo() { _video.Close(); }

    // Counts scene loads, so a result can tell that its scene is gone.
    uint64_t sceneEpoch() const { return _sceneEpoch; }

    // Frame loop: advances the video, then reports the queued results.
    int order() const override { return 100; }
    void OnAfterUpdate() override;
    void OnSceneUnloading(Scene& scene) override;

private:
    struct Pending {
        enum class Kind : uint8_t { Completed, Skipped, Callback } kind;
        int network = 0;
        AdLocation* location = nullptr;
        std::function<void()> callback;
    };
    struct Subscriber {
        Token token;
        int event;
        RewardedHandler handler;
    };
    HouseVideoMode CurrentMode() const;
    void Raise(int event, int network, AdLocation* location);

    HouseVideo _video;
    std::vector<Pending> _queue;
    std::vector<Subscriber> _subscribers;
    Token _nextToken = 0;
    int _defaults[4] = {AdNetworks::House, AdNetworks::House, AdNetworks::House, AdNetworks::House};
    int _nativeNetwork = -1;
    bool _nativeConsumed = false;
    NativeAdData _native;
    NativeAdData _shownNative;
    bool _nativeShown = false;
    int _nativeImpressions = 0, _nativeClicks = 0;
    bool _houseLoaded = false, _nativeLoading = false;
    std::vector<NativeAdData> _house;
    size_t _houseNext = 0;
    uint64_t _sceneEpoch = 0;
};

}  // namespace meadow
