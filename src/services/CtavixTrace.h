#pragma once
// CtavixTrace: the game's one door to event tracking. Each event goes to the
// analytics SDK, to the publisher's tracking SDK through its platform bridge
// (tavixTrace) and to the attribution service. "Unique" events are sent once
// per installation, remembered in the preference store ("tavix" + name). It
// also keeps the first-start time for the play-time milestones of the player
// levels. One per process, kept across scene loads; the static calls work
// without it but then reach only the analytics SDK ("not inited!").
#include <map>
#include <memory>
#include <string>

#include "core/DateTime.h"
#include "platform/device/Analytics.h"
#include "platform/engine/Singleton.h"
#include "services/tavix/tavixTrace.h"

namespace meadow {

class CtavixTrace : public Singleton<CtavixTrace> {
public:
    // Reads the settings ("tracking.*"); the scene may change the fields before Awake.
    CtavixTrace();

    // Settings of the tracking SDK (keys and salts come from the settings file, never from code).
    std::string appkey_ios, appkey_android;
    std::string tracePort;
    std::string secertSalt_ios, secertSalt_android;
    std::string rateMessage = "Would you rate the app?";
    int m_starRatingSessionCount = 5;
    bool m_starRatingDisableAskingForEachAppVersion = true;
    bool m_debug = false;
    bool m_viewTrack = false, m_requiresConsent = false, m_isTestDevice = false, m_sendPush = false,
         m_doNotShowAlertForNotifications = false, m_enableAppleWatch = false, m_enableAttribution = false;
    bool m_applyZeroIDFAFix = true, m_manualSessionHandling = true;
    bool m_alwaysUsePOST = true;
    int m_updateSessionPeriod = 60;  // seconds
    int m_eventSendThreshold = 5;
    int m_storeRequestsLimit = 500;
    int m_crashLogLimit = 5;
    // Milestone event name per player level (levels without a name send nothing).
    std::map<int, std::string> eventStr;

    // Play-time milestones: seconds since the first start per player level.
    static const std::map<int, int>& condition();
    static constexpr const char* Key_installTime = "PLAYER_INSTALL_TIME_NEW";

    // Events. `count` is how many times it happened; a unique event is sent once per installation.
    static void RecordEvent(const std::string& key, bool isUnique);
    static void RecordEvent(const std::string& key, int count, bool isUnique);
    static void RecordEvent(const std::string& key, const EventMap& dic, int count, bool isUnique);
    // Sends the level's milestone event when enough time passed since the first start.
    static void RecordEventCheckPlayerLv(int playerLv);
    static void StartEvent(const std::string& key);
    static void EndEvent(const std::string& key);
    static void EndEvent(const std::string& key, const EventMap& dic, int count, double sum);
    // The install referrer ("" when the platform has none).
    static std::string GetChannel();

    // The bridge of this platform, made on first use (none on iOS).
    static tavixTrace* GetTavixTrace();
    // Replaces the bridge (tests); null makes the next GetTavixTrace build the platform's.
    static void SetTavixTrace(std::unique_ptr<tavixTrace> bridge);

    // The first start (UTC); valid once the facade ran its first frame.
    static DateTime installTime() { return _installTime; }
    static bool installTimeKnown() { return _installTimeKnown; }

    // Keeps only A-Z, a-z and 0-9.
    static std::string FilterKey(const std::string& key);

    void OnSingletonAwake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnSingletonDestroy() override;

private:
    static void Send(const std::string& key, const EventMap* dic, int count, bool countGiven, bool isUnique);

    static inline std::unique_ptr<tavixTrace> mTrace;
    static inline bool mTraceMade = false;
    static inline DateTime _installTime;
    static inline bool _installTimeKnown = false;
};

}  // namespace meadow
