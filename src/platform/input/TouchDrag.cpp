/*
 * Drives a drag from Update: TryBegin picks the object, MoveTo follows the pointer over a fixed
 * plane and EndDrag finishes. A shared registry lists the components now dragging and is changed
 * together with _dragging. Release, disabling and destruction all go through EndDrag, whose check
 * of that flag keeps onDragEnd to one call per drag.
 */
#include "platform/input/TouchDrag.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectRegistry.h"
#include "platform/input/PointerRay.h"
#include "platform/physics/Collider.h"

namespace meadow {
namespace {

ObjectRegistry<TouchDrag>& Dragging() {
    static ObjectRegistry<TouchDrag> drags;
    return drags;
}

}  // namespace

uint64_t TouchDrag::Event::Add(Handler handler) {
    // Tokens count up from 1 and are not reused after Remove or Clear.
    uint64_t token = _next++;
    _handlers.emplace_back(token, std::make_shared<Handler>(std::move(handler)));
    return token;
}

bool TouchDrag::Event::Remove(uint64_t token) {
    auto it = std::find_if(_handlers.begin(), _handlers.end(), [token](auto& h) { return h.first == token; });
    if (it == _handlers.end()) return false;
    _handlers.erase(it);
    return true;
}

void TouchDrag::Event::Invoke(const Gesture& gesture) const {
    // The copy lets a handler add or remove handlers during the loop; its shared pointers keep a
    // removed one alive until the loop ends.
    auto snapshot = _handlers;
    for (auto& [token, handler] : snapshot)
        if (*handler) (*handler)(gesture);
}

TouchDrag::~TouchDrag() { Dragging().Remove(this); }

bool TouchDrag::AnyDragging() {
    for (TouchDrag* d : Dragging().items())
        if (!d->IsDestroyed()) return true;
    return false;
}

void TouchDrag::Start() {
    if (!gameObject()->GetComponentInChildren<Collider>(true))
        Log::Warning("TouchDrag on " + name() + " has no collider to be picked by");
}

void TouchDrag::Update() {
    Vector2 pointer = Input::mousePosition();
    if (!_dragging && Input::GetMouseButtonDown() && !Input::IsPointerOverUI()) TryBegin();
    // Checked again because TryBegin may have failed, or an onDragStart handler may have ended the
    // drag. A press and release within one frame still starts, moves and ends here.
    if (!_dragging) return;
    MoveTo(pointer);
    if (!Input::GetMouseButton()) EndDrag();
}

void TouchDrag::OnDisable() { EndDrag(); }
void TouchDrag::OnDestroy() { EndDrag(); }

bool TouchDrag::Owns(const Collider* collider) const {
    return collider && collider->gameObject()->GetComponentInParent<TouchDrag>() == this;
}

void TouchDrag::TryBegin() {
    Vector2 pointer = Input::mousePosition();
    std::optional<Ray> ray = PointerRay::From(pointer);
    if (!ray) return;
    std::optional<RaycastHit> hit = Physics::Raycast(*ray, maxPickDistance, raycastMask, true);
    if (!hit || !Owns(hit->collider)) return;
    // The state is complete before onDragStart runs, so a handler may already call EndDrag.
    _dragging = true;
    _planeY = transform()->position().y;
    Dragging().Add(this);
    onDragStart.Invoke(Make(pointer));
}

void TouchDrag::MoveTo(Vector2 screen) {
    std::optional<Ray> ray = PointerRay::From(screen);
    // A ray almost parallel to the plane has no usable meeting point, so the object stays put.
    if (!ray || std::fabs(ray->direction.y) < 1e-6f) return;
    // From a height of 10 to a plane at 0 with direction.y -0.5, t is 20.
    float t = (_planeY - ray->origin.y) / ray->direction.y;
    if (t < 0 || !std::isfinite(t)) return;  // the plane is behind the camera
    Vector3 p = ray->GetPoint(t);
    // Removes rounding from GetPoint, so the height cannot drift and the comparison below can
    // detect an unmoved object.
    p.y = _planeY;
    if (p == transform()->position()) return;
    transform()->SetPosition(p);
    onDrag.Invoke(Make(screen));
}

void TouchDrag::EndDrag() {
    if (!_dragging) return;
    // Cleared before onDragEnd, so a handler that calls EndDrag or disables the component does not
    // fire it again.
    _dragging = false;
    Dragging().Remove(this);
    onDragEnd.Invoke(Make(Input::mousePosition()));
}

TouchDrag::Gesture TouchDrag::Make(Vector2 screen) {
    return {this, transform()->position(), screen};
}

}  // namespace meadow
