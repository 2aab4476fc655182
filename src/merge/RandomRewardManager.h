#pragma once
// RandomRewardManager: gifts that appear on the meadow. Every 30..69 s (both
// drawn once) a reward object - a crate of apples or eggplants, or flowers -
// may appear beside a walking point; tapping it opens a panel, and closing the
// panel grants what it holds: experience, coins or diamonds. At most one
// object is on the field at a time.
#include <array>
#include <string>

#include "core/EventHub.h"
#include "core/IDialog.h"
#include "core/PoolEnums.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class Text;

// On each reward object: its pool id and its own scale (the grow-in ends there).
class ItemReward : public Component {
public:
    void Init();
    // The tap: shrinks away, goes back to its pool and opens the panel.
    void TouchItem();

    Transform* mTrans = nullptr;
    PoolEnums::PoolId mPoolID = PoolEnums::PoolId::Boxapple;
    Vector3 orignalScale = Vector3::One();
    bool touched = false;
};

// The reward panel: the object's picture and description, the kind's icon and the amount.
class UI_RandomRewardManager : public Component {
public:
    void Start() override;
    void Show(int itemIndex, const std::string& kindIcon, const std::string& amount);
    void Hide();
    bool IsShown() const;
    void RefreshLanguage();
    // The close button (it grants the reward).
    void Close();
    // Grants the drawn reward.
    void AddReward();

    GameObject* panel = nullptr;
    Text* text_Text = nullptr;
    Text* text_t_des = nullptr;
    GameObject* image_Icon = nullptr;                  // kind icon holder
    std::array<GameObject*, 5> spritesItem{};          // one picture per object, in the order of l_rdmItem
    Text* text_Label = nullptr;
    Text* text_Ok = nullptr;  // the collect button's caption

private:
    int _itemIndex = 0;
    EventSubscription _languageSub;
};

class RandomRewardManager : public Singleton<RandomRewardManager>, public IDialog {
public:
    enum class RewardCate { EXP = 0, COINS = 1, DIAMOND = 2 };
    // The tap test's layer of the reward objects.
    static constexpr int RewardItemLayer = 29;

    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;
    // The tap on a reward object (press and release on it).
    void Update() override;

    // Starts the timed spawn (GameManager's start calls it once).
    void Init();
    // One timed spawn: nothing while an object is on the field.
    void RandomItem();
    // The reward for a draw k in 0..99 (k = 0 and 91..99 diamonds, 1..20 experience, 21..90 coins).
    void DrawReward(int k);
    // The panel (a dialog); closing it grants the reward.
    void EnableHud() override;
    void DisableHud() override;
    Component* DialogComponent() override { return this; }
    // Pays the drawn reward (closing the panel does).
    void GrantReward();
    // Called by ItemReward when tapped.
    void OnItemTouched(ItemReward* item);
    // The one object on the field, null when none.
    GameObject* CurrentItem() const { return _item.Get(); }
    bool IsOpen() const { return _isOpen; }

    UI_RandomRewardManager* _UI_RandomRewardManager = nullptr;
    static constexpr std::array<PoolEnums::PoolId, 5> l_rdmItem{
        PoolEnums::PoolId::Boxapple, PoolEnums::PoolId::BoxEggplant, PoolEnums::PoolId::Flower1,
        PoolEnums::PoolId::Flower2, PoolEnums::PoolId::Sunflower};
    bool hasItem = false;
    PoolEnums::PoolId curItemPoolID = PoolEnums::PoolId::Boxapple;
    RewardCate mCate = RewardCate::COINS;
    double reward_value = 0;
    int reward_unit = 0;
    float firstSeconds = 0, periodSeconds = 0;

private:
    Ref<GameObject> _item;
    Ref<GameObject> _pressed;
    bool _isOpen = false;
};

}  // namespace meadow
