/*
 * Runs the life of an ad from request to reported result. A show request starts the house video,
 * which counts down frame by frame until time or the close control ends it; the end only queues a
 * result, and the per-frame update hands queued results to subscribers or callbacks. Native ads
 * take the same queue: a load picks a house ad, posts it, and the slot is filled when the queue is
 * run. Nothing here locks, so the kit, its queue and the location registry expect to be used from
 * one thread.
 */
#include "platform/device/AdKit.h"

#include <map>
#include <nlohmann/json.hpp>

#include "platform/device/Analytics.h"
#include "platform/device/Localization.h"
#include "platform/device/Settings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/storage/JsonRead.h"
#include "platform/storage/Resources.h"

namespace meadow {
namespace {

// Values of Subscriber::event; a plain enum, so they convert to the int that Raise compares.
enum Event { EventCompleted, EventSkipped, EventInterstitial };

// The result is the last part of a settings key, so changing a string here disconnects the setting
// stored under the old one.
const char* TypeKey(AdType type) {
    switch (type) {
        case AdType::Banner: return "banner";
        case AdType::Interstitial: return "interstitial";
        case AdType::Rewarded: return "rewarded";
        case AdType::Native: return "native";
    }
    return "rewarded";
}

// A function-local static is built at first call, so locations can be asked for even while other
// globals are being constructed. Holding them by unique_ptr keeps each address fixed.
std::map<std::string, std::unique_ptr<AdLocation>>& Locations() {
    static std::map<std::string, std::unique_ptr<AdLocation>> registry;
    return registry;
}

}  // namespace

// ---------------------------------------------------------------------------
// AdLocation

AdLocation* AdLocation::Get(const std::string& name) {
    auto& registry = Locations();
    auto it = registry.find(name);
    if (it != registry.end()) return it->second.get();
    auto* made = new AdLocation(name);
    registry.emplace(name, std::unique_ptr<AdLocation>(made));
    return made;
}

AdLocation* AdLocation::Get(const std::string& name, std::function<void()> action) {
    // Has to be looked up before Get, which registers the name and would make every location look
    // old.
    bool isNew = Locations().find(name) == Locations().end();
    AdLocation* location = Get(name);
    location->action = std::move(action);
    if (isNew) Log::Info("AdLocation=>" + name + ",system action=>" + (location->action ? "set" : "none"));
    return location;
}

// ---------------------------------------------------------------------------
// HouseVideo

void HouseVideo::SetReadiness(Readiness readiness, std::string pattern) {
    // An empty pattern would make PeekReady take an index modulo zero, so it is turned into Never.
    if (readiness == Readiness::Pattern && pattern.empty()) readiness = Readiness::Never;
    _readiness = readiness;
    _pattern = std::move(pattern);
    _patternIndex = 0;
}

void HouseVideo::SetReadiness(const std::string& setting) {
    if (setting == "always") return SetReadiness(Readiness::Always);
    if (setting == "never") return SetReadiness(Readiness::Never);
    // Any mix of 0 and 1 counts, down to a single character: "1" is ready at every question, "0"
    // at none.
    bool digits = !setting.empty() && setting.find_first_not_of("01") == std::string::npos;
    if (digits) return SetReadiness(Readiness::Pattern, setting);
    Log::Error("[AdKit] houseVideo.readiness must be always, never or a pattern of 0 and 1; using always");
    SetReadiness(Readiness::Always);
}

bool HouseVideo::PeekReady() const {
    if (_state != State::Idle) return false;
    switch (_readiness) {
        case Readiness::Always: return true;
        case Readiness::Never: return false;
        // The index only grows and wraps here: with "110" the questions answer yes, yes, no, then
        // yes again (3 % 3 = 0).
        case Readiness::Pattern: return _pattern[_patternIndex % _pattern.size()] == '1';
    }
    return false;
}

bool HouseVideo::IsReady() {
    bool ready = PeekReady();
    // Advances after the answer is taken, and only while idle, so questions asked during a video
    // or its cool-down use up no character.
    if (_state == State::Idle && _readiness == Readiness::Pattern) ++_patternIndex;
    return ready;
}

// Depends on the state alone: readiness is not asked here, so a caller who cares asks IsReady
// first. When refused, `onEnd` is dropped without being called.
bool HouseVideo::Play(HouseVideoMode mode, std::function<void(HouseVideoResult)> onEnd) {
    if (_state != State::Idle) return false;
    _state = State::Playing;
    _mode = mode;
    _left = seconds;
    _onEnd = std::move(onEnd);
    if (_mode == HouseVideoMode::Play && view) view->ShowVideo(seconds);
    return true;
}

void HouseVideo::Close() {
    if (_state == State::Playing) End(HouseVideoResult::Skipped);
}

void HouseVideo::Tick(float realSeconds) {
    // Time beyond the end of the cool-down is not carried over; the video is simply idle from this
    // tick on.
    if (_state == State::Cooldown) {
        _cooldownLeft -= realSeconds;
        if (_cooldownLeft <= 0) _state = State::Idle;
        return;
    }
    if (_state != State::Playing) return;
    switch (_mode) {
        // Watch and Skip end at the first Tick after Play, never inside Play itself, so the caller
        // has its return value before any result exists.
        case HouseVideoMode::Watch: return End(HouseVideoResult::Finished);
        case HouseVideoMode::Skip: return End(HouseVideoResult::Skipped);
        case HouseVideoMode::Play:
            _left -= realSeconds;
            if (_left <= 0) {
                _left = 0;
                return End(HouseVideoResult::Finished);
            }
            // With 5 seconds in all and 2 left, the view gets a progress of 1 - 2/5 = 0.6.
            if (view) view->UpdateVideo(_left, progress());
            return;
    }
}

// The view was shown only in Play mode, so it is hidden only then. A cool-down of zero goes
// straight back to Idle.
void HouseVideo::End(HouseVideoResult result) {
    if (_mode == HouseVideoMode::Play && view) view->HideVideo();
    _state = cooldownSeconds > 0 ? State::Cooldown : State::Idle;
    _cooldownLeft = cooldownSeconds;
    ++_played;
    // The handler is moved out and the state settled before the call, so a handler that starts
    // another video does not have its new `_onEnd` overwritten.
    auto onEnd = std::move(_onEnd);
    _onEnd = nullptr;
    if (onEnd) onEnd(result);
}

// ---------------------------------------------------------------------------
// AdKit

AdKit* AdKit::Get() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetSystem<AdKit>() : nullptr;
}

