/*
 * Turns game events into saved mission progress, pays finished stages and draws both mission lists
 * in a panel. A merge or bonus event reaches Count, which raises the saved progress of the open
 * stages of that kind; Claim advances the stage, clears the progress and hands out the rewards;
 * RefreshRows reads the result back through Stage, Progress and IsClaimable. Missions about owned
 * animals save no progress, as their number is counted on the field when asked. Counting, claiming
 * and redrawing each begin with CheckDailyReset, so that none of them works on the state of a past
 * day.
 */
#include "merge/MissionManager.h"

#include <algorithm>
#include <any>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/DateTime.h"
#include "core/GameActionManager.h"
#include "core/GameConfig.h"
#include "core/GameTables.h"
#include "core/Helper.h"
#include "core/PlayerData.h"
#include "core/SoundManager.h"
#include "merge/AnimalBehavior.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "merge/Payouts.h"
#include "merge/MergeText.h"
#include "merge/MergeViews.h"
#include "merge/PointManager.h"
#include "merge/RewardIconView.h"
#include "merge/SpeedUpManager.h"
#include "merge/UIAnimalIcon.h"
#include "merge/UIPanelFx.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace meadow {
namespace {

// The result of the lookup is not checked: the text starts empty and is returned as the lookup
// leaves it.
std::string TextOf(const char* key) {
    std::string text;
    ApplicationLanguage::TryGetText(key, text);
    return text;
}

std::string RewardIconName(RewardEnums::RewardId id) {
    std::string icon = GameTables::RewardIcons().GetIcon(id);
    return icon.empty() ? "coin" : icon;
}

// Rewards measured in time are shown as a time, the others as a count, so a value of 5 reads "x5".
std::string RewardValueText(const MissionData::MissionReward& r) {
    if (r.RewardId == RewardEnums::RewardId::SpeedUp || r.RewardId == RewardEnums::RewardId::X5RewardCoins)
        return Helper::ConvertToTime(r.Value);
    return "x" + std::to_string(r.Value);
}

// Counts exact matches only: an animal above the level does not help, so merging two animals away
// can lower the number. Without a PointManager the count is 0.
int OwnedOfLevel(int level) {
    PointManager* points = PointManager::Instance();
    if (!points) return 0;
    int n = 0;
    for (AnimalBehavior* a : points->Animals()) n += a->level == level;
    return n;
}

}  // namespace

// ---- a row ----

MissionItems* MissionItems::SetDescription(const std::string& text) {
    if (_DescriptionMission) _DescriptionMission->SetText(text);
    return this;
}

MissionItems* MissionItems::SetIcon(MissionEnums::MissionId id, int itemLevel) {
    if (!_MissionIcon) return this;
    if (id == MissionEnums::MissionId::OwnItem) {
        RewardIconView::Clear(_MissionIcon);
        // Level 1 is the lowest an animal icon is asked for, even when the stage carries no level.
        UIAnimalIcon::Create(_MissionIcon, 64)->SetLevel(std::max(1, itemLevel));
    } else {
        RewardIconView::Replace(_MissionIcon, id == MissionEnums::MissionId::Merge ? "star" : "box", 60);
    }
    return this;
}

// Progress beyond the target is capped in both places: 7 of 5 gives a full bar and "5/5". The
// check on the target also keeps the division away from zero.
MissionItems* MissionItems::SetProcess(int current, int target) {
    float fill = target > 0 ? std::clamp(float(current) / float(target), 0.0f, 1.0f) : 0.0f;
    if (_ProcessMission) _ProcessMission->fillAmount = fill;
    if (_ValueMission) _ValueMission->SetText(std::to_string(std::min(current, std::max(target, 0))) + "/" +
                                              std::to_string(target));
    return this;
}

