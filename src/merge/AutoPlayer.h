#pragma once
// AutoPlayer: a built-in player for simulations (meadow --autoplay SECONDS,
// headless or in a window). At the start of every frame, before anything reads
// input, it decides from what the screen shows, like a person holding the
// phone: it acts at most about once a second after a seeded reaction time,
// drags an animal with a finger's speed through the real touch drag (injected
// pointer events), presses an animal only where it can be seen (not behind a
// bigger one or under the HUD), leaves a pair that failed alone for a while,
// watches only some of the rewarded videos offered (a seeded share, each
// playing its whole length in game time), and comes and goes as its profile
// says: engaged plays on, casual closes the game for hours between visits of a
// few minutes, idle leaves it open and looks in now and then. It merges the
// highest pair first, buys the best animal sold (from the quick-buy button, or
// from the shop when the button offers a lesser one), taps the touch box,
// clears a full field through the trash, keeps the speed-up running, answers
// the offline and super-merge panels, buys ability levels that pay back within
// a few minutes and uses the diamond shop's free entry. It takes a video only
// when it has nothing else to do for longer than the video lasts (the field
// earns meanwhile) and a challenge trip at a break after a new highest level.
// A run with one seed repeats exactly. Every game minute it prints
//   t=<game seconds> coins=<amount> profit=<amount>/s level=<n> highest=<n> animals=<n>
// and when the time is up a last line
//   levels=<t2>,<t3>,...
// the game second at which each new highest animal level was first reached,
// then it asks the engine to quit.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace meadow {

class AnimalBehavior;
class GameObject;

// How a player plays over the hours.
enum class AutoPlayProfile { Engaged, Casual, Idle };

struct AutoPlayTraits {
    double reactionMin = 0.6, reactionMax = 1.6;  // seconds from one action to the next
    double videoShare = 0.4;                      // the share of offered videos watched
    // Visits: 0 plays on. Otherwise a visit of sessionMin..sessionMax game
    // seconds, then awayMin..awayMax seconds away: the game closed (casual,
    // the calendar jumps) or left open (idle, the game runs on).
    double sessionMin = 0, sessionMax = 0;
    double awayMin = 0, awayMax = 0;
    bool closesGame = false;
    static AutoPlayTraits Of(AutoPlayProfile profile);
};

class AutoPlayer : public Component {
public:
    // Game seconds to play (the seconds the game is open); 0 plays until stopped.
    double seconds = 0;
    // Seconds of game time per headless frame while it plays (coarser frames
    // make long runs fast; drags and cycles still see every physics step).
    float frameSeconds = 0.25f;
    // Where the summary lines go (standard output by default).
    std::function<void(const std::string&)> output;
    // Runs the UTC clock on game time (plus the time spent away), so waits on
    // the clock repeat exactly and days pass in a long run.
    bool driveClock = true;
    // The profile of a player made by Attach (--autoplay-profile).
    static inline AutoPlayProfile startProfile = AutoPlayProfile::Engaged;
    AutoPlayProfile profile = AutoPlayProfile::Engaged;
    AutoPlayTraits traits;
    static AutoPlayProfile ProfileOf(const std::string& name);
    static const char* NameOf(AutoPlayProfile profile);
    // With a file name, one CSV row of the economy a game minute beside the
    // summary line (--curve): the time, the balances, the profit per second,
    // the player level, the highest animal level, the animals on the field and
    // the purchases, merges and videos of that minute.
    static inline std::string curveFile;
    static const char* CurveHeader();

    // Makes a persistent object with an AutoPlayer in the active scene.
    static AutoPlayer* Attach(double seconds);
    bool IsFinished() const { return _finished; }

    // Whether the playing player takes a video offered now at `offer` (a
    // seeded draw against its share, only while it is Idle; an offer turned
    // down is not weighed again for a while, and after a video watched the
    // next waits a few minutes; `sought`, a video the player went looking for
    // such as the day's spins of the wheel, skips the waits). False with no
    // player, while it is away, or when no video is ready.
    static bool WillWatch(const std::string& offer, bool sought = false);
    // A video the player wants for what it gives (an ability level sold for a
    // video): taken at the first moment it has nothing else to do.
    static bool WillWatchWanted();
    // Whether the player is at a natural break of its play (a little while
    // after a new highest level), when it takes a challenge trip. True with no
    // player.
    static bool AtBreak();
    // Whether the player has had nothing to do for a few seconds (no pair to
    // merge, nothing to buy) and its next purchase is further off than a video
    // lasts: then a video costs it nothing while the field earns on. True with
    // no player.
    static bool Idle();
    // Whether a rewarded video is on the screen now (the player waits for it).
    static bool VideoPlaying();

