#include "core/GameData.h"

namespace meadow {

std::vector<std::string> CheckGameData() {
    std::vector<std::string> problems;
    return problems;
}

}  // namespace meadow