MissionItems* MissionItems::SetReward(const MissionData::MissionProperty& property) {
    for (size_t i = 0; i < _MissionRewards.size(); ++i) {
        // The row has a fixed set of badge holders: those beyond the stage's rewards are hidden,
        // and rewards beyond the holders are not drawn.
        bool used = i < property._MissionReward.size();
        _MissionRewards[i]->SetActive(used);
        if (!used) continue;
        const auto& r = property._MissionReward[i];
        if (!_MissionRewards[i]->transform()->children().empty())
            RewardIconView::Replace(_MissionRewards[i]->transform()->GetChild(0)->gameObject(), RewardIconName(r.RewardId),
                                    36);
        if (i < _RewardValues.size() && _RewardValues[i]) _RewardValues[i]->SetText(RewardValueText(r));
    }
    return this;
}

// An unlockLevel of 0 or less means the stage is open. Done wins over locked, and either one hides
// the claim button, so at most one of the three marks is shown.
MissionItems* MissionItems::SetState(bool claimable, bool done, int unlockLevel) {
    if (claimButton) claimButton->SetActive(claimable && !done && unlockLevel <= 0);
    if (doneMark) doneMark->SetActive(done);
    if (lockMark) lockMark->SetActive(!done && unlockLevel > 0);
    if (lockLabel && unlockLevel > 0)
        lockLabel->SetText(MergeText::Format(TextOf("Text_label_mission_unlock"), std::to_string(unlockLevel)));
    if (claimLabel) claimLabel->SetText(TextOf("Text_label_claim"));
    if (doneLabel) doneLabel->SetText(TextOf("Text_label_mission_done"));
    return this;
}

MissionItems* MissionItems::Enable() {
    gameObject()->SetActive(true);
    return this;
}

MissionItems* MissionItems::Disable() {
    gameObject()->SetActive(false);
    return this;
}

// ---- the manager ----

void MissionManager::OnSingletonAwake() {
    _mergeSub = MissionManagerExtension::SubscribeMissionEvent(this, MissionEnums::MissionId::Merge,
                                                               [this](const std::any& p) {
                                                                   // The pointer form of any_cast gives null instead of
                                                                   // throwing, so an event without an int payload
                                                                   // counts as one.
                                                                   const int* n = std::any_cast<int>(&p);
                                                                   Count(MissionEnums::MissionId::Merge, n ? *n : 1);
                                                               });
    _bonusSub = MissionManagerExtension::SubscribeMissionEvent(this, MissionEnums::MissionId::GetBonus,
                                                               [this](const std::any& p) {
                                                                   const int* n = std::any_cast<int>(&p);
                                                                   Count(MissionEnums::MissionId::GetBonus, n ? *n : 1);
                                                               });
    _languageSub = ActionManagerExtension::SubscribeActionEvent(
        this, ActionEnums::ActionID::RefreshLanguage, [this](const std::any&) { RefreshLanguage(); });
    MergeHooks::openMissions = [this] {
        EnableHud();
        return true;
    };
    CheckDailyReset();
}

// The hook captures this manager, so it must be emptied before the object goes.
void MissionManager::OnSingletonDestroy() { MergeHooks::openMissions = nullptr; }

const std::vector<MissionData>& MissionManager::List(bool daily) const {
    const MissionTables& t = _tables ? *_tables : GameTables::Missions();
    return daily ? t.DailyQuest : t.MissionData;
}

// Builds save keys such as "Mission_daily_0_stage". The index is the mission's place in its table,
// so reordering the table would attach saved progress to other missions.
std::string MissionManager::Key(bool daily, int index, const char* what) {
    return std::string("Mission_") + (daily ? "daily_" : "main_") + std::to_string(index) + "_" + what;
}

// Compares the saved day with today and, when they differ, puts the daily missions back to stage 0
// with no progress. The main list is left alone. The new day is stored, so further calls that day
// return early.
void MissionManager::CheckDailyReset() {
    std::string stored = PlayerData::Read<std::string>(Key_DailyDay, Helper::GetDefaultUTCTimeString());
    if (Helper::JudgeSameDay(stored)) return;
    for (int i = 0; i < int(List(true).size()); ++i) {
        PlayerData::Save<int>(Key(true, i, "stage"), 0);
        PlayerData::Save<int>(Key(true, i, "progress"), 0);
    }
    PlayerData::Save<std::string>(Key_DailyDay, Helper::GetUtcTimeString());
}

