#pragma once
// AFWrapper: starts the attribution service at its first frame (developer key
// from the settings, application id = the Android package name) and forwards
// rich events to it. The key is never logged.
#include <string>

#include "platform/engine/Component.h"

namespace meadow {

class AFWrapper : public Component {
public:
    // Reads "attribution.*" of the settings; the scene may change them before Start.
    AFWrapper();

    std::string AttributionKey;
    std::string AndroidPackageName;
    std::string iOSAppID;

    // A rich event named eventName with the one value pair (eventName, eventValues).
    static void TrackEvent(const std::string& eventName, const std::string& eventValues);

    void Start() override;
};

}  // namespace meadow
