#pragma once
// Screen: the size of the window in window pixels, as cameras and the UI see
// it. With an open window it follows the window; without one (headless, or a
// test with no window) it is 720x1280 unless a test sets another size.
namespace meadow {

class Screen {
public:
    static int width();
    static int height();
    // Used while no window is open; 0 or less restores 720x1280.
    static void SetSize(int width, int height);
};

}  // namespace meadow
