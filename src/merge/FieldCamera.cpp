/*
 * Places the camera as near as it can while a set of world points stays on the screen and outside
 * the HUD rectangles. Fit sets the viewing direction, turns the HUD elements into viewport
 * rectangles and hands them to a search that tries shifts and distances. Each candidate is judged
 * by projecting the points by hand, so the camera itself does not move until the result is known.
 * The last result is kept for an identical set of inputs, and a change of window size starts a new
 * fit.
 */
#include "merge/FieldCamera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"

namespace meadow {

void FieldCamera::Awake() {
    _camera = gameObject()->GetComponent<Camera>();
    Fit();
}

const FieldCamera* FieldCamera::Main() {
    Camera* camera = Camera::main();
    return camera ? camera->gameObject()->GetComponent<FieldCamera>() : nullptr;
}

bool FieldCamera::ShowsWhole(Vector3 feet) const {
    // Without a camera nothing can be judged, and the place counts as visible.
    if (!_camera) return true;
    std::vector<Area> areas = ClearAreas();
    for (int k = 0; k < 8; ++k) {
        float a = float(k) / 8.0f * 2.0f * Mathf::PI;
        Vector3 ring{std::cos(a) * animalRadius, 0, std::sin(a) * animalRadius};
        // Tests sixteen points: eight around the feet at full radius and eight at the animal's
        // height at 0.6 of it, which is 0.57 for a radius of 0.95. Unlike Fits, this leaves no
        // screen margin.
        for (Vector3 p : {feet + ring, feet + ring * 0.6f + Vector3{0, animalHeight, 0}}) {
            Vector3 v = _camera->WorldToViewportPoint(p);
            if (v.z <= 0 || v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) return false;
            for (const Area& h : areas)
                if (v.x > h.x0 && v.x < h.x1 && v.y > h.y0 && v.y < h.y1) return false;
        }
    }
    return true;
}

void FieldCamera::Update() {
    if (Screen::width() != _fitWidth || Screen::height() != _fitHeight) Fit();
}

std::vector<FieldCamera::Area> FieldCamera::ClearAreas() const {
    // The canvas expands the reference area to the window's aspect.
    float w = float(std::max(1, Screen::width())), h = float(std::max(1, Screen::height()));
    // The smaller ratio wins, so the canvas is never smaller than the reference: a 1080 by 2400
    // window gives ratios 1.5 and 1.875, scale 1.5 and a canvas of 720 by 1600.
    float scale = std::min(w / referenceResolution.x, h / referenceResolution.y);
    Vector2 canvas{w / scale, h / scale};
    Rect parent{-canvas.x * 0.5f, -canvas.y * 0.5f, canvas.x, canvas.y};
    std::vector<Area> areas;
    for (RectTransform* rt : keepClearOf) {
        // A hidden element blocks nothing, but showing it later does not start a new fit by
        // itself.
        if (!rt || !rt->gameObject()->activeSelf()) continue;
        // The element is placed directly in the canvas rectangle, which is right only for children
        // of the canvas root.
        Rect r = RectTransform::Place(parent, rt->anchorMin(), rt->anchorMax(), rt->pivot(), rt->sizeDelta(),
                                      rt->anchoredPosition())
                     .rect;
        areas.push_back({(r.x - parent.x) / canvas.x, (r.y - parent.y) / canvas.y, (r.x + r.width - parent.x) / canvas.x,
                         (r.y + r.height - parent.y) / canvas.y});
    }
    return areas;
}

// Tests a camera at the given position with the transform's present rotation, so the rotation must
// be set before a search.
bool FieldCamera::Fits(Vector3 position, const std::vector<Area>& areas) const {
    Transform* t = transform();
    Quaternion inverse = t->rotation().Inverse();
    float tn = std::tan(std::clamp(_camera->fieldOfView, 1.0f, 170.0f) * Mathf::Deg2Rad * 0.5f);
    float aspect = _camera->aspect();
    float m = screenMargin;
    auto onScreen = [&](const Vector3& world) {
        Vector3 p = inverse * (world - position);
        // Points at or before the near plane are rejected first, which also keeps the divisions
        // below away from zero depth.
        if (p.z <= _camera->nearClipPlane) return false;
        float x = p.x / (p.z * tn * aspect) * 0.5f + 0.5f;
        // A point at height p.z * tn lies on the upper edge and maps to 1; one on the axis maps to
        // 0.5.
        float y = p.y / (p.z * tn) * 0.5f + 0.5f;
        if (x < m || x > 1 - m || y < m || y > 1 - m) return false;
        for (const Area& a : areas)
            if (x > a.x0 && x < a.x1 && y > a.y0 && y < a.y1) return false;
        return true;
    };
    const size_t n = keepInView.size();
    // The remembered index may be out of range after the list has shrunk, so it falls back to 0.
    // It changes only the order of the tests, not the answer.
    const size_t first = _lastMiss < n ? _lastMiss : 0;
    if (n > 0 && !onScreen(keepInView[first])) return false;
    for (size_t i = 0; i < n; ++i)
        if (i != first && !onScreen(keepInView[i])) {
            _lastMiss = i;
            return false;
        }
    return true;
}

namespace {
template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    // Compares raw bytes, so elements must be plain values without padding. Zero and minus zero
    // count as different, which costs only a repeated search.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void FieldCamera::Fit() {
    // The size is recorded before the early return, so Update does not retry every frame. Points
    // or a camera supplied later therefore need a call to Fit.
    _fitWidth = Screen::width();
    _fitHeight = Screen::height();
    if (!_camera || keepInView.empty()) return;
    Transform* t = transform();
    // The position is set first because LookAt derives the rotation from it. Search and Fits both
    // depend on that rotation.
    t->SetPosition(lookFrom);
    t->LookAt(lookAt);
    std::vector<Area> areas = ClearAreas();

