/*
 * Shows the super-merge offer for one item level and passes the player's choice to GameManager.
 * The offer is opened and closed through two hooks set at awake. Free ends it with a tap; WatchAds
 * leaves it open until DisableHud closes it.
 */
#include "panels/SuperMergeManager.h"

#include "core/SoundManager.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "panels/UISuperMergeManager.h"

namespace meadow {

void SuperMergeManager::OnSingletonAwake() {
    MergeHooks::openSuperMerge = [](int level) {
        SuperMergeManager* offer = Instance();
        if (!offer) return false;
        offer->MergeItemLevel(level);
        return true;
    };
    MergeHooks::closeSuperMerge = [] {
        if (SuperMergeManager* offer = Instance()) offer->DisableHud();
    };
}

void SuperMergeManager::OnSingletonDestroy() {
    MergeHooks::openSuperMerge = nullptr;
    MergeHooks::closeSuperMerge = nullptr;
}

void SuperMergeManager::MergeItemLevel(int item_level) {
    _level = item_level;
    // Set again at each opening, because DisableHud leaves it false.
    needNormalMerge = true;
    _isOpen = true;
    if (UISuperMergeManager* view = mUI_superMergeMgr.Get()) view->Show(item_level);
}

void SuperMergeManager::Free() {
    if (!_isOpen) return;
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    // Cleared before the game is called, so IsOpen is already false while the merge runs.
    _isOpen = false;
    if (UISuperMergeManager* view = mUI_superMergeMgr.Get()) view->Hide();
    GameManager* game = GameManager::Instance();
    if (!game) return;
    if (needNormalMerge)
        game->NormalMerge();
    else
        game->OnSuperMergeClosed();
}

void SuperMergeManager::WatchAds() {
    if (!_isOpen) return;
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    if (GameManager* game = GameManager::Instance()) game->WatchAdsForSuperMerge();
}

// Plays no sound and does not call the game. With _isOpen false, a later tap on the free button
// does nothing.
void SuperMergeManager::DisableHud() {
    needNormalMerge = false;
    _isOpen = false;
    if (UISuperMergeManager* view = mUI_superMergeMgr.Get()) view->Hide();
}

}  // namespace meadow
