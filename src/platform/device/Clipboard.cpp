/*
 * Copies text to the system clipboard when SDL's video is up and always keeps a copy in the
 * process to fall back on.
 */
#include "platform/device/Clipboard.h"

#include <SDL.h>

#include "platform/engine/Log.h"

namespace meadow {
namespace {

std::string& Local() {
    static std::string text;
    return text;
}

}  // namespace

bool Clipboard::IsSystem() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool Clipboard::SetText(const std::string& text) {
    Local() = text;
    if (!IsSystem()) return true;
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::Warning(std::string("[Clipboard] the system refused the text: ") + SDL_GetError());
        return false;
    }
    return true;
}

std::string Clipboard::GetText() {
    if (!IsSystem()) return Local();
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    // An empty system clipboard gives the last text set here, even one the system refused.
    return out.empty() ? Local() : out;
}

}  // namespace meadow
