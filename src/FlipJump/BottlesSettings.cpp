/*
 * Guards catalogue lookups: in a list of five rows, both -1 and 9 give row 4.
 */
#include "FlipJump/BottlesSettings.h"

namespace meadow {

const BottleData& BottlesSettings::GetBottleData(int _index) const {
    if (_index < 0 || size_t(_index) >= bottleList.size()) _index = int(bottleList.size()) - 1;
    return bottleList[size_t(_index)];
}

}  // namespace meadow