    // Counters of what it did (tests).
    int merges = 0, purchases = 0, touchBoxRewards = 0, trashed = 0, drags = 0, abilities = 0;
    int tutorialTaps = 0, gifts = 0, missionsClaimed = 0;
    int actions = 0, failedDrags = 0, videosWatched = 0, videosDeclined = 0, visits = 1;
    // The shortest interval between two actions and the shortest drag planned, game seconds.
    double shortestGap = 1e9, shortestDrag = 1e9;
    // Animals it pressed on (tests of sight).
    std::vector<Ref<GameObject>> pressed;
    // Seconds spent away with the game closed.
    double awaySeconds = 0;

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
    // The last line: when each highest level was first reached.
    std::string LevelsLine() const;
    // The CSV row for now; the counts are those since the previous row.
    std::string CurveRow();
    // Where a finger would press to pick up this animal: a point of it that the
    // pick ray reaches first, inside the window and not under the HUD.
    bool PressPoint(AnimalBehavior* animal, Vector2& out) const;

private:
    class FrameHook;
    struct DragPlan {
        Ref<GameObject> animal;
        Ref<GameObject> target;  // null: the trash
        Vector2 from;
        double start = 0, seconds = 0, arrivedAt = -1;
        int frames = 0, arrivedFrame = 0;
        bool active = false;
    };

    bool HandlePanels(double now);
    // Buys the next ability level (through the exchange and the shop) when it pays back within minutes.
    bool TryBuyAbility();
    // A new player's way through the first-run lesson: tap the cards, do what the hand shows.
    bool HandleTutorial(double now);
    // Gifts on the meadow and finished missions.
    bool HandleGifts(double now);
    bool Decide(double now);
    // A tap of the player reached the screen.
    void TouchedScreen();
    void ContinueDrag(double now);
    bool StartDrag(AnimalBehavior* animal, GameObject* target, Vector2 press, double now);
    bool TryMerge(double now);
    // Buys the best animal sold now, from the quick-buy button or the shop.
    bool TryBuy(double now);
    // Notes when the balance will cover `price` at the field's present rate.
    void NoteWait(double price, double now);
    bool TryTrash(double now);
    Vector2 ScreenOf(Vector3 world) const;
    bool Shunned(const GameObject* animal, double now) const;
    void Shun(const GameObject* animal, double now);
    // Visits: true while the player is away (nothing is done).
    bool Away(double now);
    void CloseAndReturn();
    void NoteLevels(double now);
    double Uniform();
    double Between(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    double Reaction();

    std::unique_ptr<FrameHook> _hook;
    DragPlan _drag;
    double _nextSummary = 60;
    double _nextVisit = 45;
    double _nextSpeedUpLook = 0;
    double _lastLevelUpAt = 0, _lastWorkAt = -1e9, _waitEndsAt = 0;
    // The first look at the abilities comes after the first minute of merging.
    double _nextAbilityCheck = 60;
    double _superMergeAskedAt = -1;
    double _nextTutorialTap = 0;
    double _nextMissionVisit = 240;
    double _nextAction = 0, _lastAction = -1;
    double _sessionEnds = 0, _awayUntil = -1, _videoQuietUntil = 0;
    int64_t _clockBaseMs = 0;
    uint64_t _rng = 0;
    bool _finished = false;
    bool _returning = false;
    std::FILE* _curve = nullptr;
    int _rowPurchases = 0, _rowMerges = 0, _rowVideos = 0;
    bool _askedOfflineAd = false;
    std::map<uint64_t, double> _shunnedUntil;  // animal object id -> game second
    std::map<std::string, double> _offerQuietUntil;
    std::vector<double> _levelTimes;  // [0] the second of level 2, ...
    int _highest = 0;
    mutable int64_t _laidOutFrame = -1;
};

}  // namespace meadow
