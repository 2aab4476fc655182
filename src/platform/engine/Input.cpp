/*
 * Keeps one shared snapshot of the pointer and keys, which injected events change and game code
 * polls. Each injection tells the observer first and then updates the snapshot, so the observer
 * also sees events the state ignores, such as key repeats. Held flags last from press to release,
 * while down and up flags last until EndFrame, which must therefore run after the frame's readers.
 */
#include "platform/engine/Input.h"

namespace meadow {
namespace {

struct InputState {
    bool held = false, down = false, up = false;
    Vector2 position;
    bool overUI = false;
    bool keyHeld[int(KeyCode::Count)] = {};
    bool keyDown[int(KeyCode::Count)] = {};
    bool keyUp[int(KeyCode::Count)] = {};
};

InputState& S() {
    static InputState s;
    return s;
}

// Kept apart from InputState so that Reset clears the input but leaves the observer in place.
std::function<void(const InputEvent&)>& Observer() {
    static std::function<void(const InputEvent&)> observer;
    return observer;
}

void Observe(InputEvent::Kind kind, Vector2 position, KeyCode key = KeyCode::None) {
    if (auto& observer = Observer()) observer(InputEvent{kind, position, key});
}

}  // namespace

bool Input::GetMouseButtonDown(int button) { return button == 0 && S().down; }
bool Input::GetMouseButton(int button) { return button == 0 && S().held; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().up; }
Vector2 Input::mousePosition() { return S().position; }

bool Input::GetKeyDown(KeyCode key) { return S().keyDown[int(key)]; }
bool Input::GetKey(KeyCode key) { return S().keyHeld[int(key)]; }
bool Input::GetKeyUp(KeyCode key) { return S().keyUp[int(key)]; }

bool Input::IsPointerOverUI() { return S().overUI; }
void Input::SetPointerOverUI(bool over) { S().overUI = over; }

void Input::InjectPointerDown(Vector2 p) {
    Observe(InputEvent::Kind::PointerDown, p);
    InputState& s = S();
    // The position follows the event even when the press itself is ignored below.
    s.position = p;
    if (s.held) return;  // one pointer: a second finger is ignored
    s.held = true;
    s.down = true;
    // A new press starts as not over UI, so SetPointerOverUI(true) has to come after the press is
    // injected.
    s.overUI = false;
}

void Input::InjectPointerMove(Vector2 p) {
    Observe(InputEvent::Kind::PointerMove, p);
    S().position = p;
}

void Input::InjectPointerUp(Vector2 p) {
    Observe(InputEvent::Kind::PointerUp, p);
    InputState& s = S();
    s.position = p;
    // A release without a press sets no up flag.
    if (!s.held) return;
    s.held = false;
    // The down flag is left alone: a press and release within one frame read as down and up both
    // true, with held false.
    s.up = true;
}

void Input::InjectKeyDown(KeyCode key) {
    Observe(InputEvent::Kind::KeyDown, {}, key);
    InputState& s = S();
    if (s.keyHeld[int(key)]) return;  // key repeat
    s.keyHeld[int(key)] = true;
    s.keyDown[int(key)] = true;
}

void Input::InjectKeyUp(KeyCode key) {
    Observe(InputEvent::Kind::KeyUp, {}, key);
    InputState& s = S();
    if (!s.keyHeld[int(key)]) return;
    s.keyHeld[int(key)] = false;
    s.keyUp[int(key)] = true;
}

void Input::SetObserver(std::function<void(const InputEvent&)> observer) { Observer() = std::move(observer); }

void Input::Inject(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::PointerDown: InjectPointerDown(e.position); break;
        case InputEvent::Kind::PointerMove: InjectPointerMove(e.position); break;
        case InputEvent::Kind::PointerUp: InjectPointerUp(e.position); break;
        case InputEvent::Kind::KeyDown: InjectKeyDown(e.key); break;
        case InputEvent::Kind::KeyUp: InjectKeyUp(e.key); break;
    }
}

void Input::EndFrame() {
    InputState& s = S();
    s.down = s.up = false;
    // overUI outlives the release until this point, so code handling the up flag can still tell
    // that the press began over UI.
    if (!s.held) s.overUI = false;
    for (int i = 0; i < int(KeyCode::Count); ++i) s.keyDown[i] = s.keyUp[i] = false;
}

void Input::Reset() { S() = InputState{}; }

}  // namespace meadow
