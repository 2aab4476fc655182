/*
 * Checks that SDL events pushed by hand come out of Window::PumpEvents as the game sees them:
 * pointer and key events as Input state, window events as calls of onQuit, onPause and onFocus.
 * The fixture opens a small offscreen window, pumps once to drain it, and only then attaches
 * callbacks that record into its fields. A test pushes its events, pumps, and then looks at Input
 * or those fields. Input is shared by the whole process, so it is reset before and after each
 * test.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/engine/Input.h"
#include "platform/render/Window.h"

namespace meadow {
namespace {

// Events pushed into SDL's queue come out of PumpEvents as input and callbacks.
class WindowEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        WindowOptions o;
        o.offscreen = true;
        o.width = 90;
        o.height = 160;
        // GTEST_SKIP returns from SetUp, so without a video driver the callbacks stay unset and
        // the test body does not run.
        if (!window.Open(o)) GTEST_SKIP() << "no offscreen video";
        window.PumpEvents();  // drop the events of opening
        window.onQuit = [&] { ++quits; };
        window.onPause = [&](bool p) { pauses.push_back(p); };
        window.onFocus = [&](bool f) { focus.push_back(f); };
    }
    void TearDown() override { Input::Reset(); }

    void PushWindowEvent(Uint8 kind) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = kind;
        SDL_PushEvent(&e);
    }
    void PushMouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }

    Window window;
    int quits = 0;
    std::vector<bool> pauses, focus;
};

TEST_F(WindowEventsTest, PointerAndKeysReachInput) {
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    window.PumpEvents();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(10, 20));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    // Closes the first frame, so that the press and the release fall in different frames.
    Input::EndFrame();
    PushMouse(SDL_MOUSEMOTION, 30, 40);
    PushMouse(SDL_MOUSEBUTTONUP, 30, 40);
    window.PumpEvents();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(30, 40));
}

TEST_F(WindowEventsTest, CloseMinimiseRestoreAndFocusReachTheCallbacks) {
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);  // reported once
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    window.PumpEvents();
    // Four events leave two entries, because a repeated minimise or restore changes nothing.
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    EXPECT_EQ(quits, 1);
}

}  // namespace
}  // namespace meadow
