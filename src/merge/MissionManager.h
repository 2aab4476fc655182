#pragma once
// MissionManager: the missions of the merge world, daily and ordinary, from
// tables/missions.json. Merges and collected bonuses arrive as mission events
// and count towards the stage under way; "own" missions count the animals of
// their level on the field. A finished stage pays its rewards when claimed and
// the next stage begins; a stage opens at its player level; the daily list
// starts again each UTC day. Progress and stages are saved as they change.
#include <string>
#include <vector>

#include "core/EventHub.h"
#include "core/IDialog.h"
#include "core/MissionData.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class Image;
class Text;

// One row of the missions panel.
class MissionItems : public Component {
public:
    MissionItems* SetDescription(const std::string& text);
    MissionItems* SetIcon(MissionEnums::MissionId id, int itemLevel);
    // The bar's fill is current / target (0 for a target of 0 or less) and the text "{0}/{1}".
    MissionItems* SetProcess(int current, int target);
    MissionItems* SetReward(const MissionData::MissionProperty& property);
    // The claim button (finished), "done" (no stage left) or the lock (a later player level).
    MissionItems* SetState(bool claimable, bool done, int unlockLevel);
    MissionItems* Enable();
    MissionItems* Disable();

    Image* _ProcessMission = nullptr;
    Text* _ValueMission = nullptr;
    GameObject* _MissionIcon = nullptr;
    Text* _DescriptionMission = nullptr;
    GameObject* _TransformReward = nullptr;
    std::vector<GameObject*> _MissionRewards;  // badge holders (icon holder child "Icon", a Text)
    std::vector<Text*> _RewardValues;
    GameObject* claimButton = nullptr;
    Text* claimLabel = nullptr;
    GameObject* doneMark = nullptr;
    Text* doneLabel = nullptr;
    GameObject* lockMark = nullptr;
    Text* lockLabel = nullptr;
    bool daily = false;
    int index = 0;
};

class MissionManager : public Singleton<MissionManager>, public IDialog {
public:
    static inline const std::string Key_DailyDay = "MissionDailyDay";

    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

    // The panel (a dialog).
    void EnableHud() override;
    void DisableHud() override;
    Component* DialogComponent() override { return this; }
    bool IsOpen() const { return _isOpen; }

    const std::vector<MissionData>& List(bool daily) const;
    // The stage under way of a mission (-1 Level when none is left) and its progress.
    int Stage(bool daily, int index) const;
    int Progress(bool daily, int index) const;
    bool IsClaimable(bool daily, int index) const;
    // Pays a finished stage and starts the next one; false when nothing can be claimed.
    bool Claim(bool daily, int index);
    // The row text of a stage.
    static std::string GetDescription(MissionEnums::MissionId id, const MissionData::MissionProperty& property);
    // Redraws every row.
    void RefreshRows();
    // A new UTC day starts the daily list again.
    void CheckDailyReset();

    const MissionTables* _tables = nullptr;  // null: the game's
    GameObject* _TransformHub = nullptr;
    Text* title = nullptr;
    Text* dailyTitle = nullptr;
    Text* normalTitle = nullptr;
    std::vector<MissionItems*> _DailyMissionItems;
    std::vector<MissionItems*> _NormalMissionItems;

private:
    static std::string Key(bool daily, int index, const char* what);
    void Count(MissionEnums::MissionId id, int amount);
    void RefreshLanguage();
    EventSubscription _mergeSub, _bonusSub, _languageSub;
    bool _isOpen = false;
};

}  // namespace meadow
