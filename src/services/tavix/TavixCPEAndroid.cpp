/*
 * Answers id requests from the cached id first and asks the native object only while no usable one
 * is cached. Awake must have made that object; until then, or after a failed start, a request
 * without a cached id reports Pending.
 */
#include "services/tavix/TavixCPEAndroid.h"

#include <exception>
#include <stdexcept>

#include "platform/engine/Log.h"

namespace meadow {

void TavixCPEAndroid::Awake() {
    try {
        if (!createNative) throw std::runtime_error("no native bridge");
        _native = createNative();
        if (!_native) throw std::runtime_error("no native cross-promotion object");
        _native->init(kObjectName);
    } catch (const std::exception& e) {
        // init may throw after the object was made; dropping it keeps Ask from using a
        // half-started one.
        _native.reset();
        Log::Error(std::string("[Tavix CPE] ") + e.what());
        Log::Error("tavix cpe init failed");
    }
}

GAIDState TavixCPEAndroid::Ask(std::string& cached, const char* method, bool gaid, std::string& out) {
    out.clear();
    if (StateOf(cached) == GAIDState::Success) {
        out = cached;
        return GAIDState::Success;
    }
    if (!_native) {
        Log::Error("please call this method after init!");
        return GAIDState::Pending;
    }
    std::string id;
    try {
        // The method name travels with the request so that a later answer reaches the matching
        // OnReceive method.
        id = gaid ? _native->getAAID(method) : _native->getUDID(method);
    } catch (const std::exception&) {
        Log::Error("[Tavix CPE] the native id call failed");
        return GAIDState::Pending;
    }
    GAIDState state = StateOf(id);
    // Only a usable id is cached, so a pending or unsupported answer is asked for again next time.
    if (state == GAIDState::Success) {
        cached = id;
        out = id;
    }
    return state;
}

GAIDState TavixCPEAndroid::TryGetGAID(std::string& id) { return Ask(_gaid, "OnReceiveGAID", true, id); }

GAIDState TavixCPEAndroid::TryGetUDID(std::string& udid) { return Ask(_udid, "OnReceiveUDID", false, udid); }

}  // namespace meadow
