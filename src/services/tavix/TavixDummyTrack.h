#pragma once
// TavixDummyTrack: the tracking bridge where the publisher's SDK does not
// exist (the desktop). It sends nothing; it logs a few calls and appends each
// recorded event, with its count and map, to the local analytics record
// (source "tracker"), so what the SDK would have received can be read back.
#include "services/tavix/tavixTrace.h"

namespace meadow {

class TavixDummyTrack : public tavixTrace {
public:
    void Init(CtavixTrace* trace) override {}
    void Init(const TraceParam& param) override {}
    void RecordEvent(const std::string& key) override;
    void RecordEvent(const std::string& key, int count) override;
    void RecordEvent(const std::string& key, double sum) override;
    void RecordEventDuration(const std::string& key, int duration) override;
    void RecordEvent(const std::string& key, int count, double sum) override;
    void RecordEvent(const std::string& key, const EventMap& dic) override;
    void RecordEvent(const std::string& key, const EventMap& dic, int count) override;
    void RecordEvent(const std::string& key, const EventMap& dic, int count, double sum) override;
    void RecordEvent(const std::string& key, const EventMap& dic, int count, double sum, int duration) override;
    void StartEvent(const std::string& key) override;
    void EndEvent(const std::string& key) override;
    void EndEvent(const std::string& key, const EventMap& dic, int count, double sum) override;
    void CancelEvent(const std::string& key) override {}
    std::string GetChannel() override { return {}; }
};

}  // namespace meadow
