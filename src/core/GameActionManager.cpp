/*
 * Changes the player's experience, level and coin boost times, and plays the pooled reward
 * flights. The progress methods change PlayerData and save it before they refresh the view or post
 * an event, so what the HUD shows is already stored. SetExp hands over to LevelUp when the
 * experience is enough. Both flight methods go through Fly, which grows and moves each item with
 * tweens, returns it to its pool on arrival and sets off a firework at that place.
 */
#include "core/GameActionManager.h"

#include <algorithm>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationManager.h"
#include "core/GameConfig.h"
#include "core/GameHooks.h"
#include "core/Helper.h"
#include "core/PlayerData.h"
#include "core/PoolEnums.h"
#include "core/SoundManager.h"
#include "platform/engine/Pool.h"
#include "platform/engine/Random.h"
#include "platform/tween/Tweens.h"

namespace meadow {

// Exp holds only the progress within the current level: with a need of 100, 90 plus 25 gives 115,
// so LevelUp runs and 15 carries over. At the top level the gain is dropped. A need of 0 switches
// levelling off, and the same test further down avoids a division by zero.
void GameActionManager::SetExp(int exp) {
    if (PlayerData::Level >= GameConfig::_MaxLevel) return;
    PlayerData::Exp += exp;
    if (Contains::ExpNeedReach > 0 && PlayerData::Exp >= Contains::ExpNeedReach) {
        PlayerData::Exp -= Contains::ExpNeedReach;
        LevelUp();
    }
    PlayerData::SaveExp();
    if (!levelView) return;
    if (Contains::ExpNeedReach > 0) {
        levelView->SetExpBar(float(PlayerData::Exp) / float(Contains::ExpNeedReach),
                             std::to_string(PlayerData::Exp) + "/" + std::to_string(Contains::ExpNeedReach));
    } else {
        levelView->SetExpBar(1.0f, "MAX");
    }
}

void GameActionManager::LevelUp() {
    PlayerData::Level = std::clamp(PlayerData::Level + 1, 0, GameConfig::_MaxLevel);
    PlayerData::SaveLevel();
    // The first level reported is 8, as "PlayerLv8". Each hook is tested before use because
    // calling an empty std::function throws.
    if (PlayerData::Level > 7) {
        if (GameHooks::recordEvent) GameHooks::recordEvent("PlayerLv" + std::to_string(PlayerData::Level), true);
        if (GameHooks::recordEventCheckPlayerLv) GameHooks::recordEventCheckPlayerLv(PlayerData::Level);
    }
    if (levelView) levelView->SetLevelText(PlayerData::Level);
    if (ApplicationManager* app = ApplicationManager::Instance()) app->LoadLevelParameter();
    if (GameHooks::onPlayerLevelUp) GameHooks::onPlayerLevelUp();
}

void GameActionManager::SetMultiRewardCoins(int seconds) {
    // The start time is stamped only when no boost time is left, so adding seconds to a running
    // boost keeps its first stamp. The new total stays within 0..120: 100 plus 30 gives 120.
    if (PlayerData::TotalTimeMultiRewardCoins == 0) {
        PlayerData::_LastTimeMultiRewardCoins = Helper::GetUtcTimeString();
        PlayerData::SaveLastTimeMultiRewardCoins();
    }
    PlayerData::TotalTimeMultiRewardCoins = std::clamp(PlayerData::TotalTimeMultiRewardCoins + seconds, 0, 120);
    PlayerData::SaveTotalTimeMultiRewardCoins();
    // 0 marks the boost as off. While it is on, the factor is 1 plus the equipment's share, so 1
    // when the hook answers 0.
    Contains::MultiRewardCoins =
        PlayerData::TotalTimeMultiRewardCoins < 1 ? 0.0f : 1.0f + GameHooks::EquipmentPercent("multi_reward_coins");
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::RefreshUIEquipments,
                                            std::string("multi_reward_coins"));
}