// The number may lie one past the last stage once all are claimed; GetMissionProperty then answers
// with a negative Level, which callers test for.
int MissionManager::Stage(bool daily, int index) const {
    return std::max(0, PlayerData::Read<int>(Key(daily, index, "stage"), 0));
}

int MissionManager::Progress(bool daily, int index) const {
    const auto& list = List(daily);
    if (index < 0 || index >= int(list.size())) return 0;
    const MissionData& m = list[size_t(index)];
    // Owned animals are counted live, so this progress can fall again before the stage is claimed.
    if (m.GetId() == MissionEnums::MissionId::OwnItem)
        return OwnedOfLevel(m.GetMissionProperty(Stage(daily, index)).LevelTarget);
    return std::max(0, PlayerData::Read<int>(Key(daily, index, "progress"), 0));
}

bool MissionManager::IsClaimable(bool daily, int index) const {
    const auto& list = List(daily);
    if (index < 0 || index >= int(list.size())) return false;
    const auto& p = list[size_t(index)].GetMissionProperty(Stage(daily, index));
    // A target of 0 or less has to be refused here, since a progress of 0 would already satisfy
    // the comparison below.
    if (p.Level < 0 || p.QuantityTarget <= 0 || p.PlayerLevelUnlock > PlayerData::Level) return false;
    return Progress(daily, index) >= p.QuantityTarget;
}

// Raises each matching mission in both lists, so one merge can advance a daily and a main mission
// together. A negative amount adds nothing.
void MissionManager::Count(MissionEnums::MissionId id, int amount) {
    CheckDailyReset();
    for (bool daily : {true, false}) {
        const auto& list = List(daily);
        for (int i = 0; i < int(list.size()); ++i) {
            if (list[size_t(i)].GetId() != id) continue;
            const auto& p = list[size_t(i)].GetMissionProperty(Stage(daily, i));
            // Only a stage that is open counts, and never past its target.
            if (p.Level < 0 || p.PlayerLevelUnlock > PlayerData::Level) continue;
            // Surplus is dropped rather than carried to the next stage: at 8 of 10, an amount of 5
            // saves 10.
            int now = std::min(p.QuantityTarget, Progress(daily, i) + std::max(0, amount));
            PlayerData::Save<int>(Key(daily, i, "progress"), now);
        }
    }
    if (_isOpen) RefreshRows();
}

bool MissionManager::Claim(bool daily, int index) {
    // Runs before the test, so a daily stage finished yesterday but left unclaimed is reset and
    // cannot be paid today.
    CheckDailyReset();
    if (!IsClaimable(daily, index)) return false;
    const MissionData& m = List(daily)[size_t(index)];
    int stage = Stage(daily, index);
    // Taken with the old stage number, so the rewards below are those of the finished stage
    // although the saved stage has moved on.
    const auto& p = m.GetMissionProperty(stage);
    // The stage moves on before the rewards are paid, so a stage pays once.
    PlayerData::Save<int>(Key(daily, index, "stage"), stage + 1);
    PlayerData::Save<int>(Key(daily, index, "progress"), 0);
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::rewarded);
    for (const auto& r : p._MissionReward) {
        switch (r.RewardId) {
            case RewardEnums::RewardId::X5RewardCoins:
                if (GameActionManager* actions = GameActionManager::Instance()) actions->SetMultiRewardCoins(r.Value);
                break;
            case RewardEnums::RewardId::Diamonds: PayDiamonds(this, r.Value); break;
            case RewardEnums::RewardId::SpeedUp:
                if (SpeedUpManager* speedUp = SpeedUpManager::Instance()) speedUp->AddSpeedUP(r.Value);
                break;
            case RewardEnums::RewardId::Box:
                if (GameManager* game = GameManager::Instance())
                    for (int i = 0; i < r.Value; ++i) game->SetRandomReward();
                break;
            default: Log::Warning("[Missions] a reward of kind Cash has no grant"); break;
        }
    }
    RefreshRows();
    return true;
}