AdKit::AdKit() {
    for (AdType type : {AdType::Banner, AdType::Interstitial, AdType::Rewarded, AdType::Native})
        _defaults[int(type)] =
            Settings::GetInt(std::string("adKit.defaultNetwork.") + TypeKey(type), AdNetworks::House);
    _video.SetReadiness(Settings::GetString("houseVideo.readiness", "always"));
    _video.seconds = float(Settings::GetDouble("houseVideo.seconds", 5, 0, 600));
    _video.cooldownSeconds = float(Settings::GetDouble("houseVideo.cooldownSeconds", 5, 0, 3600));
    // An unknown word logs an error and leaves headlessMode at its initial Watch.
    std::string mode = Settings::GetString("houseVideo.headless", "watch");
    if (mode == "skip")
        headlessMode = HouseVideoMode::Skip;
    else if (mode == "play")
        headlessMode = HouseVideoMode::Play;
    else if (mode != "watch")
        Log::Error("[AdKit] houseVideo.headless must be watch, skip or play; using watch");
}

int AdKit::DefaultNetwork(AdType type) const { return _defaults[int(type)]; }
void AdKit::SetDefaultNetwork(AdType type, int network) { _defaults[int(type)] = network; }

// Each call spends a pattern step: with "10", asking twice before one video gives yes, then no.
bool AdKit::IsRewardedReady(int network) { return _video.IsReady(); }

HouseVideoMode AdKit::CurrentMode() const {
    Engine* engine = Engine::Current();
    // The countdown is shown only with a windowed engine; without an engine, headlessMode applies
    // as well.
    return engine && !engine->isHeadless ? HouseVideoMode::Play : headlessMode;
}

bool AdKit::ShowRewarded(int network, AdLocation* completeLocation, AdLocation* skipLocation) {
    return _video.Play(CurrentMode(), [this, network, completeLocation, skipLocation](HouseVideoResult result) {
        // A video that failed to play counts as skipped: the caller always hears back.
        if (result == HouseVideoResult::Finished)
            _queue.push_back({Pending::Kind::Completed, network, completeLocation, nullptr});
        else
            _queue.push_back({Pending::Kind::Skipped, network, skipLocation, nullptr});
    });
}

