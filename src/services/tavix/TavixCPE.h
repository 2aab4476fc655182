#pragma once
// TavixCPE: the bridge to the publisher's cross-promotion SDK, which hands
// out the device's advertising id (GAID) and device id (UDID) that the offer
// server knows the device by. A variant per platform lives on its own scene
// object (see CtavixCPE::GetTavixCPE): TavixCPEAndroid over the native SDK,
// TavixCPEIOS and tavixCPEDefault without one, TavixCPEDesktop on the desktop.
//
// Ids arrive at once or later (OnReceiveGAID / OnReceiveUDID, from the native
// side); the callbacks then run. The SDK's "0" means pending, "-1" or nothing
// unsupported; the placeholder ids "GAID" and "UDID" count as unsupported,
// since every device answering them would be one device to the server.
// Ids are never written to the log.
#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace meadow {

enum class GAIDState { Pending = 0, Unsupported = 1, Success = 2 };

class TavixCPE : public Component {
public:
    std::function<void()> OnGetGAIDSuccessfully;
    std::function<void()> OnGetUDIDSuccessfully;

    virtual GAIDState TryGetGAID(std::string& id);
    virtual GAIDState TryGetUDID(std::string& udid);
    virtual void OnReceiveGAID(const std::string& id);
    virtual void OnReceiveUDID(const std::string& id);

    // The state an id answer stands for.
    static GAIDState StateOf(const std::string& id);

protected:
    std::string _gaid;
    std::string _udid;
};

}  // namespace meadow
