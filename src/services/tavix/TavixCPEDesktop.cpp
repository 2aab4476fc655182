/*
 * Fills both ids at Awake from the stored preferences, making and saving a new one where none
 * fits, so the base class can answer without waiting.
 */
#include "services/tavix/TavixCPEDesktop.h"

#include <random>

#include "core/PlayerData.h"

namespace meadow {
namespace {

std::string RandomId() {
    std::random_device device;
    static const char* hex = "0123456789abcdef";
    std::string id;
    // The low four bits pick one hex digit; 32 digits make 128 random bits.
    for (int i = 0; i < 32; ++i) id.push_back(hex[device() & 15]);
    return id;
}

// The stored id, or a new one stored now.
std::string InstallationId(const std::string& key) {
    std::string id = PlayerData::Read<std::string>(key, "");
    // Anything but 32 lowercase hex digits, including a missing entry, is replaced.
    if (id.size() != 32 || id.find_first_not_of("0123456789abcdef") != std::string::npos) {
        id = RandomId();
        PlayerData::Save<std::string>(key, id);
    }
    return id;
}

}  // namespace

void TavixCPEDesktop::Awake() {
    _gaid = InstallationId(Key_GAID);
    _udid = InstallationId(Key_UDID);
}

}  // namespace meadow
