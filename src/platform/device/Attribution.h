#pragma once
// Attribution: the attribution SDK's stand-in on the desktop. It takes the
// developer key and the application id, starts, and logs each rich event (a
// name and a value map) as one JSON line to attribution.jsonl in the data
// folder, the way the analytics stand-in does. The key is kept, never logged.
#include <string>
#include <string_view>

#include "platform/device/Analytics.h"

namespace meadow {

class Attribution {
public:
    // Start-up: developer key, application id, then Init with the key.
    static void SetDeveloperKey(std::string_view key);
    static void SetAppId(std::string_view appId);
    static void Init(std::string_view key);
    static bool IsStarted();
    // A rich event; recorded whether or not the service started (the SDK queues them).
    static void TrackRichEvent(std::string_view name, const EventMap& values);

    static constexpr const char* kFileName = "attribution.jsonl";
    // Forgets the key, id and started state (tests).
    static void Reset();
};

}  // namespace meadow
