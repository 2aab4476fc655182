/*
 * Keeps the last id answer of each kind as raw text and works out its state on each request. The
 * receive methods store the id before running the callback, so a callback that asks for the id
 * already gets it.
 */
#include "services/tavix/TavixCPE.h"

namespace meadow {

GAIDState TavixCPE::StateOf(const std::string& id) {
    if (id.empty() || id == "-1" || id == "GAID" || id == "UDID") return GAIDState::Unsupported;
    if (id == "0") return GAIDState::Pending;
    return GAIDState::Success;
}

GAIDState TavixCPE::TryGetGAID(std::string& id) {
    GAIDState state = StateOf(_gaid);
    // The caller's string is emptied unless the id is usable, so a raw "0" or a placeholder is not
    // handed on.
    id = state == GAIDState::Success ? _gaid : std::string();
    return state;
}

GAIDState TavixCPE::TryGetUDID(std::string& udid) {
    GAIDState state = StateOf(_udid);
    udid = state == GAIDState::Success ? _udid : std::string();
    return state;
}

void TavixCPE::OnReceiveGAID(const std::string& id) {
    _gaid = id;
    if (StateOf(id) == GAIDState::Success && OnGetGAIDSuccessfully) OnGetGAIDSuccessfully();
}

void TavixCPE::OnReceiveUDID(const std::string& id) {
    _udid = id;
    if (StateOf(id) == GAIDState::Success && OnGetUDIDSuccessfully) OnGetUDIDSuccessfully();
}

}  // namespace meadow
