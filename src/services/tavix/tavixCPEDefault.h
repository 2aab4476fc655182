#pragma once
// tavixCPEDefault: the id bridge of platforms without the SDK and without a
// desktop stand-in: placeholder ids, which count as unsupported.
#include "services/tavix/TavixCPE.h"

namespace meadow {

class tavixCPEDefault : public TavixCPE {
protected:
    void Awake() override {
        _gaid = "GAID";
        _udid = "UDID";
    }
};

}  // namespace meadow
