#pragma once
// UIEquipmentManager: the row of ability badges on the HUD, under the profit
// per second: the earn ability with its full earn multiplier, the discount,
// and the coin boost while it runs (with its sparkles). Each badge reads
// "x{0}%" with two decimals; the texts follow the ability events, the boost
// badge follows the boost's state.
#include <map>
#include <string>

#include "core/EquipmentEnums.h"
#include "core/EventHub.h"
#include "platform/engine/Component.h"

namespace meadow {

class ParticleSystem;
class Text;

class UIEquipmentManager : public Component {
public:
    // Builds the row under the HUD canvas.
    static UIEquipmentManager* Build(GameObject* hudCanvas);

    void Start() override;
    void Update() override;

    // The badge text of an ability: "x{0}%" of its multiplier × 100.
    static std::string IconText(EquipmentEnums::AbilityId id);
    void RefreshIcon(const std::string& key);

    struct Badge {
        GameObject* root = nullptr;
        Text* text = nullptr;
    };
    std::map<std::string, Badge> _IconTransform;
    ParticleSystem* FxMultiCoins = nullptr;
    float _OffSetDistance = 150;

private:
    void Place();

    EventSubscription _equipmentsSub, _flightSub;
    bool _boostShown = false;
};

}  // namespace meadow
