/*
 * Answers size queries from the current window, falling back for each axis separately to stored
 * values when there is no window or it reports nothing positive.
 */
#include "platform/render/Screen.h"

#include "platform/render/Window.h"

namespace meadow {

namespace {
int gWidth = 720, gHeight = 1280;
}

int Screen::width() {
    Window* w = Window::Current();
    return w && w->width() > 0 ? w->width() : gWidth;
}

int Screen::height() {
    Window* w = Window::Current();
    return w && w->height() > 0 ? w->height() : gHeight;
}

void Screen::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        gWidth = 720;
        gHeight = 1280;
        return;
    }
    gWidth = width;
    gHeight = height;
}

}  // namespace meadow
