#pragma once
// ApplicationManager: the long-lived application singleton. It holds the
// game's tables, renders big numbers for the HUD, keeps the one-dialog slot,
// raises the short alerts, runs the periodic clean-up and saves on pause and
// quit. GlobalEffectsData is its lighter twin that gives the number types
// their suffix table.
#include <memory>
#include <string>

#include "core/IDialog.h"
#include "core/NumberText.h"
#include "platform/engine/Pool.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class ItemNodeData;
class ItemNodeImage;
class LevelData;
class Unit;
struct Sprite;

class ApplicationManager : public Singleton<ApplicationManager> {
public:
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Configuration and the player-level parameter.
    void InitConfig();
    void LoadLevelParameter();

    // The tables.
    const LevelData& GetLevelData() const;
    // The item of a level (the nearest one for a level outside the table; null only without a table).
    const ItemNodeData* GetItemData(int level) const;
    // How a level shows outside the field: its sprite (the animal's face) and its
    // model's builder, from _BaseDisplayItemImage (the nearest level outside 1..30).
    std::shared_ptr<Sprite> GetItemSprite(int level);
    Prefab GetItemObj(int level) const;
    // An item level drawn for a reward box / the touch box, for the player's level.
    int GetRandomItemReward() const;
    int GetRandomItemTouchBox() const;
    // The icon name of a reward kind ("coin", "diamond", ...).
    std::string GetIconReward(int rewardId) const;

    // Coins: adds to the balance and refreshes the HUD (does not save).
    void AddGold(double value, int unit);
    void LevelUp();
    void AddMultiRewardCoins(int seconds);
    // Deletes every preference and the animal file.
    void ClearPlayerData();

    // The one-dialog slot. Opening a dialog closes the open one (its DisableHud);
    // IsJump stays true until 3 s after the last close.
    void SetDialog(IDialog* dialog);
    void UnSetDialog(IDialog* dialog);
    IDialog* CurrentDialog() const;
    bool IsDialogEnable = false;
    bool IsJump = false;

    // Alerts: a toast with a localized text.
    void AlertNoAdsAvailable();
    void AlertNoMorePark();
    void AlertWheelLuckTimes();
    void AlertNoEnoughDiamond();
    void AlertNoEnoughUnlockLevel();

    // Number rendering (valid until the next rendering through this manager).
    const std::string& GetUnit(int position) { return _numbers.GetUnit(position); }
    const std::string& AppendFromUnit(int value, int unit) { return _numbers.AppendFromUnit(value, unit); }
    const std::string& AppendFromUnit(float value, int unit) { return _numbers.AppendFromUnit(value, unit); }
    const std::string& AppendFromUnit(double value, int unit, bool needFloat) {
        return _numbers.AppendFromUnit(value, unit, needFloat);
    }
    const std::string& GetPlayerCoinsText(double value, int unit) { return _numbers.GetPlayerCoinsText(value, unit); }
    const std::string& GetPlayerCocaText(double value, int unit) { return _numbers.GetPlayerCocaText(value, unit); }

    bool _IsUpdate = false;
    ItemNodeImage* _BaseDisplayItemImage = nullptr;

private:
    Routine SystemClean();
    Routine WaitToJump();

    NumberText _numbers;
    IDialog* _IDialog = nullptr;
    Ref<Component> _dialogOwner;
    RoutineHandle _waitToJump;
};

// The twin's renderers work exactly as ApplicationManager's, over its own
// table, builder and balance caches, so a text taken from one owner is never
// overwritten by a rendering through the other.
class GlobalEffectsData : public Singleton<GlobalEffectsData> {
public:
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

    // The suffix table the number types render with: the registered twin's, else the game's.
    static const Unit& SuffixTable();

    const std::string& GetUnit(int position) { return _numbers.GetUnit(position); }
    const std::string& AppendFromUnit(int value, int unit) { return _numbers.AppendFromUnit(value, unit); }
    const std::string& AppendFromUnit(float value, int unit) { return _numbers.AppendFromUnit(value, unit); }
    const std::string& AppendFromUnit(double value, int unit, bool needFloat) {
        return _numbers.AppendFromUnit(value, unit, needFloat);
    }
    const std::string& GetPlayerCoinsText(double value, int unit) { return _numbers.GetPlayerCoinsText(value, unit); }
    // Also logs the value and unit it renders.
    const std::string& GetPlayerCocaText(double value, int unit);
    void DebugToString(double value) { _numbers.DebugToString(value); }

    // The suffix table (the game's unless a scene sets another).
    void SetUnitTable(const Unit* table);
    const Unit* _Unit = nullptr;
    bool IsDialogEnable = false;
    bool _IsUpdate = false;

private:
    Routine SystemClean();
    NumberText _numbers;
};

}  // namespace meadow
