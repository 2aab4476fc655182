#pragma once
// UnlockManager: the unlock panel, a dialog that opens when a merge makes a
// level the player never had: it presents the new animal with its earning and
// speed bars and offers a coin gift for watching a video. The gift is credited
// when the video completes; the flying coins only show it. Closing it at a high
// level may ask for a rating.
#include <string>

#include "core/IDialog.h"
#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class ItemShopDetail;
class UIUnlockManager;

class UnlockManager : public Singleton<UnlockManager>, public IDialog {
public:
    static inline const std::string levelStr = "Level_";
    static inline const std::string AmmountCarStr = "AmmountCar";
    static inline const std::string Placement = "AddLevelCoins";
    // From this stored level on, closing the panel may show the rating prompt.
    static constexpr int RateFromLevel = 10;
    // From this level on, a new highest level is tracked.
    static constexpr int TrackFromLevel = 10;

    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

    // Fills the panel for a new highest level, stores it and works out the gift.
    void UnlockItemLevel(int item_level);
    void EnableHud() override;
    void DisableHud() override;
    Component* DialogComponent() override { return this; }
    bool IsOpen() const { return _isOpen; }

    // The video button; on completion the gift is paid and the panel closes.
    void AddCoinsAds();
    void AddCoinsOnComplete();

    int Level() const { return _level; }
    double _addCoin = 0;
    int _addCoinUnit = 0;
    const ItemShopDetail* _ItemShopDetail = nullptr;  // null: the game's
    Ref<UIUnlockManager> _UiUnlockManager;

private:
    const ItemShopDetail& Details() const;

    int _level = 0;
    bool _isOpen = false;
};

}  // namespace meadow
