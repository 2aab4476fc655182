/*
 * Draws wheel sectors by weight and looks them up by index or by reward kind. The random getters
 * go through DrawIndex, and Get is the single bounds check, so an index of -1 from an empty table
 * turns into a null sector and then into each getter's default.
 */
#include "core/WheelLuckyData.h"

#include <algorithm>
#include <climits>

#include "platform/engine/Random.h"

namespace meadow {

int WheelLuckyData::DrawIndex(const std::vector<int>& weights) {
    if (weights.empty()) return -1;
    long long total = 0;
    // A negative weight counts as zero here and in the running sum below, so both sums agree; long
    // long keeps many large weights from overflowing.
    for (int w : weights) total += std::max(0, w);
    if (total <= 0) return 0;
    int r = Random::Range(0, int(std::min<long long>(total, INT_MAX)));
    long long running = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        running += std::max(0, weights[i]);
        if (running >= r) return int(i);
    }
    return int(weights.size()) - 1;
}

int WheelLuckyData::GetRandomIndex() const {
    std::vector<int> weights;
    weights.reserve(_WheelLuckyProperties.size());
    for (const WheelLuckyProperty& p : _WheelLuckyProperties) weights.push_back(p.Percent);
    return DrawIndex(weights);
}

RewardEnums::RewardId WheelLuckyData::GetRandomReward() const {
    const WheelLuckyProperty* p = Get(GetRandomIndex());
    return p ? p->Id : RewardEnums::RewardId::Diamonds;
}

int WheelLuckyData::GetIndexReward(RewardEnums::RewardId id) const {
    for (size_t i = 0; i < _WheelLuckyProperties.size(); ++i)
        if (_WheelLuckyProperties[i].Id == id) return int(i);
    // 0 is also a real sector's index, so the result alone does not tell a caller that the kind is
    // absent.
    return 0;
}

const WheelLuckyData::WheelLuckyProperty* WheelLuckyData::Get(int index) const {
    if (index < 0 || index >= GetSize()) return nullptr;
    return &_WheelLuckyProperties[size_t(index)];
}

int WheelLuckyData::GetQuantity(RewardEnums::RewardId id) const {
    for (const WheelLuckyProperty& p : _WheelLuckyProperties)
        if (p.Id == id) return p.Quantity;
    // A kind missing from the wheel costs a fresh draw on each call; for a quantity and icon of
    // the same sector, draw one index and use the ByIndex getters.
    return GetQuantityByIndex(GetRandomIndex());
}

std::string WheelLuckyData::GetIcon(RewardEnums::RewardId id) const {
    for (const WheelLuckyProperty& p : _WheelLuckyProperties)
        if (p.Id == id) return p.Icon;
    return GetIconByIndex(GetRandomIndex());
}

int WheelLuckyData::GetQuantityByIndex(int index) const {
    const WheelLuckyProperty* p = Get(index);
    return p ? p->Quantity : 0;
}

std::string WheelLuckyData::GetIconByIndex(int index) const {
    const WheelLuckyProperty* p = Get(index);
    return p ? p->Icon : std::string();
}

}  // namespace meadow
