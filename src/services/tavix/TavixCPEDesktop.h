#pragma once
// TavixCPEDesktop: the id bridge on the desktop, which has no advertising id:
// it makes one random id per installation for each kind (32 hex digits, kept
// in the preferences under "CPE_DesktopGAID" and "CPE_DesktopUDID") and
// answers them at once. They leave the machine only in requests to the offer
// server a setting names.
#include "services/tavix/TavixCPE.h"

namespace meadow {

class TavixCPEDesktop : public TavixCPE {
public:
    static constexpr const char* Key_GAID = "CPE_DesktopGAID";
    static constexpr const char* Key_UDID = "CPE_DesktopUDID";

protected:
    void Awake() override;
};

}  // namespace meadow