    // The search reads only these; the merge world is built again after every
    // visit to the jump challenge, with the same field, HUD and window.
    struct Inputs {
        std::vector<Vector3> keepInView;
        std::vector<Area> areas;
        Quaternion rotation;
        Vector3 lookFrom, lookAt;
        float fieldOfView, aspect, nearClipPlane, screenMargin;
        bool Same(const Inputs& o) const {
            return SameBits(keepInView, o.keepInView) && SameBits(areas, o.areas) && SameBits(rotation, o.rotation) &&
                   SameBits(lookFrom, o.lookFrom) && SameBits(lookAt, o.lookAt) &&
                   SameBits(fieldOfView, o.fieldOfView) && SameBits(aspect, o.aspect) &&
                   SameBits(nearClipPlane, o.nearClipPlane) && SameBits(screenMargin, o.screenMargin);
        }
    };
    // Static, so the result outlives this component and serves the next one built with the same
    // inputs.
    static Inputs lastInputs;
    static Vector3 lastPlace;
    static bool hasLast = false;
    Inputs inputs{keepInView, areas, t->rotation(), lookFrom, lookAt, _camera->fieldOfView, _camera->aspect(),
                  _camera->nearClipPlane, screenMargin};
    if (hasLast && inputs.Same(lastInputs)) {
        t->SetPosition(lastPlace);
        return;
    }
    Vector3 place = Search(areas);
    lastInputs = std::move(inputs);
    lastPlace = place;
    hasLast = true;
    t->SetPosition(place);
}

Vector3 FieldCamera::Search(const std::vector<Area>& areas) const {
    const Transform* t = transform();
    Vector3 dir = (lookAt - lookFrom).Normalized();
    Vector3 up = t->up();
    // The middle of what stays in view.
    Vector3 lo = keepInView.front(), hi = lo;
    for (const Vector3& p : keepInView) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    Vector3 centre = (lo + hi) * 0.5f;
    // At least 1, so a single point still gives a usable range of shifts and distances.
    float extent = std::max({hi.x - lo.x, hi.z - lo.z, 1.0f});

    // For each sideways shift, the nearest distance that fits (a search: farther
    // always fits once nearer does); the nearest of all wins.
    const float nearest = 1.0f, farthest = extent * 40.0f;
    auto nearestFit = [&](float shift) {
        auto at = [&](float d) { return centre - dir * d + up * shift; };
        // If even the farthest place fails, the shift is given up and -1 tells consider to skip
        // it.
        if (!Fits(at(farthest), areas)) return -1.0f;
        float a = nearest, b = farthest;
        for (int i = 0; i < 32; ++i) {
            // b is always a distance that fits and a closes in on it from below, so returning b
            // gives a tested place.
            float mid = (a + b) * 0.5f;
            (Fits(at(mid), areas) ? b : a) = mid;
        }
        return b;
    };
    float bestShift = 0, bestDistance = -1;
    auto consider = [&](float shift) {
        float d = nearestFit(shift);
        // A gain below 0.0001 does not count, so rounding noise cannot replace an earlier, equally
        // good shift.
        if (d > 0 && (bestDistance < 0 || d < bestDistance - 1e-4f)) {
            bestDistance = d;
            bestShift = shift;
        }
    };
    const int steps = 40;
    // Shifts run from minus half to plus half the extent. With an extent of 20 they lie 0.5 apart,
    // and the second pass uses offsets of 0.05 from the best shift.
    for (int i = 0; i <= steps; ++i) consider(extent * (float(i) / float(steps) - 0.5f));
    float step = extent / float(steps);
    for (int i = -10; i <= 10; ++i) consider(bestShift + step * float(i) / 10.0f);
    // Nothing fits clear of the HUD (a tiny window): the original view.
    if (bestDistance < 0) return lookFrom;
    return centre - dir * bestDistance + up * bestShift;
}

bool FieldCamera::FieldInViewAndClear() const { return _camera && Fits(transform()->position(), ClearAreas()); }

}  // namespace meadow
