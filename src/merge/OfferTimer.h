#pragma once
// OfferTimer: the HUD's timer that now and then opens an offer by itself:
// 90 s after it is scheduled, the bonus panel or the speed-up panel with even
// odds (the other one when the drawn panel is missing; closing either panel
// schedules the next offer). It waits in steps of 10 s while the player drags an animal or any
// dialog is open, so it never pushes an open panel (and its reward) aside.
#include "platform/engine/Singleton.h"

namespace meadow {

class OfferTimer : public Singleton<OfferTimer> {
public:
    static constexpr float DelaySeconds = 90.0f;
    static constexpr float RetrySeconds = 10.0f;

    void Start() override;
    // Schedules one RandomOpen (not deduplicated: each call adds one).
    void InvokeRandomOpen();
    void CancelInvokeRandomOpen();
    void RandomOpen();
    bool IsScheduled() const;
};

}  // namespace meadow
