/*
 * Works out how large a UI root is in its own pixels, how those map to the window, and where the
 * root stands in front of a camera. UpdateFrame does this in order: scale, then size, then world
 * placement, each step using the one before. WorldToCanvas and CanvasToWorld rely on the scale,
 * size and root transform it left behind. Enabling and disabling add and remove the draw list and
 * the canvas itself.
 */
#include "platform/ui/Canvas.h"

#include <cmath>
#include <cstring>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace meadow {

namespace {
template <class T>
bool SameBits(const T& a, const T& b) {
    // Compares bytes, not values: an unchanged NaN counts as equal, while 0 and -0 differ. T must
    // have no padding bytes.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

Canvas::Canvas() : _list(std::make_unique<DrawList2D>()) {}
Canvas::~Canvas() = default;

RectTransform* Canvas::rectTransform() const { return _rect; }

void Canvas::Awake() {
    _rect = gameObject()->GetComponent<RectTransform>();
    if (!_rect) _rect = gameObject()->AddComponent<RectTransform>();
    _rect->_driven = true;
    _rect->_pivot = {0.5f, 0.5f};
    Transform::NoteUiRectChange();
    // Needs _rect, so it comes last; it gives the canvas a size and scale before the first regular
    // update.
    UpdateFrame(Screen::width(), Screen::height());
}

void Canvas::OnEnable() {
    DrawList2D::Register(_list.get());
    if (UISystem* ui = UISystem::Get()) ui->Register(this);
}

void Canvas::OnDisable() {
    DrawList2D::Unregister(_list.get());
    if (Engine* e = Engine::Current())
        if (UISystem* ui = e->FindSystem<UISystem>()) ui->Unregister(this);
}

void Canvas::UpdateFrame(int windowWidth, int windowHeight) {
    // A window or reference side of zero or less falls back to 720 or 1280, which keeps the
    // divisions below defined.
    float sw = float(windowWidth > 0 ? windowWidth : 720), sh = float(windowHeight > 0 ? windowHeight : 1280);
    float rw = referenceResolution.x > 0 ? referenceResolution.x : 720;
    float rh = referenceResolution.y > 0 ? referenceResolution.y : 1280;
    float fx = sw / rw, fy = sh / rh;
    // A 1080 x 2400 window over a 720 x 1280 reference has factors 1.5 and 1.875: Expand takes 1.5
    // for a 720 x 1600 canvas, Shrink takes 1.875 for 576 x 1280.
    switch (matchMode) {
        case ScreenMatchMode::Expand: _scale = std::min(fx, fy); break;
        case ScreenMatchMode::Shrink: _scale = std::max(fx, fy); break;
        case ScreenMatchMode::MatchWidthOrHeight: {
            float m = Mathf::Clamp01(matchWidthOrHeight);
            // Blending the logarithms makes opposite factors cancel: 2 and 0.5 at m = 0.5 give 1,
            // where a plain average would give 1.25.
            _scale = std::exp2(std::log2(fx) * (1 - m) + std::log2(fy) * m);
            break;
        }
    }
    // Written as a negation so that NaN is caught too.
    if (!(_scale > 0)) _scale = 1;
    _size = {sw / _scale, sh / _scale};
    _list->SetCanvasToWindow(_scale, {0, 0});
    _list->sortOrder = sortOrder;
    if (_rect && !SameBits(_rect->_drivenSize, _size)) {
        _rect->_drivenSize = _size;
        Transform::NoteUiRectChange();
    }

    // The root's place in the world.
    Camera* cam = worldCamera ? worldCamera : (cameraSpace ? Camera::main() : nullptr);
    if (!cam || !_rect) return;
    Transform* t = transform();
    // The root's own version is part of the key, so a root moved by other code is placed again.
    Placement now{cam->GetInstanceID(),
                  cam->transform()->version(),
                  t->version(),
                  cam->orthographic,
                  cam->fieldOfView,
                  cam->orthographicSize,
                  planeDistance,
                  _scale,
                  cam->rect,
                  Screen::width(),
                  Screen::height(),
                  _size};
    if (now == _placed) return;
    Vector2 mid = _size * 0.5f;
    Vector3 centre = cam->ScreenToWorldPoint({mid.x * _scale, mid.y * _scale, planeDistance});
    // One canvas pixel to the right of the centre; the world distance between the two points
    // becomes the root's scale.
    Vector3 right = cam->ScreenToWorldPoint({(mid.x + 1) * _scale, mid.y * _scale, planeDistance});
    float unit = Vector3::Distance(centre, right);
    Quaternion rotation = cam->transform()->rotation();
    Vector3 scale{unit, unit, unit};
    // A root already in place is left alone, so an unmoved camera does not stir the layout.
    if (!t->parent() && SameBits(t->localPosition(), centre) && SameBits(t->localRotation(), rotation.Normalized()) &&
        SameBits(t->localScale(), scale)) {
        _placed = now;
        return;
    }
    t->SetPositionAndRotation(centre, rotation);
    t->SetLocalScale(scale);
    // The two calls above may have changed the root's version. Keeping the old one would make the
    // next frame see a difference and place the root again.
    now.rootVersion = t->version();
    _placed = now;
}

Vector3 Canvas::WorldToCanvas(Vector3 world) const {
    Camera* cam = worldCamera ? worldCamera : (cameraSpace ? Camera::main() : nullptr);
    if (cam) {
        Vector3 s = cam->WorldToScreenPoint(world);
        return {s.x / _scale, s.y / _scale, s.z};
    }
    Vector3 local = transform()->InverseTransformPoint(world);
    // The root's local origin is its centre with y up: on a 720 x 1280 canvas local (0, 0) becomes
    // (360, 640), and (-360, 640) becomes (0, 0).
    return {local.x + _size.x * 0.5f, _size.y * 0.5f - local.y, 0};
}

Vector3 Canvas::CanvasToWorld(Vector2 p) const {
    Vector2 local{p.x - _size.x * 0.5f, _size.y * 0.5f - p.y};
    return transform()->TransformPoint({local.x, local.y, 0});
}

}  // namespace meadow