// Adds no time itself: it works on the total already in PlayerData. Unlike SetMultiRewardCoins it
// renews the stamp on every call, and its factor is a fixed 2.
void GameActionManager::SetDoubleMultiRewardCoins() {
    PlayerData::_LastTimeFlightMultiRewardCoins = Helper::GetUtcTimeString();
    PlayerData::SaveLastTimeFlightMultiRewardCoins();
    PlayerData::TotalTimeFlightMultiRewardCoins = std::clamp(PlayerData::TotalTimeFlightMultiRewardCoins, 0, 120);
    PlayerData::SaveTotalTimeFlightMultiRewardCoins();
    Contains::FlightMultiRewardCoins = PlayerData::TotalTimeFlightMultiRewardCoins < 1 ? 0.0f : 2.0f;
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::RefreshUIFlight,
                                            std::string("flightmulti_reward_coins"));
}

void GameActionManager::InstanceFxDiamonds(Vector3 start, Vector3 end, int quantity, std::function<void()> done) {
    Fly(int(PoolEnums::PoolId::FxItem_Diamond), start, end, std::clamp(quantity, 0, 10), true, std::move(done));
}

void GameActionManager::InstanceFxCoins(Vector3 start, Vector3 end, int quantity, std::function<void()> done) {
    Fly(int(PoolEnums::PoolId::FxItem_Coins), start, end, quantity, false, std::move(done));
}

void GameActionManager::InstanceFxFireWork(Vector3 position) {
    GameObject* fx = Pool::Get(int(PoolEnums::PoolId::FxExplose_Firework), false);
    if (!fx) return;
    fx->transform()->SetPosition(position);
    fx->SetActive(true);
}

void GameActionManager::Fly(int poolId, Vector3 start, Vector3 end, int count, bool diamonds,
                            std::function<void()> onCompleted) {
    // Whoever decided the reward has credited it already; when nothing can fly
    // the completion still runs, so the HUD shows the new balance.
    if (count < 1 || !Pool::IsRegistered(poolId)) {
        if (count >= 1 && onCompleted) onCompleted();
        return;
    }
    const float scaleIn = diamonds ? 0.2f : 0.1f;
    const float wait = diamonds ? 0.2f : 0.1f;
    const float move = diamonds ? 1.0f : 0.5f;
    // One completion is shared by the callbacks of all items, but only the item with the highest
    // index runs it. Equal durations and growing delays make that item the last to land.
    auto done = std::make_shared<std::function<void()>>(std::move(onCompleted));
    Ref<GameActionManager> self(this);
    for (int i = 0; i < count; ++i) {
        GameObject* item = Pool::Get(poolId, false);
        if (!item) {
            if (i == count - 1 && *done) (*done)();
            continue;
        }
        item->transform()->SetPosition(start + Vector3{Random::Range(-2.0f, 2.0f), Random::Range(-2.0f, 2.0f), 0});
        item->transform()->SetLocalScale(Vector3::Zero());
        item->SetActive(true);
        Transform* t = item->transform();
        bool last = i == count - 1;
        Ref<GameObject> ref(item);
        // Items start 0.2/3 apart. The last of ten diamonds waits 0.6, grows for 0.2, pauses for
        // 0.2 and moves for 1.0, so it lands after 2.0 seconds.
        Tweens::Scale(t, 1.0f, scaleIn)
            ->SetEase(Ease::InBack)
            ->SetDelay(float(i) * 0.2f / 3.0f)
            ->OnComplete([ref, t, end, wait, move, poolId, diamonds, last, done, self] {
                // The item may be gone by the time the tween ends, so t is used only after this
                // check.
                if (!ref) return;
                Tweens::Move(t, end, move)->SetEase(Ease::InBack)->SetDelay(wait)->OnComplete(
                    [ref, poolId, diamonds, last, done, self] {
                        GameObject* go = ref.Get();
                        if (!go) return;
                        // The position is read before Put hands the item back to the pool.
                        Vector3 at = go->transform()->position();
                        Pool::Put(poolId, go);
                        if (GameActionManager* g = self.Get()) {
                            g->InstanceFxFireWork(at);
                            if (diamonds) {
                                SoundManagerExtension::PlayAudioSound(g, AudioEnums::SoundId::Diamonds);
                            } else {
                                if (g->levelView) g->levelView->ShakeCoins();
                                SoundManagerExtension::PlayAudioSound(g, AudioEnums::SoundId::Coins);
                            }
                        }
                        // Stands outside the manager check, so it runs even if the manager is
                        // gone.
                        if (last && *done) (*done)();
                    });
            });
    }
}

}  // namespace meadow