// The result is bound into a callback that takes no arguments, so it can wait in the queue. An
// empty `onResult` still plays the video but queues nothing.
bool AdKit::ShowVideo(std::function<void(HouseVideoResult)> onResult) {
    return _video.Play(CurrentMode(), [this, onResult = std::move(onResult)](HouseVideoResult result) {
        if (onResult) _queue.push_back({Pending::Kind::Callback, 0, nullptr, [onResult, result] { onResult(result); }});
    });
}

void AdKit::QueueFailure(std::function<void(HouseVideoResult)> onResult) {
    if (onResult)
        _queue.push_back({Pending::Kind::Callback, 0, nullptr, [onResult] { onResult(HouseVideoResult::Failed); }});
}

void AdKit::Post(std::function<void()> fn) {
    if (fn) _queue.push_back({Pending::Kind::Callback, 0, nullptr, std::move(fn)});
}

AdKit::Token AdKit::OnRewardedCompleted(RewardedHandler handler) {
    // Counting up before use makes the first token 1, so 0 is never handed out and can mean "not
    // subscribed".
    _subscribers.push_back({++_nextToken, EventCompleted, std::move(handler)});
    return _nextToken;
}

AdKit::Token AdKit::OnRewardedSkipped(RewardedHandler handler) {
    _subscribers.push_back({++_nextToken, EventSkipped, std::move(handler)});
    return _nextToken;
}

AdKit::Token AdKit::OnInterstitialCompleted(RewardedHandler handler) {
    _subscribers.push_back({++_nextToken, EventInterstitial, std::move(handler)});
    return _nextToken;
}

// Tokens are unique, so the search stops at the first match; an unknown token changes nothing.
void AdKit::Unsubscribe(Token token) {
    for (auto it = _subscribers.begin(); it != _subscribers.end(); ++it)
        if (it->token == token) {
            _subscribers.erase(it);
            return;
        }
}

void AdKit::HideBanner() {}

// There is one slot for all networks: filling it for network 5 makes network 0 read as not loaded.
bool AdKit::IsNativeLoaded(int network) const { return _nativeNetwork == network && !_nativeConsumed; }

std::vector<NativeAdData> AdKit::ParseHouseNative(const std::string& json, std::vector<std::string>* problems) {
    std::vector<NativeAdData> ads;
    auto problem = [&](const std::string& what) {
        if (problems) problems->push_back(std::string(HouseNativeFile) + ": " + what);
    };
    nlohmann::json doc;
    if (!JsonRead::Parse(json, doc) || !doc.is_object() || !doc.contains("ads") || !doc["ads"].is_array()) {
        problem("needs an \"ads\" list");
        return ads;
    }
    size_t index = 0;
    for (const auto& entry : doc["ads"]) {
        // Counted before any check can skip the entry, so the number in a message is the entry's
        // place in the list.
        std::string where = "ads[" + std::to_string(index++) + "]";
        if (!entry.is_object()) {
            problem(where + ": not an object");
            continue;
        }
        // Missing, empty and non-string fields all read as an empty text. Only required ones are
        // reported, and reading goes on, so one pass names every bad text of an entry.
        auto text = [&](const char* field, bool required) {
            auto it = entry.find(field);
            if (it != entry.end() && it->is_string() && !it->get<std::string>().empty()) return it->get<std::string>();
            if (required) problem(where + ": \"" + field + "\" needs a text");
            return std::string();
        };
        NativeAdData ad;
        ad.id = text("id", true);
        ad.headline = text("headline", true);
        ad.body = text("body", true);
        ad.callToAction = text("callToAction", true);
        ad.price = text("price", false);
        ad.iconUrl = text("icon", false);
        ad.mainImageUrl = text("image", false);
        auto rating = entry.find("rating");
        // Both ends are allowed. The order matters: the number is read only once the field is
        // known to exist and be numeric.
        if (rating == entry.end() || !rating->is_number() || rating->get<double>() < 0 || rating->get<double>() > 5) {
            problem(where + ": \"rating\" needs a number from 0 to 5");
            continue;
        }
        ad.starRating = rating->get<float>();
        // The missing text has already been reported above; here the entry is just left out.
        if (ad.id.empty() || ad.headline.empty() || ad.body.empty() || ad.callToAction.empty()) continue;
        ads.push_back(std::move(ad));
    }
    return ads;
}

