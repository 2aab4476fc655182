/*
 * Loads the tracking settings at construction, hands them to the platform bridge on awake, and
 * then passes events on to that bridge and to the attribution service. OnSingletonAwake cleans and
 * forwards the fields the constructor filled, and Start must have run before a milestone check is
 * accepted. The RecordEvent overloads meet in Send, which keeps the unique markers and picks the
 * bridge call. The bridge and the first-start time are static, yet the event calls still ask for a
 * live instance before they use them.
 */
#include "services/CtavixTrace.h"

#include "core/GameHooks.h"
#include "core/Helper.h"
#include "core/PlayerData.h"
#include "platform/device/Attribution.h"
#include "platform/device/Settings.h"
#include "platform/engine/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "services/tavix/TavixDummyTrack.h"
#include "services/tavix/TavixTrackAndroid.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace meadow {
namespace {

constexpr const char* kNotInited = "not inited!";

// The prefix is joined without a separator, so "login" is stored as "tavixlogin". Changing it
// would orphan the markers already saved, and unique events would go out again on existing
// installations.
std::string UniqueKey(const std::string& key) { return "tavix" + key; }

}  // namespace

CtavixTrace::CtavixTrace() {
    _IsPersistent = true;
    appkey_ios = Settings::GetString("tracking.appKeyIos");
    appkey_android = Settings::GetString("tracking.appKeyAndroid");
    tracePort = Settings::GetString("tracking.serverUrl");
    secertSalt_ios = Settings::GetString("tracking.saltIos");
    secertSalt_android = Settings::GetString("tracking.saltAndroid");
    // From here on each field passes its own current value as the fallback, so a missing setting
    // keeps the default from the header, such as 60 for the session period.
    rateMessage = Settings::GetString("tracking.rateMessage", rateMessage);
    m_starRatingSessionCount = Settings::GetInt("tracking.starRatingSessionCount", m_starRatingSessionCount);
    m_starRatingDisableAskingForEachAppVersion = Settings::GetBool(
        "tracking.starRatingDisableAskingForEachAppVersion", m_starRatingDisableAskingForEachAppVersion);
    m_debug = Settings::GetBool("tracking.debug", m_debug);
    m_viewTrack = Settings::GetBool("tracking.viewTrack", m_viewTrack);
    m_requiresConsent = Settings::GetBool("tracking.requiresConsent", m_requiresConsent);
    m_isTestDevice = Settings::GetBool("tracking.isTestDevice", m_isTestDevice);
    m_sendPush = Settings::GetBool("tracking.sendPush", m_sendPush);
    m_doNotShowAlertForNotifications =
        Settings::GetBool("tracking.doNotShowAlertForNotifications", m_doNotShowAlertForNotifications);
    m_enableAppleWatch = Settings::GetBool("tracking.enableAppleWatch", m_enableAppleWatch);
    m_enableAttribution = Settings::GetBool("tracking.enableAttribution", m_enableAttribution);
    m_applyZeroIDFAFix = Settings::GetBool("tracking.applyZeroIDFAFix", m_applyZeroIDFAFix);
    m_manualSessionHandling = Settings::GetBool("tracking.manualSessionHandling", m_manualSessionHandling);
    m_alwaysUsePOST = Settings::GetBool("tracking.alwaysUsePOST", m_alwaysUsePOST);
    m_updateSessionPeriod = Settings::GetInt("tracking.updateSessionPeriod", m_updateSessionPeriod);
    m_eventSendThreshold = Settings::GetInt("tracking.eventSendThreshold", m_eventSendThreshold);
    m_storeRequestsLimit = Settings::GetInt("tracking.storeRequestsLimit", m_storeRequestsLimit);
    m_crashLogLimit = Settings::GetInt("tracking.crashLogLimit", m_crashLogLimit);
    // Names are looked up for the levels of the condition table and no others, so a name set for
    // level 31 is not read. An empty name stays out of the map, which makes the milestone check
    // return early for that level.
    for (const auto& [level, seconds] : condition()) {
        std::string name = Settings::GetString("tracking.milestoneEvents." + std::to_string(level));
        if (!name.empty()) eventStr[level] = name;
    }
}

