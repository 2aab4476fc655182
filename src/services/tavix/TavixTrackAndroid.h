#pragma once
// TavixTrackAndroid: the tracking bridge over the publisher's native SDK (class
// "com.tavix.track.TavixTrack" on Android). The native object is reached
// through TavixNativeTracker; the platform's bridge to native objects supplies
// it through `createNative`. Without one, or when a native call throws during
// start-up, the failure is logged once and every later call does nothing.
#include <functional>
#include <memory>
#include <string>

#include "services/tavix/tavixTrace.h"

namespace meadow {

// The native tracker's methods the game calls (names as the SDK has them).
class TavixNativeTracker {
public:
    virtual ~TavixNativeTracker() = default;
    virtual void enableCrashReporting() = 0;
    virtual void setLoggingEnabled(bool enabled) = 0;
    virtual void setServerURL(const std::string& url) = 0;
    virtual void enableParameterTamperingProtection(const std::string& salt) = 0;
    virtual void init(const std::string& appKey) = 0;
    virtual void setHttpPostForced(bool forced) = 0;
    virtual void checkLocation() = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual std::string getReferrer() = 0;
    virtual bool isInitialized() = 0;
    virtual void recordEvent(const std::string& key, int count) = 0;
    virtual void recordEvent(const std::string& key, const std::string& segmentation, int count) = 0;
    virtual void startEvent(const std::string& key) = 0;
    virtual void endEvent(const std::string& key) = 0;
    virtual void endEvent(const std::string& key, const std::string& segmentation, int count, double sum) = 0;
};

class TavixTrackAndroid : public tavixTrace {
public:
    static constexpr const char* kNativeClass = "com.tavix.track.TavixTrack";
    // Makes the native tracker with the current activity; null when the platform has none.
    static inline std::function<std::unique_ptr<TavixNativeTracker>()> createNative;

    using tavixTrace::Init;
    using tavixTrace::RecordEvent;
    using tavixTrace::EndEvent;

    void Init(CtavixTrace* trace) override;
    void RecordEvent(const std::string& key) override;
    void RecordEvent(const std::string& key, int count) override;
    void RecordEvent(const std::string& key, const EventMap& dic, int count) override;
    void StartEvent(const std::string& key) override;
    void EndEvent(const std::string& key) override;
    void EndEvent(const std::string& key, const EventMap& dic, int count, double sum) override;
    std::string GetChannel() override;

    bool hasTracker() const { return _tracker != nullptr; }

private:
    // Runs a native call; a throwing call is logged and ignored.
    template <class F>
    void Call(const char* what, F&& f);

    std::unique_ptr<TavixNativeTracker> _tracker;
    std::string _segmentation;  // reused between events
};

}  // namespace meadow
