#pragma once
// UISuperMergeManager: the super-merge offer: the two animals being merged,
// the animal two levels up with the chance of getting it, the video button
// and the free button.
#include "core/EventHub.h"
#include "platform/engine/Component.h"

namespace meadow {

class Text;
class UIAnimalIcon;

class UISuperMergeManager : public Component {
public:
    // Builds the hidden panel (and the offer's manager) under a canvas.
    static UISuperMergeManager* Build(GameObject* canvas);

    void Start() override;

    void Show(int level);
    void Hide();
    bool IsShown() const;
    void RefreshLanguage();

    // Buttons: the free one merges as usual.
    void Close();
    void WatchAds();

    GameObject* _TransformMergeHud = nullptr;
    UIAnimalIcon* _IconItem = nullptr;
    UIAnimalIcon* _curItemLeft = nullptr;
    UIAnimalIcon* _curItemRight = nullptr;
    Text* _LabelSuperMerge = nullptr;
    Text* _label_WatchAds = nullptr;
    Text* _label_free = nullptr;
    Text* _label_name = nullptr;
    Text* _label_chance = nullptr;  // on the animal two levels up: how likely the video gives it

private:
    EventSubscription _languageSub;
};

}  // namespace meadow
