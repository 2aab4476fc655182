/*
 * Looks up reward icons by a linear search in which the first entry for an id wins.
 */
#include "core/RewardIcon.h"

#include <algorithm>

namespace meadow {

RewardIcon::RewardIcon(std::vector<RewardIconProperty> properties) : _icons(std::move(properties)) {}

const std::string& RewardIcon::GetIcon(RewardEnums::RewardId id) const {
    // Static, because the caller gets a reference that must outlive this call.
    static const std::string none;
    for (const RewardIconProperty& property : _icons)
        if (property.Id == id) return property.Icon;
    return none;
}

bool RewardIcon::IsKnownIcon(std::string_view name) {
    return std::find(KnownIcons.begin(), KnownIcons.end(), name) != KnownIcons.end();
}

}  // namespace meadow