const std::map<int, int>& CtavixTrace::condition() {
    // Level 20 needs 14400 seconds, which is 4 hours, and level 30 needs 43200, which is 12.
    // Neighbours may share a threshold, as 23 and 24 do with 25200.
    static const std::map<int, int> table = {
        {20, 14400}, {21, 18000}, {22, 21600}, {23, 25200}, {24, 25200}, {25, 28800},
        {26, 32400}, {27, 36000}, {28, 39600}, {29, 39600}, {30, 43200},
    };
    return table;
}

// Plain ASCII ranges keep the result independent of the locale: "ab-12 C" becomes "ab12C", and an
// empty key stays empty.
std::string CtavixTrace::FilterKey(const std::string& key) {
    std::string out;
    for (char c : key)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out.push_back(c);
    return out;
}

// ---------------------------------------------------------------------------
// Lifecycle

void CtavixTrace::OnSingletonAwake() {
    // The keys are filtered here and not in the constructor, so values the scene set in between
    // are cleaned too. This has to come before Init, which receives this object.
    appkey_ios = FilterKey(appkey_ios);
    appkey_android = FilterKey(appkey_android);
    if (tavixTrace* bridge = GetTavixTrace()) bridge->Init(this);
    GameHooks::recordEvent = [](const std::string& key, bool unique) { RecordEvent(key, unique); };
    GameHooks::recordEventCheckPlayerLv = [](int level) { RecordEventCheckPlayerLv(level); };
}

void CtavixTrace::Start() {
    // The first start is kept in the invariant UTC text form; an unreadable
    // text (an older, culture-dependent form) is replaced by now.
    if (!PlayerPrefs::HasKey(Key_installTime)) {
        _installTime = Helper::GetUtcTime();
        PlayerPrefs::SetString(Key_installTime, _installTime.ToText());
        PlayerPrefs::Save();
    } else if (!Helper::ParseUtcTime(PlayerPrefs::GetString(Key_installTime), _installTime)) {
        PlayerPrefs::SetString(Key_installTime, _installTime.ToText());
        PlayerPrefs::Save();
    }
    // Until this is set, RecordEventCheckPlayerLv refuses to measure, because _installTime holds
    // no usable start yet.
    _installTimeKnown = true;
}

void CtavixTrace::OnApplicationPause(bool paused) {
    // Reads the stored pointer instead of calling GetTavixTrace, so a pause does not create a
    // bridge. The handlers are optional, hence the check before the call.
    tavixTrace* bridge = mTrace.get();
    if (!bridge) return;
    auto& fn = paused ? bridge->OnStop : bridge->OnStart;
    if (fn) fn();
}

void CtavixTrace::OnSingletonDestroy() {
    if (mTrace && mTrace->OnDestroy) mTrace->OnDestroy();
    // The hooks are cleared so that core code no longer calls in here once the controller is gone.
    // The bridge itself is static and stays in place.
    GameHooks::recordEvent = nullptr;
    GameHooks::recordEventCheckPlayerLv = nullptr;
    _installTimeKnown = false;
}

// ---------------------------------------------------------------------------
// The bridge

tavixTrace* CtavixTrace::GetTavixTrace() {
    // A separate flag is needed because null is a valid result on iOS; testing the pointer alone
    // could not tell "none" from "not made yet".
    if (!mTraceMade) {
        mTraceMade = true;
#if defined(__ANDROID__)
        mTrace = std::make_unique<TavixTrackAndroid>();
#elif defined(__APPLE__) && TARGET_OS_IOS
        mTrace = nullptr;  // no bridge on iOS: events reach the analytics SDK and attribution only
#else
        mTrace = std::make_unique<TavixDummyTrack>();
#endif
    }
    return mTrace.get();
}

