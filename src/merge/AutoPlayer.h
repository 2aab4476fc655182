#pragma once
// AutoPlayer: a built-in player for headless runs (meadow --headless
// --autoplay SECONDS). At the start of every frame, before anything reads
// input, it decides one step from the game state alone - tap the touch box,
// buy from the quick-buy button, drag equal animals onto each other through
// the real touch drag (injected pointer events at their screen positions),
// clear the field through the trash when it is stuck, answer the offline and
// speed-up panels, take the super-merge offer, buy ability levels that pay
// back within a few minutes and use the diamond shop's free entry - so a run with a
// fixed seed repeats exactly. Every game minute it prints
//   t=<game seconds> coins=<amount> profit=<amount>/s level=<n> highest=<n> animals=<n>
// and when the time is up it asks the engine to quit.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace meadow {

class AnimalBehavior;
class GameObject;

class AutoPlayer : public Component {
public:
    // Game seconds to play; 0 plays until stopped.
    double seconds = 0;
    // Seconds of game time per headless frame while it plays (coarser frames
    // make long runs fast; drags and cycles still see every physics step).
    float frameSeconds = 0.25f;
    // Where the summary lines go (standard output by default).
    std::function<void(const std::string&)> output;
    // Runs the UTC clock on game time, so waits on the clock repeat exactly.
    bool driveClock = true;
    // With a file name, one CSV row of the economy a game minute beside the
    // summary line (--curve): the time, the balances, the profit per second,
    // the player level, the highest animal level, the animals on the field and
    // the purchases, merges and videos of that minute.
    static inline std::string curveFile;
    static const char* CurveHeader();

    // Makes a persistent object with an AutoPlayer in the active scene.
    static AutoPlayer* Attach(double seconds);
    bool IsFinished() const { return _finished; }

    // Counters of what it did (tests).
    int merges = 0, purchases = 0, touchBoxRewards = 0, trashed = 0, drags = 0, abilities = 0;
    int tutorialTaps = 0, gifts = 0, missionsClaimed = 0;

    // Further decisions of panels outside the merge world (the lucky wheel, the
    // bonus), tried in order before the field: each acts and returns true, or
    // returns false. They see the game time in seconds.
    static inline std::vector<std::function<bool(double now)>> panelSteps;

    ~AutoPlayer() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // One decision; called at the start of every frame.
    void Think();
    // The summary line for now.
    std::string Summary() const;
    // The CSV row for now; the counts are those since the previous row.
    std::string CurveRow();

private:
    class FrameHook;
    struct DragPlan {
        Ref<GameObject> animal;
        Ref<GameObject> target;  // null: the trash
        int frames = 0;
        bool active = false;
    };

    bool HandlePanels();
    // Buys the next ability level (through the exchange and the shop) when it pays back within minutes.
    bool TryBuyAbility();
    // A new player's way through the first-run lesson: tap the cards, do what the hand shows.
    bool HandleTutorial(double now);
    // Gifts on the meadow and finished missions.
    bool HandleGifts(double now);
    void ContinueDrag();
    bool StartDrag(AnimalBehavior* animal, GameObject* target);
    bool TryMerge();
    bool TryTrash();
    Vector2 ScreenOf(Vector3 world) const;

    std::unique_ptr<FrameHook> _hook;
    DragPlan _drag;
    double _nextSummary = 60;
    double _nextVisit = 45;
    // The first look at the abilities comes after the first minute of merging.
    double _nextAbilityCheck = 60;
    double _superMergeAskedAt = -1;
    double _nextTap = 0;
    double _nextTutorialTap = 0;
    double _nextMissionVisit = 240;
    int64_t _clockBaseMs = 0;
    bool _finished = false;
    std::FILE* _curve = nullptr;
    int _rowPurchases = 0, _rowMerges = 0, _rowVideos = 0;
    bool _askedOfflineAd = false;
};

}  // namespace meadow