// The quantity fills the first placeholder and the animal level the second. A kind not listed here
// gives an empty text.
std::string MissionManager::GetDescription(MissionEnums::MissionId id, const MissionData::MissionProperty& p) {
    switch (id) {
        case MissionEnums::MissionId::OwnItem:
            return MergeText::Format(ApplicationLanguage::Text_description_mission_own_item,
                                     std::to_string(p.QuantityTarget), std::to_string(p.LevelTarget));
        case MissionEnums::MissionId::Merge:
            return MergeText::Format(ApplicationLanguage::Text_description_mission_merge, std::to_string(p.QuantityTarget));
        case MissionEnums::MissionId::GetBonus:
            return MergeText::Format(ApplicationLanguage::Text_description_mission_get_bonus,
                                     std::to_string(p.QuantityTarget));
        default: return {};
    }
}

void MissionManager::RefreshRows() {
    CheckDailyReset();
    for (bool daily : {true, false}) {
        const auto& list = List(daily);
        auto& rows = daily ? _DailyMissionItems : _NormalMissionItems;
        // Rows and missions are paired by index. Rows without a mission are hidden, and missions
        // beyond the last row are not drawn.
        for (size_t i = 0; i < rows.size(); ++i) {
            MissionItems* row = rows[i];
            if (!row) continue;
            if (i >= list.size()) {
                row->Disable();
                continue;
            }
            const MissionData& m = list[i];
            int stage = Stage(daily, int(i));
            const auto* p = &m.GetMissionProperty(stage);
            bool done = p->Level < 0;
            // A finished mission keeps showing its last stage.
            if (done) p = &m.GetMissionProperty(std::max(0, m.StageCount() - 1));
            // Still negative after falling back to the last stage, so the mission has no usable
            // stage to show.
            if (p->Level < 0) {
                row->Disable();
                continue;
            }
            // Zero stands for open: a stage of level 8 gives 8 to a player of level 5 and 0 to one
            // of level 8.
            int unlock = p->PlayerLevelUnlock > PlayerData::Level ? p->PlayerLevelUnlock : 0;
            // A finished mission passes its target as the current value, because claiming cleared
            // the saved progress and the bar would otherwise look empty.
            row->Enable()
                ->SetDescription(GetDescription(m.GetId(), *p))
                ->SetIcon(m.GetId(), p->LevelTarget)
                ->SetProcess(done ? p->QuantityTarget : Progress(daily, int(i)), p->QuantityTarget)
                ->SetReward(*p)
                ->SetState(IsClaimable(daily, int(i)), done, unlock);
        }
    }
}

// The titles are set even while the panel is closed; the rows can wait, as EnableHud redraws them
// on opening.
void MissionManager::RefreshLanguage() {
    if (title) title->SetText(ApplicationLanguage::Text_label_missions);
    if (dailyTitle) dailyTitle->SetText(TextOf("Text_label_daily_missions"));
    if (normalTitle) normalTitle->SetText(TextOf("Text_label_main_missions"));
    if (_isOpen) RefreshRows();
}

// Touch on the field is off and the coin header is up while the panel is open; DisableHud undoes
// both, so the two must stay in step.
void MissionManager::EnableHud() {
    if (ApplicationManager* app = ApplicationManager::Instance()) app->SetDialog(this);
    _isOpen = true;
    UIPanelFx::Open(_TransformHub);
    RefreshLanguage();
    RefreshRows();
    if (GameManager* game = GameManager::Instance()) game->DisableTouch();
    if (IMainHud* hud = MergeViews::Hud()) hud->EnableHudCoins();
}

void MissionManager::DisableHud() {
    // Closing a panel that is not open must do nothing, or it would turn touch back on and swap
    // the header under another dialog. The flag drops first, so a nested call also stops here.
    if (!_isOpen) return;
    _isOpen = false;
    if (ApplicationManager* app = ApplicationManager::Instance()) app->UnSetDialog(this);
    UIPanelFx::Close(_TransformHub);
    if (GameManager* game = GameManager::Instance()) game->EnableTouch();
    if (IMainHud* hud = MergeViews::Hud()) hud->EnableHudLevel();
}

}  // namespace meadow
