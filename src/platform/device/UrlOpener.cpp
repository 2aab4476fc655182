/*
 * Passes a link to the installed handler, or else to SDL, after refusing empty ones and ones with
 * control characters.
 */
#include "platform/device/UrlOpener.h"

#include <SDL.h>

#include "platform/engine/Log.h"

namespace meadow {
namespace {

std::function<bool(const std::string&)>& Handler() {
    static std::function<bool(const std::string&)> handler;
    return handler;
}

}  // namespace

bool UrlOpener::Open(const std::string& url) {
    if (url.empty()) return false;
    // Bytes are read unsigned because UTF-8 bytes above 0x7f would be negative in a signed char
    // and count as below 0x20.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) {
            Log::Error("[Device] a link with control characters is not opened");
            return false;
        }
    if (Handler()) return Handler()(url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Error(std::string("[Device] the link could not be opened: ") + SDL_GetError());
        return false;
    }
    return true;
}

void UrlOpener::SetHandler(std::function<bool(const std::string&)> handler) { Handler() = std::move(handler); }

}  // namespace meadow