void CtavixTrace::SetTavixTrace(std::unique_ptr<tavixTrace> bridge) {
    mTrace = std::move(bridge);
    // Passing null leaves the flag false, which is what lets the next GetTavixTrace build the
    // platform's bridge again.
    mTraceMade = mTrace != nullptr;
}

// ---------------------------------------------------------------------------
// Events

void CtavixTrace::Send(const std::string& key, const EventMap* dic, int count, bool countGiven, bool isUnique) {
    if (!Instance()) {
        Log::Error(kNotInited);
        return;
    }
    if (isUnique) {
        if (PlayerData::Read<int>(UniqueKey(key), 0) != 0) return;
        // The marker is written before anything is sent, so a repeated call stops at the check
        // above. It is also written when there is no bridge.
        PlayerData::Save<int>(UniqueKey(key), 1);
    }
    if (tavixTrace* bridge = GetTavixTrace()) {
        // A map wins over a plain count, and countGiven separates an explicit count of 1 from no
        // count at all, since the bridge has its own call for each form.
        if (dic)
            bridge->RecordEvent(key, *dic, count);
        else if (countGiven)
            bridge->RecordEvent(key, count);
        else
            bridge->RecordEvent(key);
    }
    // Attribution gets the event name with the value "1" whatever the count or the map held.
    Attribution::TrackRichEvent(key, {{key, "1"}});
}

void CtavixTrace::RecordEvent(const std::string& key, bool isUnique) {
    Analytics::LogEvent(key);
    Send(key, nullptr, 1, false, isUnique);
}

void CtavixTrace::RecordEvent(const std::string& key, int count, bool isUnique) {
    Analytics::LogEvent(key);
    Send(key, nullptr, count, true, isUnique);
}

void CtavixTrace::RecordEvent(const std::string& key, const EventMap& dic, int count, bool isUnique) {
    Send(key, &dic, count, true, isUnique);
}

void CtavixTrace::RecordEventCheckPlayerLv(int playerLv) {
    CtavixTrace* self = Instance();
    if (!self || !_installTimeKnown) {
        Log::Error(kNotInited);
        return;
    }
    auto seconds = condition().find(playerLv);
    auto name = self->eventStr.find(playerLv);
    if (seconds == condition().end() || name == self->eventStr.end()) return;
    // This is wall-clock time since the first start, not time spent playing, and reaching the
    // threshold exactly is enough. At level 20, 14399 seconds send nothing and 14400 send the
    // event. It is not marked unique, so a second check at the same level sends it again.
    if (DateTime::SecondsBetween(_installTime, Helper::GetUtcTime()) >= seconds->second)
        RecordEvent(name->second, false);
}

void CtavixTrace::StartEvent(const std::string& key) {
    if (!Instance()) return Log::Error(kNotInited);
    if (tavixTrace* bridge = GetTavixTrace()) bridge->StartEvent(key);
}

void CtavixTrace::EndEvent(const std::string& key) {
    if (!Instance()) return Log::Error(kNotInited);
    if (tavixTrace* bridge = GetTavixTrace()) bridge->EndEvent(key);
}

void CtavixTrace::EndEvent(const std::string& key, const EventMap& dic, int count, double sum) {
    if (!Instance()) return Log::Error(kNotInited);
    if (tavixTrace* bridge = GetTavixTrace()) bridge->EndEvent(key, dic, count, sum);
}

std::string CtavixTrace::GetChannel() {
    if (!Instance()) {
        Log::Error(kNotInited);
        return {};
    }
    // An empty string stands both for a missing instance and for a platform without a bridge; the
    // first case is also logged.
    tavixTrace* bridge = GetTavixTrace();
    return bridge ? bridge->GetChannel() : std::string();
}

}  // namespace meadow
