#pragma once
// tavixTrace: the platform bridge to the publisher's tracking SDK, which
// CtavixTrace forwards to. Every operation of this base only warns that it is
// not implemented (the initialisers do nothing); TavixTrackAndroid drives the
// native SDK, TavixDummyTrack stands in everywhere else. The facade runs
// OnStart, OnStop and OnDestroy on resume, pause and its destruction.
#include <functional>
#include <string>

#include "platform/device/Analytics.h"

namespace meadow {

class CtavixTrace;
struct TraceParam;

class tavixTrace {
public:
    virtual ~tavixTrace() = default;

    std::function<void()> OnStart;
    std::function<void()> OnStop;
    std::function<void()> OnDestroy;

    virtual void Init(CtavixTrace* trace) {}
    virtual void Init(const TraceParam& param) {}
    virtual void RecordEvent(const std::string& key);
    virtual void RecordEvent(const std::string& key, int count);
    virtual void RecordEvent(const std::string& key, double sum);
    // Duration in seconds.
    virtual void RecordEventDuration(const std::string& key, int duration);
    virtual void RecordEvent(const std::string& key, int count, double sum);
    virtual void RecordEvent(const std::string& key, const EventMap& dic);
    virtual void RecordEvent(const std::string& key, const EventMap& dic, int count);
    virtual void RecordEvent(const std::string& key, const EventMap& dic, int count, double sum);
    virtual void RecordEvent(const std::string& key, const EventMap& dic, int count, double sum, int duration);
    virtual void StartEvent(const std::string& key);
    virtual void EndEvent(const std::string& key);
    virtual void EndEvent(const std::string& key, const EventMap& dic, int count, double sum);
    virtual void CancelEvent(const std::string& key);
    // The install referrer, empty when the platform has none.
    virtual std::string GetChannel();

    // The SDK's one-text form of a map: key=value; per entry in the map's order.
    // Keys and values lose ';' and '=' and are cut to 64 bytes (see Clean).
    static void AppendSegmentation(std::string& out, const EventMap* dic);
    static std::string Segmentation(const EventMap* dic);
    // A text safe inside a segmentation or an event name: without ';' and '=',
    // at most 64 bytes, never cut inside a UTF-8 character.
    static std::string Clean(std::string_view text);

private:
    static void NotImplemented();
};

}  // namespace meadow
