#pragma once
// SuperMergeManager: the super-merge offer, which opens instead of an ordinary
// merge in 2 of every 100 merges. A video gives a 60 % chance of jumping two
// levels (GameManager::SuperMerge); the free button merges as usual. The two
// animals stay on the field while it is open and other merges wait. It is not
// a dialog: the field's touch stays on.
#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class UISuperMergeManager;

class SuperMergeManager : public Singleton<SuperMergeManager> {
public:
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

    // Shows the offer for two animals of this level.
    void MergeItemLevel(int item_level);
    // The free button: closes and merges normally.
    void Free();
    // The video button (the merge happens when the video completes).
    void WatchAds();
    // Closes without a normal merge (after the super merge).
    void DisableHud();
    bool IsOpen() const { return _isOpen; }
    int Level() const { return _level; }

    bool needNormalMerge = true;
    Ref<UISuperMergeManager> mUI_superMergeMgr;

private:
    int _level = 0;
    bool _isOpen = false;
};

}  // namespace meadow
