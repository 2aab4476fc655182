#pragma once
// RenderSettings: the light and atmosphere of the scene, one set for the
// whole program: a soft sun, hemisphere ambient (sky colour from above,
// ground colour from below), linear distance fog and the sky gradient that
// cameras with CameraClearFlags::Sky clear to. Reset() restores the defaults.
#include "platform/engine/Math.h"

namespace meadow {

class RenderSettings {
public:
    // Direction the sunlight travels (normalised when used).
    static inline Vector3 sunDirection{-0.35f, -0.8f, 0.5f};
    static inline Color sunColor{1.0f, 0.94f, 0.82f};
    static inline float sunIntensity = 0.75f;
    static inline Color ambientSkyColor{0.62f, 0.70f, 0.82f};
    static inline Color ambientGroundColor{0.42f, 0.38f, 0.30f};
    static inline float ambientIntensity = 0.7f;

    static inline bool fog = true;
    static inline Color fogColor{0.80f, 0.90f, 0.97f};
    static inline float fogStartDistance = 20.0f;  // world units from the camera
    static inline float fogEndDistance = 80.0f;

    static inline Color skyTopColor{0.38f, 0.64f, 0.92f};
    static inline Color skyHorizonColor{0.80f, 0.90f, 0.97f};

    // Offset of the 3D view in window pixels this frame (the screen shake of a
    // vibration or haptic pulse); the UI stays put.
    static inline Vector2 screenShake{0, 0};

    static void Reset();
};

}  // namespace meadow
