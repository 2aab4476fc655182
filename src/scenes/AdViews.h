#pragma once
// AdViews: the merge world's ad objects: the primary network's facade
// (AdsManager: the banner call of the scene and the readiness queries) and the
// native-ad card, a "Sponsored" card under the settings card with the ad's
// picture, icon, headline, rating, body, price and call to action. The card
// stays hidden until the kit has an ad; a tap on its picture or its button is
// the ad's click.
namespace meadow {

class GameObject;
class NativeAds;

class AdViews {
public:
    // Builds both in the scene being made; `settingsCard` is the settings panel's
    // card the native card hangs under (none: no native card).
    static NativeAds* Build(GameObject* settingsCard);
};

}  // namespace meadow
