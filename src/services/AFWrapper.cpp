/*
 * Configures the attribution service from fields filled at construction, and sends events through
 * a static call that needs no instance.
 */
#include "services/AFWrapper.h"

#include "platform/device/Attribution.h"
#include "platform/device/Settings.h"

namespace meadow {

AFWrapper::AFWrapper()
    : AttributionKey(Settings::GetString("attribution.developerKey")),
      AndroidPackageName(Settings::GetString("attribution.androidPackageName")),
      iOSAppID(Settings::GetString("attribution.iosAppId")) {}

void AFWrapper::TrackEvent(const std::string& eventName, const std::string& eventValues) {
    Attribution::TrackRichEvent(eventName, {{eventName, eventValues}});
}

void AFWrapper::Start() {
    // The key and the application id are set first, so that Init runs with both in place.
    Attribution::SetDeveloperKey(AttributionKey);
    Attribution::SetAppId(AndroidPackageName);
    Attribution::Init(AttributionKey);
}

}  // namespace meadow
