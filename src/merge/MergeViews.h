#pragma once
// MergeViews: what the merge world's logic asks of its views. The HUD and
// the panel views implement these interfaces and plug themselves in with
// MergeViews::Set...(this) when they wake (and Clear... when they go); every
// manager tests for a view before using it, so the logic runs headless.
//
//   IMainHud         the main HUD (UIGameManager): counters, profit text, the
//                    two headers, the effect targets, the field counter, the
//                    quick-buy button, the challenge buttons. The touch box
//                    view reads TouchBox::FillAmount() every frame and binds
//                    its button to TouchBox::GetReward().
//   IOfflineView     the offline-earning panel (UIOfflineManager).
//   ISpeedUpView     the speed-up panel (UISpeedUpManager).
//   IDiamondShopView the diamond shop (UIDiamondManager) and its free entry.
// Positions are world positions (flights and stars fly there).
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace meadow {

// The state of the quick-buy button.
struct QuickBuyState {
    int level = 1;               // animal offered (icon = its sprite)
    std::string priceText;       // shown in the price state
    bool isFree = false;         // free state: video badge shown, price hidden
    Color tint = Color::Bytes(98, 193, 114);  // (226, 135, 214) in the free state
};

class IMainHud {
public:
    virtual ~IMainHud() = default;
    // The component that is the view (its destruction unplugs it).
    virtual Component* ViewComponent() = 0;

    // Counters redraw from PlayerData (coins, diamonds); animated requests may lag a frame.
    virtual void UpdateTextCoins(bool isAnimation) = 0;
    virtual void UpdateTextDiamonds(bool isAnimation) = 0;
    // Profit per second, already formatted ("{0}/s" of the localized text).
    virtual void SetProfitText(const std::string& text) = 0;
    // Best-score, endless and flip labels of the challenge buttons.
    virtual void UpdateBestScore() = 0;
    virtual void HideChallengeBtn() = 0;
    // Coin header while a panel is open; level header otherwise.
    virtual void EnableHudCoins() = 0;
    virtual void EnableHudLevel() = 0;
    // World positions of the counters (targets of flights and stars).
    virtual Vector3 GetPositionHubCoins() = 0;
    virtual Vector3 GetPositionHubDiamonds() = 0;
    virtual Vector3 GetPositionHubExp() = 0;
    virtual Vector3 GetPositionTouchBox() = 0;
    virtual Vector3 GetPositionBuyButton() = 0;
    // The field counter "{0}/{1}" (animals / limit) in its colour.
    virtual void SetFieldCounter(const std::string& text, Color color) = 0;
    // The quick-buy button.
    virtual void SetQuickBuy(const QuickBuyState& state) = 0;
    // Coin counter shake (each earning tick) and the gold burst particles.
    virtual void ShakeCoins() = 0;
    virtual void PlayGoldBurst() = 0;
};

class IOfflineView {
public:
    virtual ~IOfflineView() = default;
    virtual Component* ViewComponent() = 0;
    // Shows the panel with its localized captions / hides it.
    virtual void EnableHud() = 0;
    virtual void Close() = 0;
    virtual void UpdateTextRevenue(const std::string& text) = 0;
    // The double-reward button: full opacity and usable / half opacity and unusable.
    virtual void EnableWatchAds() = 0;
    virtual void DisableWatchAds() = 0;
    virtual Vector3 GetPositionRewardIcon() = 0;
};

class ISpeedUpView {
public:
    virtual ~ISpeedUpView() = default;
    virtual Component* ViewComponent() = 0;
    // "Free", the diamond price (3) and "Add another {0} seconds" (300).
    virtual void Init(int diamondPrice, int secondsPerPurchase) = 0;
    virtual void EnableHud() = 0;
    virtual void DisableHud() = 0;
    // Time left as "mm:ss" and the fill (time left / 1800); drawn only while shown.
    virtual void UpdateTimeProcess(const std::string& text, float fill) = 0;
    // The time bar of the panel shown / hidden.
    virtual void SetTimeBarVisible(bool visible) = 0;
};

class IDiamondShopView {
public:
    virtual ~IDiamondShopView() = default;
    virtual Component* ViewComponent() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Waiting for the free entry: the waiting text shows "mm:ss" and the entry is
    // locked; not waiting: text hidden, entry unlocked.
    virtual void UpdateTime(bool waiting, const std::string& text) = 0;
};

// The floating amount of an earning tick, on the objects of the FxRaiseGold
// pool: shows `text` rising from `position`, then returns itself to its pool.
class IFloatingText {
public:
    virtual ~IFloatingText() = default;
    virtual void Begin(Vector3 position, const std::string& text) = 0;
};

// One plugged view, read as absent once its component is gone.
template <class T>
class ViewSlot {
public:
    void Set(T* view) {
        _view = view;
        _owner = view ? view->ViewComponent() : nullptr;
    }
    void Clear(T* view) {
        if (_view == view) Set(nullptr);
    }
    T* Get() const { return _owner ? _view : nullptr; }

private:
    T* _view = nullptr;
    Ref<Component> _owner;
};

class MergeViews {
public:
    static inline ViewSlot<IMainHud> mainHud;
    static inline ViewSlot<IOfflineView> offline;
    static inline ViewSlot<ISpeedUpView> speedUp;
    static inline ViewSlot<IDiamondShopView> diamondShop;

    static IMainHud* Hud() { return mainHud.Get(); }
};

}  // namespace meadow
