/*
 * Sets up the game's limits from the data tables at start, fits the saved player to them, then
 * derives the experience goal, and writes the player back on pause and quit. Lookups, random
 * draws, alerts and level-ups go on to the tables and managers that own them. Dialogs share one
 * slot and two flags, which SetDialog and UnSetDialog change together with the banner and a
 * 3-second countdown. A second singleton keeps its own suffix table and number renderer, and can
 * name a table even when no instance lives.
 */
#include "core/ApplicationManager.h"

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/GameActionManager.h"
#include "core/GameConfig.h"
#include "core/GameHooks.h"
#include "core/GameTables.h"
#include "core/Helper.h"
#include "core/ItemNodeImage.h"
#include "core/MessageManager.h"
#include "core/PlayerData.h"
#include "core/RewardEnums.h"
#include "core/Unit.h"
#include "core/XmlManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/PlayerPrefs.h"

namespace meadow {

void ApplicationManager::OnSingletonAwake() {
    // Must run first: it clamps the player before LoadLevelParameter looks up the level, and
    // raises _IsUpdate, without which SystemClean would end on its first test.
    InitConfig();
    LoadLevelParameter();
    StartCoroutine(SystemClean());
}

void ApplicationManager::OnSingletonDestroy() { _IsUpdate = false; }

void ApplicationManager::InitConfig() {
    _BaseDisplayItemImage = &ItemNodeImage::Game();
    _BaseDisplayItemImage->Init();
    GameConfig::_DefaultNumberBaseActive = 1;
    GameConfig::_NumberBasePlusForEachLevel = 1;
    GameConfig::_MaxNumberBaseActiveForEarning = 15;
    GameConfig::_DiamondBuySpeedUp = 3;
    // Both maxima come from the loaded tables and must be set before ClampToTables, which takes
    // them as its limits.
    GameConfig::_MaxLevel = GameTables::Levels().GetMaxLevel();
    GameConfig::_MaxLevelItem = GameTables::Items().GetMaxLevel();
    PlayerData::ClampToTables(GameConfig::_MaxLevel, GameConfig::_MaxLevelItem);
    if (Engine* e = Engine::Current()) e->targetFrameRate = 60;
    _IsUpdate = true;
}

void ApplicationManager::LoadLevelParameter() {
    Contains::ExpNeedReach = GameTables::Levels().GetExpWithLevel(PlayerData::Level);
}

Routine ApplicationManager::SystemClean() {
    // Memory is freed as objects go; the loop only keeps the rhythm of the
    // clean-up so that caches that want trimming can hook in here.
    while (_IsUpdate) {
        // _IsUpdate is tested again only after the wait, so a running loop can outlast the cleared
        // flag by up to 60 seconds.
        co_await WaitForSeconds(60.0f);
    }
}

void ApplicationManager::OnApplicationPause(bool paused) {
    // Acts only on entering the pause; on resume the stored time stays as it was. The stamp is set
    // before both saves so that they write the new value.
    if (!paused) return;
    PlayerData::_LastTimeOnline = Helper::GetUtcTimeString();
    Log::Info("OnApplicationPause reset PlayerData._LastTimeOnline:" + PlayerData::_LastTimeOnline);
    PlayerData::SaveLastTimeOnline();
    PlayerData::Save();
}

void ApplicationManager::OnApplicationQuit() {
    Log::Info("OnApplicationQuit");
    PlayerData::SaveOnQuit();
}

const LevelData& ApplicationManager::GetLevelData() const { return GameTables::Levels(); }

const ItemNodeData* ApplicationManager::GetItemData(int level) const {
    return GameTables::Items().GetDataItemWithLevel(level);
}

std::shared_ptr<Sprite> ApplicationManager::GetItemSprite(int level) {
    // Falls back to the game's own images, so the lookup also works before InitConfig has filled
    // the pointer.
    ItemNodeImage& images = _BaseDisplayItemImage ? *_BaseDisplayItemImage : ItemNodeImage::Game();
    return images.GetSprite(level);
}

Prefab ApplicationManager::GetItemObj(int level) const {
    const ItemNodeImage& images = _BaseDisplayItemImage ? *_BaseDisplayItemImage : ItemNodeImage::Game();
    return images.GetObj(level);
}

int ApplicationManager::GetRandomItemReward() const {
    return GameTables::RandomRewards().GetRandomItemLevel(PlayerData::Level);
}

int ApplicationManager::GetRandomItemTouchBox() const {
    return GameTables::RandomTouchBox().GetRandomItemLevel(PlayerData::Level);
}

std::string ApplicationManager::GetIconReward(int rewardId) const {
    return GameTables::RewardIcons().GetIcon(RewardEnums::RewardId(rewardId));
}

void ApplicationManager::AddGold(double value, int unit) {
    // Coins and CoinUnit form one amount and change together; the event goes out afterwards, so a
    // listener that reads the balance finds the new one.
    Helper::AddValue(PlayerData::Coins, PlayerData::CoinUnit, value, unit);
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::RefreshUICoins);
}

