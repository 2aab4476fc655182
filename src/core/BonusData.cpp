/*
 * Answers by weighted draw or by linear search, with Find falling back to Drawn when the kind has
 * no record. Each fallback draws anew, so GetQuantity and GetIcon of such a kind can answer from
 * different records.
 */
#include "core/BonusData.h"

#include "core/WheelLuckyData.h"

namespace meadow {

const BonusData::BonusProperty* BonusData::Drawn() const {
    std::vector<int> weights;
    for (const BonusProperty& p : _BonusProperties) weights.push_back(p.Percents);
    // A negative index means no draw; the null returned for it becomes None, 0 or an empty icon.
    int i = WheelLuckyData::DrawIndex(weights);
    return i < 0 ? nullptr : &_BonusProperties[size_t(i)];
}

const BonusData::BonusProperty* BonusData::Find(BonusEnums::BonusId id) const {
    for (const BonusProperty& p : _BonusProperties)
        if (p.BonusId == id) return &p;
    return Drawn();
}

BonusEnums::BonusId BonusData::GetRandomBonus() const {
    const BonusProperty* p = Drawn();
    return p ? p->BonusId : BonusEnums::BonusId::None;
}

int BonusData::GetQuantity(BonusEnums::BonusId id) const {
    const BonusProperty* p = Find(id);
    return p ? p->quantity : 0;
}

std::string BonusData::GetIcon(BonusEnums::BonusId id) const {
    const BonusProperty* p = Find(id);
    return p ? p->Icon : std::string();
}

}  // namespace meadow
