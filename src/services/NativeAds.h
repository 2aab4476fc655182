#pragma once
// NativeAds: a panel that shows the ad kit's native ad when one is loaded: it
// fills the headline, body, call to action, price and the star rating (the
// rating image's fill), hides the banner, and marks the ad as used. Hidden
// while there is none; at its first frame it asks the kit to load one. The
// desktop kit has no native ads of its own, so the panel stays hidden there.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace meadow {

class Image;
class RectTransform;
class Text;

class NativeAds : public Component {
public:
    Ref<RectTransform> rootTrans;
    Ref<Image> img_mainAds, img_icon;
    Ref<Text> t_title, t_des, t_install, t_price;
    Ref<Image> rateImage;
    float rateMat = 0;  // the rating image's progress value: star rating / 5
    int page = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace meadow