void ApplicationManager::LevelUp() {
    // Without a live GameActionManager the call does nothing, as in AddMultiRewardCoins.
    if (GameActionManager* g = GameActionManager::Instance()) g->LevelUp();
}

void ApplicationManager::AddMultiRewardCoins(int seconds) {
    if (GameActionManager* g = GameActionManager::Instance()) g->SetMultiRewardCoins(seconds);
}

void ApplicationManager::ClearPlayerData() {
    // The stores are emptied before Load runs; in the other order Load would bring the old values
    // back into memory.
    PlayerPrefs::DeleteAll();
    // The animals live in their own file: a reset forgets them too.
    AtomicFile::Remove(XmlManager::GetFilePath(PlayerData::animalDataKey, ""));
    PlayerData::ResetToDefaults();
    // Loading the empty store gives every default (times, language), as a first start does.
    PlayerData::Load();
}

void ApplicationManager::SetDialog(IDialog* dialog) {
    IDialog* open = CurrentDialog();
    // The open dialog is closed while it still holds the slot. Should its DisableHud lead into
    // UnSetDialog, the lines below set the slot and flags again for the new one. Setting the same
    // dialog twice does not close it.
    if (open && open != dialog) open->DisableHud();
    _IDialog = dialog;
    _dialogOwner = dialog ? dialog->DialogComponent() : nullptr;
    IsDialogEnable = true;
    IsJump = true;
    // A grace period still running from an earlier close must not end this dialog's.
    if (_waitToJump) StopCoroutine(_waitToJump);
    _waitToJump = {};
    GameHooks::HideBanner();
}

void ApplicationManager::UnSetDialog(IDialog* dialog) {
    // Only the dialog in the slot may empty it, so a late close from a replaced dialog leaves its
    // successor in place.
    if (dialog && dialog == CurrentDialog()) {
        _IDialog = nullptr;
        _dialogOwner.Reset();
    }
    IsDialogEnable = false;
    // Restarts the countdown: a close at 0 s and another at 2 s drop IsJump at 5 s, not at 3 s.
    if (_waitToJump) StopCoroutine(_waitToJump);
    _waitToJump = StartCoroutine(WaitToJump());
    GameHooks::ShowBanner();
}

// The raw interface pointer cannot tell whether its object still lives, so it is handed out only
// while the component reference tests true.
IDialog* ApplicationManager::CurrentDialog() const { return _dialogOwner ? _IDialog : nullptr; }

Routine ApplicationManager::WaitToJump() {
    co_await WaitForSeconds(3.0f);
    IsJump = false;
    // Drops the handle of the routine now ending, so that a later SetDialog or UnSetDialog does
    // not try to stop it.
    _waitToJump = {};
    Log::Info("WaitToJump isjump = false");
}

void ApplicationManager::AlertNoAdsAvailable() {
    // The text is read at the moment of the alert, so it follows a language change without any
    // work here.
    MessageManagerExtension::ShowMessage(this, ApplicationLanguage::Text_description_no_more_ads);
}
void ApplicationManager::AlertNoMorePark() {
    MessageManagerExtension::ShowMessage(this, ApplicationLanguage::Text_description_no_more_park);
}
void ApplicationManager::AlertWheelLuckTimes() {
    MessageManagerExtension::ShowMessage(this, ApplicationLanguage::Text_description_wheel_lucky_times);
}
void ApplicationManager::AlertNoEnoughDiamond() {
    MessageManagerExtension::ShowMessage(this, ApplicationLanguage::Text_des_notEnoughDiamond);
}
void ApplicationManager::AlertNoEnoughUnlockLevel() {
    MessageManagerExtension::ShowMessage(this, ApplicationLanguage::Text_des_notEnoughLevel);
}

void GlobalEffectsData::OnSingletonAwake() {
    // A table set before awake is kept; otherwise the game's own is taken.
    if (!_Unit) SetUnitTable(&Unit::Game());
    if (Engine* e = Engine::Current()) e->targetFrameRate = 60;
    _IsUpdate = true;
    StartCoroutine(SystemClean());
}

void GlobalEffectsData::OnSingletonDestroy() { _IsUpdate = false; }

const Unit& GlobalEffectsData::SuffixTable() {
    // Usable at any time: with no instance, or one that has no table yet, the game's table
    // answers.
    GlobalEffectsData* twin = Instance();
    return twin && twin->_Unit ? *twin->_Unit : Unit::Game();
}

void GlobalEffectsData::SetUnitTable(const Unit* table) {
    // Null selects the game's table. Change the table through this method, since it keeps _Unit
    // and the renderer's table the same.
    _Unit = table ? table : &Unit::Game();
    _numbers.SetTable(_Unit);
}

Routine GlobalEffectsData::SystemClean() {
    while (_IsUpdate) co_await WaitForSeconds(60.0f);
}

const std::string& GlobalEffectsData::GetPlayerCocaText(double value, int unit) {
    Log::Info("GetPlayerCocaText=> value:" + PlayerData::DoubleToText(value) + " unit:" + std::to_string(unit));
    return _numbers.GetPlayerCocaText(value, unit);
}

}  // namespace meadow
