/*
 * Reduces the recording overloads to one local record holding the key, a count and a map. Sums and
 * durations are dropped on the way, and StartEvent and the plain EndEvent leave only a log line,
 * so the record does not show when a timed event began.
 */
#include "services/tavix/TavixDummyTrack.h"

#include "platform/engine/Log.h"

namespace meadow {
namespace {

// Forms without a map of their own are recorded with an empty one.
void Keep(const std::string& key, int count, const EventMap& dic = {}) {
    Analytics::Record("tracker", key, count, dic);
}

}  // namespace

void TavixDummyTrack::RecordEvent(const std::string& key) { Keep(key, 1); }

void TavixDummyTrack::RecordEvent(const std::string& key, int count) {
    Log::Info("RecordEvent[ key:" + key + " count:" + std::to_string(count) + "]");
    Keep(key, count);
}

// The amount is ignored, not used as a count: a call with 2.5 lands here and records 1, while a
// call with the integer 2 takes the overload above and records 2.
void TavixDummyTrack::RecordEvent(const std::string& key, double) { Keep(key, 1); }
void TavixDummyTrack::RecordEventDuration(const std::string& key, int) { Keep(key, 1); }
void TavixDummyTrack::RecordEvent(const std::string& key, int count, double) { Keep(key, count); }
void TavixDummyTrack::RecordEvent(const std::string& key, const EventMap& dic) { Keep(key, 1, dic); }

void TavixDummyTrack::RecordEvent(const std::string& key, const EventMap& dic, int count) {
    Log::Info("RecordEvent From Editor");
    Keep(key, count, dic);
}

void TavixDummyTrack::RecordEvent(const std::string& key, const EventMap& dic, int count, double) {
    Keep(key, count, dic);
}

void TavixDummyTrack::RecordEvent(const std::string& key, const EventMap& dic, int count, double, int) {
    Keep(key, count, dic);
}

void TavixDummyTrack::StartEvent(const std::string& key) { Log::Info("StartEvent" + key); }
void TavixDummyTrack::EndEvent(const std::string& key) { Log::Info("EndEvent" + key); }
// Unlike the plain EndEvent, this form does reach the record.
void TavixDummyTrack::EndEvent(const std::string& key, const EventMap& dic, int count, double) {
    Keep(key, count, dic);
}

}  // namespace meadow
