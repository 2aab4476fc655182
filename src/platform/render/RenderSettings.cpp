/*
 * Puts the shared light, fog and sky values back to the numbers their declarations start with,
 * leaving screenShake alone; a changed default must be edited in both places.
 */
#include "platform/render/RenderSettings.h"

namespace meadow {

void RenderSettings::Reset() {
    sunDirection = {-0.35f, -0.8f, 0.5f};
    sunColor = {1.0f, 0.94f, 0.82f};
    sunIntensity = 0.75f;
    ambientSkyColor = {0.62f, 0.70f, 0.82f};
    ambientGroundColor = {0.42f, 0.38f, 0.30f};
    ambientIntensity = 0.7f;
    fog = true;
    fogColor = {0.80f, 0.90f, 0.97f};
    fogStartDistance = 20.0f;
    fogEndDistance = 80.0f;
    skyTopColor = {0.38f, 0.64f, 0.92f};
    skyHorizonColor = {0.80f, 0.90f, 0.97f};
}

}  // namespace meadow
