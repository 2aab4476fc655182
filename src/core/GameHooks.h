#pragma once
// GameHooks: calls from the core to services that are built on top of it
// (the ad facade's banner), set by those services when they start.
#include <functional>
#include <string>

namespace meadow {

struct GameHooks {
    static inline std::function<void()> hideBanner;
    static inline std::function<void()> showBanner;
    // Percent of an equipment ability by its key ("multi_reward_coins"), 0 without equipment.
    // "increase_earn_coins" answers its table value plus the ability's own fixed
    // extra 1.0 (1.0 with no level bought); the earning registry adds its 1.0 on top.
    static inline std::function<float(const std::string& abilityKey)> equipmentPercent;
    // Tracking of milestones (event name, unique).
    static inline std::function<void(const std::string& key, bool unique)> recordEvent;
    static inline std::function<void(int level)> recordEventCheckPlayerLv;
    // The merge world's grid after a level-up.
    static inline std::function<void()> onPlayerLevelUp;
    // Whether the merge world takes touches; dialogs of the core close it while they are open.
    static inline std::function<void(bool enabled)> setWorldTouch;

    static float EquipmentPercent(const std::string& key) { return equipmentPercent ? equipmentPercent(key) : 0.0f; }
    static void HideBanner() {
        if (hideBanner) hideBanner();
    }
    static void ShowBanner() {
        if (showBanner) showBanner();
    }
    static void SetWorldTouch(bool enabled) {
        if (setWorldTouch) setWorldTouch(enabled);
    }
};

}  // namespace meadow
