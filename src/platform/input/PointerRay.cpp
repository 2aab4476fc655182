/*
 * Passes screen points to one shared provider, and returns no ray while none is set.
 */
#include "platform/input/PointerRay.h"

#include "platform/engine/Log.h"

namespace meadow {
namespace {

struct State {
    PointerRay::Provider provider;
    bool reported = false;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

void PointerRay::Set(Provider provider) {
    S().provider = std::move(provider);
    // Rearms the error, so a miss after Reset is logged again even if an earlier one was.
    S().reported = false;
}

bool PointerRay::IsSet() { return bool(S().provider); }

std::optional<Ray> PointerRay::From(Vector2 screen) {
    State& s = S();
    if (!s.provider) {
        if (!s.reported) Log::Error("PointerRay: no provider is set, so the pointer picks nothing");
        s.reported = true;
        return std::nullopt;
    }
    return s.provider(screen);
}

}  // namespace meadow
