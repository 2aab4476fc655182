/*
 * Drives the native tracker: Init creates and configures it, and the event methods then pass
 * through Call, which does nothing without a tracker and contains exceptions. The start, stop and
 * destroy hooks are set only once start-up has succeeded. Overloads not overridden here fall to
 * tavixTrace, which only warns.
 */
#include "services/tavix/TavixTrackAndroid.h"

#include <exception>
#include <stdexcept>

#include "platform/engine/Log.h"
#include "services/CtavixTrace.h"

namespace meadow {
namespace {

// Strips blanks, tabs and line ends from both sides; a text of nothing else gives an empty string.
// Inner spaces stay.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

// Defined here and not in the header, so it can be used only from this file. Exceptions not
// derived from std::exception still pass through.
template <class F>
void TavixTrackAndroid::Call(const char* what, F&& f) {
    if (!_tracker) return;
    try {
        f(*_tracker);
    } catch (const std::exception&) {
        // The exception's text may quote arguments (keys), so only the call is named.
        Log::Error(std::string("[Tavix] native call failed: ") + what);
    }
}

// A null trace is allowed: logging is then off, the app key is empty and POST is forced.
void TavixTrackAndroid::Init(CtavixTrace* trace) {
    try {
        if (!createNative) throw std::runtime_error("no native bridge");
        _tracker = createNative();
        if (!_tracker) throw std::runtime_error("no native tracker");
        TavixNativeTracker& t = *_tracker;
        t.enableCrashReporting();
        t.setLoggingEnabled(trace && trace->m_debug);
        // The server address and the salt are passed on only when set, and before init.
        if (trace && !trace->tracePort.empty()) t.setServerURL(trace->tracePort);
        if (trace && !trace->secertSalt_android.empty())
            t.enableParameterTamperingProtection(trace->secertSalt_android);
        t.init(Trim(trace ? trace->appkey_android : std::string()));
        t.setHttpPostForced(trace ? trace->m_alwaysUsePOST : true);
        t.checkLocation();
    } catch (const std::exception&) {
        // A throw halfway through the set-up would leave a partly configured tracker; without one,
        // every later Call returns at once.
        _tracker.reset();
        Log::Error("[Tavix] the native tracker could not start");
        Log::Error("tavix sdk init failed");
        return;
    }
    // The hooks capture this, so they must not be run after the bridge is destroyed.
    OnStart = [this] { Call("start", [](TavixNativeTracker& t) { t.start(); }); };
    OnStop = [this] { Call("stop", [](TavixNativeTracker& t) { t.stop(); }); };
    // After this the event methods do nothing, as they do before Init.
    OnDestroy = [this] { _tracker.reset(); };
}

void TavixTrackAndroid::RecordEvent(const std::string& key) {
    Call("recordEvent", [&](TavixNativeTracker& t) { t.recordEvent(key, 1); });
}

void TavixTrackAndroid::RecordEvent(const std::string& key, int count) {
    Call("recordEvent", [&](TavixNativeTracker& t) { t.recordEvent(key, count); });
}

void TavixTrackAndroid::RecordEvent(const std::string& key, const EventMap& dic, int count) {
    // AppendSegmentation adds to what is there, so without the clear the previous event's entries
    // would be sent again.
    _segmentation.clear();
    AppendSegmentation(_segmentation, &dic);
    Call("recordEvent", [&](TavixNativeTracker& t) { t.recordEvent(key, _segmentation, count); });
}

void TavixTrackAndroid::StartEvent(const std::string& key) {
    Call("startEvent", [&](TavixNativeTracker& t) { t.startEvent(key); });
}

void TavixTrackAndroid::EndEvent(const std::string& key) {
    Call("endEvent", [&](TavixNativeTracker& t) { t.endEvent(key); });
}

void TavixTrackAndroid::EndEvent(const std::string& key, const EventMap& dic, int count, double sum) {
    _segmentation.clear();
    AppendSegmentation(_segmentation, &dic);
    Call("endEvent", [&](TavixNativeTracker& t) { t.endEvent(key, _segmentation, count, sum); });
}

std::string TavixTrackAndroid::GetChannel() {
    // Stays empty when there is no tracker or the native call throws.
    std::string referrer;
    Call("getReferrer", [&](TavixNativeTracker& t) { referrer = t.getReferrer(); });
    return referrer;
}

}  // namespace meadow
