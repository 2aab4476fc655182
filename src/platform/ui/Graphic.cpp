/*
 * Finds the element's RectTransform through its game object on each call.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace meadow {

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

}  // namespace meadow
