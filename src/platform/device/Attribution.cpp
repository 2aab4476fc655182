/*
 * Keeps a key, an application id and a started flag in one process-wide state, and hands events to
 * Analytics to be formatted and appended to a file of their own. The state only affects the log
 * lines and IsStarted, not the recording.
 */
#include "platform/device/Attribution.h"

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"

namespace meadow {
namespace {

struct State {
    std::string developerKey;  // never logged
    std::string appId;
    bool started = false;
};

State& St() {
    static State state;
    return state;
}

}  // namespace

void Attribution::SetDeveloperKey(std::string_view key) { St().developerKey = std::string(key); }

void Attribution::SetAppId(std::string_view appId) { St().appId = std::string(appId); }

void Attribution::Init(std::string_view key) {
    State& s = St();
    // An empty key leaves the one from SetDeveloperKey in place.
    if (!key.empty()) s.developerKey = std::string(key);
    // The desktop has no attribution service: keeping the events locally is its normal way.
    if (s.developerKey.empty()) Log::Info("[Attribution] no developer key set; events are kept locally only");
    s.started = true;
    Log::Info("[Attribution] started for '" + s.appId + "'");
}

bool Attribution::IsStarted() { return St().started; }

void Attribution::TrackRichEvent(std::string_view name, const EventMap& values) {
    // Goes through the file map of Analytics, so LinesWritten counts this line too.
    Analytics::AppendLine(kFileName, Analytics::EventLine(Clock::UtcNowMs(), "attribution", name, 1, values));
}

void Attribution::Reset() { St() = State{}; }

}  // namespace meadow
