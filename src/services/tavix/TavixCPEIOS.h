#pragma once
// TavixCPEIOS: the id bridge on iOS, where the game has no native SDK: it
// answers the placeholder ids, which count as unsupported (no request is made
// while the ids are required).
#include "services/tavix/TavixCPE.h"

namespace meadow {

class TavixCPEIOS : public TavixCPE {
protected:
    void Awake() override {
        _gaid = "GAID";
        _udid = "UDID";
    }
};

}  // namespace meadow
