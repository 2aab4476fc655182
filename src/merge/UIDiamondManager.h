#pragma once
// UIDiamondManager: the diamond shop panel with its free entry (diamonds for
// a video every 120 s) and the waiting time until the entry opens again.
// DiamondManager drives it through IDiamondShopView; HudLayout builds it.
#include "core/EventHub.h"
#include "merge/MergeViews.h"
#include "platform/engine/Component.h"

namespace meadow {

class CanvasGroup;
class Text;

class UIDiamondManager : public Component, public IDiamondShopView {
public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // IDiamondShopView.
    Component* ViewComponent() override { return this; }
    void Show() override;
    void Hide() override;
    void UpdateTime(bool waiting, const std::string& text) override;

    // The free entry's tap (ignored while locked) and the close control.
    void DoBuyFree();
    void Close();
    void RefreshLanguage();
    bool IsFreeLocked() const { return _locked; }

    GameObject* _TransformDiamondHud = nullptr;
    GameObject* _ItemViewFree = nullptr;
    CanvasGroup* _GroupViewFree = nullptr;
    GameObject* _LockViewFree = nullptr;
    Text* _TextNextTimeViewFree = nullptr;
    Text* _LabelDiamondShop = nullptr;
    Text* _TextValueFree = nullptr;
    Text* _TextSaleFree = nullptr;
    Text* _TextWatchFree = nullptr;

private:
    void SetLocked(bool locked);
    EventSubscription _languageSub;
    bool _locked = false;
};

}  // namespace meadow
