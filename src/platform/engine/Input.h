#pragma once
// Input: the state of the one pointer (mouse button or one finger) and of the
// keys, sampled once per frame by the platform and readable by every
// component. Tests inject the same events a window would.
#include <cstdint>
#include <functional>

#include "platform/engine/Math.h"

namespace meadow {

enum class KeyCode { None, Space, LeftShift, Escape, F12, Return, Backspace, Left, Right, Up, Down, Count };

// One injected event, as it reached the input state (recorded runs keep these).
struct InputEvent {
    enum class Kind : std::uint8_t { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };
    Kind kind = Kind::PointerMove;
    Vector2 position;            // pointer events
    KeyCode key = KeyCode::None; // key events
};

class Input {
public:
    // Pointer in window pixels, y down.
    static bool GetMouseButtonDown(int button = 0);  // pressed this frame
    static bool GetMouseButton(int button = 0);      // held
    static bool GetMouseButtonUp(int button = 0);    // released this frame
    static Vector2 mousePosition();

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // The press of this frame started over a UI element that takes pointer
    // input; world handlers (drag, picking) leave such presses alone. Stays set
    // while that press is held.
    static bool IsPointerOverUI();
    static void SetPointerOverUI(bool over);

    // Event injection (the window pump and tests).
    static void InjectPointerDown(Vector2 position);
    static void InjectPointerMove(Vector2 position);
    static void InjectPointerUp(Vector2 position);
    static void InjectKeyDown(KeyCode key);
    static void InjectKeyUp(KeyCode key);

    // Sees every injected event before it is applied (one observer; null removes it).
    static void SetObserver(std::function<void(const InputEvent&)> observer);
    // Applies a recorded event as its injection did.
    static void Inject(const InputEvent& event);

    // Clears the this-frame flags; the engine calls it at the end of each frame.
    static void EndFrame();
    static void Reset();
};

}  // namespace meadow
