#pragma once
// NativeAds: a card that shows the ad kit's native ad when one is loaded: the
// icon and the main picture, the headline, body, call to action, price and the
// star rating (the rating image's fill). Showing an ad hides the banner,
// registers the card as the ad's view (one impression) and marks the slot as
// used; the card keeps that ad until the scene ends. Hidden while there is
// none; at its first frame it asks the kit to load one. Pictures come as
// addresses: "icon:<Name>" (a built-in icon), "item:<level>" (an animal's
// sprite) or an https address (downloaded and cached).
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

    // A tap on the card (its picture or its call to action): the kit records the click.
    void OnAdClicked();
    bool IsShowing() const { return _showing; }

private:
    static void ShowPicture(Image* image, const std::string& address);
    bool _showing = false;
};

}  // namespace meadow
