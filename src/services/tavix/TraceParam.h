#pragma once
// TraceParam: the publisher tracking SDK's settings as one plain record, for
// the bridge's second initialiser (the facade's own fields carry the same set).
#include <string>

namespace meadow {

struct TraceParam {
    std::string _appkey;
    std::string _secretSalt;
    std::string _starRatingMessage = "Would you rate the app?";
    std::string _port;
    bool _debug = false;
    bool _viewTrack = false;
    bool _requiresConsent = false;
    bool _isTestDevice = false;
    bool _sendPush = false;
    bool _doNotShowAlertForNotifications = false;
    bool _enableAppleWatch = false;
    bool _enableAttribution = false;
    bool _applyZeroIDFAFix = true;
    bool _manualSessionHandling = true;
    bool _alwaysUsePOST = true;
    bool _starRatingDisableAskingForEachAppVersion = true;
    int _starRatingSessionCount = 5;
    int _updateSessionPeriod = 60;  // seconds
    int _eventSendThreshold = 5;    // events per batch
    int _storeRequestsLimit = 500;
    int _crashLogLimit = 5;
};

}  // namespace meadow