void AdKit::LoadNative(int network) {
    if (IsNativeLoaded(network) || _nativeLoading) return;
    if (!_houseLoaded) {
        // Set before reading, so the catalogue is tried once per kit and its problems are logged
        // once, even when it yields no ads.
        _houseLoaded = true;
        std::string text;
        std::vector<std::string> problems;
        if (Resources::Exists(HouseNativeFile) && Resources::LoadText(HouseNativeFile, text))
            _house = ParseHouseNative(text, &problems);
        for (const std::string& p : problems) Log::Error("[AdKit] " + p);
    }
    if (_house.empty() || !Settings::GetBool("houseNative.enabled", true)) {
        Log::Info("[AdKit] no native ad to load on this platform");
        return;
    }
    // The house ad in turn, its texts in the language of the moment (a text
    // that is not a key of the tables stands as written).
    NativeAdData ad = _house[_houseNext++ % _house.size()];
    Localization& texts = Localization::Shared();
    // Works on a copy: `_house` keeps the keys, so the same ad follows a language change at its
    // next turn.
    for (std::string* field : {&ad.headline, &ad.body, &ad.callToAction, &ad.price})
        if (!field->empty() && texts.Has(*field)) *field = texts.Get(*field);
    // Blocks further loads, for any network, until the posted callback clears it; otherwise each
    // call before then would use up another house ad.
    _nativeLoading = true;
    Log::Info("[AdKit] native ad loading: " + ad.id);
    Post([this, network, ad = std::move(ad)]() mutable {
        _nativeLoading = false;
        InjectNativeAd(network, std::move(ad));
    });
}

void AdKit::RegisterNativeView() {
    const NativeAdData* ad = CurrentNativeAd();
    if (!ad) return;
    // Keeps a copy, so clicks still carry this ad's id after the slot is consumed or refilled.
    _shownNative = *ad;
    _nativeShown = true;
    ++_nativeImpressions;
    Analytics::Record("adKit", "native_impression", 1, {{"ad", ad->id}, {"network", std::to_string(_nativeNetwork)}});
}

bool AdKit::ClickNative() {
    if (!_nativeShown) return false;
    ++_nativeClicks;
    Analytics::Record("adKit", "native_click", 1,
                      {{"ad", _shownNative.id}, {"network", std::to_string(_nativeNetwork)}});
    Log::Info("[AdKit] native ad clicked: " + _shownNative.id);
    return true;
}

// The pointer leads into the slot itself: the next InjectNativeAd changes what it shows, so copy
// the data to keep it. Null before the first fill, when the network is still -1, and after
// ConsumeNative.
const NativeAdData* AdKit::CurrentNativeAd() const {
    return _nativeNetwork >= 0 && !_nativeConsumed ? &_native : nullptr;
}

// Only marks the slot as used; the data stay until the next fill, and LoadNative may load again.
void AdKit::ConsumeNative() { _nativeConsumed = true; }

void AdKit::InjectNativeAd(int network, NativeAdData ad) {
    _nativeNetwork = network;
    _native = std::move(ad);
    _nativeConsumed = false;
}

void AdKit::OnAfterUpdate() {
    // Ticked before the queue is looked at, so a video that runs out in this frame is reported in
    // this frame.
    _video.Tick(Time::unscaledDeltaTime());
    if (_queue.empty()) return;
    // Results queued while these run wait for the next frame.
    std::vector<Pending> due;
    due.swap(_queue);
    // Walks the local list, because a callback may push to `_queue` and so move its storage.
    for (Pending& p : due) {
        switch (p.kind) {
            case Pending::Kind::Completed: Raise(EventCompleted, p.network, p.location); break;
            case Pending::Kind::Skipped: Raise(EventSkipped, p.network, p.location); break;
            case Pending::Kind::Callback: p.callback(); break;
        }
    }
}

void AdKit::Raise(int event, int network, AdLocation* location) {
    // Handlers are copied first, so one may subscribe or unsubscribe while they run. A handler
    // removed during the round is still called in it.
    std::vector<RewardedHandler> handlers;
    for (auto& s : _subscribers)
        if (s.event == event) handlers.push_back(s.handler);
    for (auto& h : handlers) h(network, location);
}

// The queue is not cleared here: results of the old scene still arrive, and their receiver
// compares the epoch it stored with the current one.
void AdKit::OnSceneUnloading(Scene&) { ++_sceneEpoch; }

}  // namespace meadow
