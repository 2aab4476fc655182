#pragma once
// TavixCPEAndroid: the id bridge over the publisher's native SDK (class
// "com.tavix.cpe.TavixCPE", made with the current activity). At creation it
// makes the native object and calls init with this object's name, so that
// the SDK can call OnReceiveGAID / OnReceiveUDID later. Without the SDK the
// failure is logged and the ids stay pending.
#include <functional>
#include <memory>
#include <string>

#include "services/tavix/TavixCPE.h"

namespace meadow {

// The native SDK's methods the game calls (names as the SDK has them).
class TavixNativeCPE {
public:
    virtual ~TavixNativeCPE() = default;
    virtual void init(const std::string& objectName) = 0;
    // The id now ("0" while pending, "-1" when unsupported); later the SDK
    // calls the named method of the object with it.
    virtual std::string getAAID(const std::string& callbackMethod) = 0;
    virtual std::string getUDID(const std::string& callbackMethod) = 0;
};

class TavixCPEAndroid : public TavixCPE {
public:
    static constexpr const char* kNativeClass = "com.tavix.cpe.TavixCPE";
    static constexpr const char* kObjectName = "TavixCPEAndroid";
    // Makes the native object with the current activity; null when the platform has none.
    static inline std::function<std::unique_ptr<TavixNativeCPE>()> createNative;

    GAIDState TryGetGAID(std::string& id) override;
    GAIDState TryGetUDID(std::string& udid) override;

    bool hasNative() const { return _native != nullptr; }

protected:
    void Awake() override;

private:
    GAIDState Ask(std::string& cached, const char* method, bool gaid, std::string& out);

    std::unique_ptr<TavixNativeCPE> _native;
};

}  // namespace meadow
