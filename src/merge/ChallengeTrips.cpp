#include "merge/ChallengeTrips.h"

#include "core/ApplicationManager.h"
#include "core/GameConfig.h"
#include "core/PlayerData.h"
#include "merge/AutoPlayer.h"
#include "merge/GameManager.h"
#include "merge/TutorialManager.h"
#include "merge/UIGameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace meadow {
namespace {

struct Schedule {
    // When the offer's video was asked for (-1: not waiting for one).
    double videoAskedAt = -1;
    bool seeded = false;
    uint64_t state = 0;
    double nextLook = -1;
};
Schedule schedule;

// splitmix64 over a state taken from the game's generator without drawing from it.
float Draw() {
    if (!schedule.seeded) {
        Random::State s = Random::GetState();
        schedule.state = (uint64_t(s.s[0]) << 32 | s.s[1]) ^ (uint64_t(s.s[2]) << 32 | s.s[3]) ^ 0x6A09E667F3BCC909ull;
        schedule.seeded = true;
    }
    uint64_t z = (schedule.state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return float(double(z >> 40) / double(1ull << 24));
}

// A trip that did not leave (the offer is open, or was closed) folds the menu back in.
void FoldIn(GameManager* game) {
    if (game->IsLeaving() || (ChallengeTrips::offerOpen && ChallengeTrips::offerOpen())) return;
    UIGameManager* hud = UIGameManager::Instance();
    if (hud && hud->challengeMenu && hud->challengeMenu->activeSelf()) hud->ToggleChallengeBtn();
}

}  // namespace

void ChallengeTrips::OnDeparture(bool jump, bool endless) {
    if (!jump || !playVisit) return;
    ++(endless ? endlessTrips : limitedTrips);
    playVisit();
}

void ChallengeTrips::Reset() {
    schedule = Schedule{};
    limitedTrips = endlessTrips = offersAnswered = 0;
}

bool ChallengeTrips::Step(double now) {
    GameManager* game = GameManager::Instance();
    if (!game || !playVisit) return false;
    // The fade of a departure: nothing else is done on the way out.
    if (game->IsLeaving()) return true;

    if (offerOpen && offerOpen()) {
        // A video asked for is waited for a while, then the offer is closed.
        if (schedule.videoAskedAt >= 0 &&
            (AutoPlayer::VideoPlaying() || now - schedule.videoAskedAt < VideoWaitSeconds))
            return true;
        int control = 2;
        if (schedule.videoAskedAt < 0 && AutoPlayer::WillWatch("AddEndlessRun", true)) control = 0;
        else if (PlayerData::Diamonds >= DiamondsToSpare) control = 1;
        schedule.videoAskedAt = control == 0 ? now : -1;
        ++offersAnswered;
        if (answerOffer) answerOffer(control);
        FoldIn(game);
        return true;
    }

    schedule.videoAskedAt = -1;
    if (schedule.nextLook < 0) schedule.nextLook = FirstLookSeconds;
    if (now < schedule.nextLook) return false;
    UIGameManager* hud = UIGameManager::Instance();
    ApplicationManager* app = ApplicationManager::Instance();
    TutorialManager* tutorial = TutorialManager::Instance();
    bool buttonShows = hud && hud->ChallengeBtn && hud->ChallengeBtn->activeInHierarchy() && hud->_IsInteractReady;
    bool busy = (app && app->CurrentDialog()) || game->IsSuperMergeOpen() || game->IsBeginDrag() ||
                (tutorial && tutorial->IsRunning());
    // A trip is taken at a natural break: a little while after a new highest level.
    if (!buttonShows || busy || !AutoPlayer::AtBreak()) return false;
    schedule.nextLook = now + LookEverySeconds;
    if (Draw() >= GoChance) return false;

    bool endless = PlayerData::curLevel >= Global::endlessUnlockLevel && Draw() < EndlessChance;
    if (hud->challengeMenu && !hud->challengeMenu->activeSelf()) hud->ToggleChallengeBtn();
    Log::Info(std::string("[ChallengeTrips] to the ") + (endless ? "endless" : "stage") + " challenge");
    if (endless) hud->OpenInfinite();
    else hud->OpenLimited();
    FoldIn(game);
    return true;
}

}  // namespace meadow
