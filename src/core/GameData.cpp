/*
 * Gathers content problems into one list for the caller; GameTables::Check supplies all of them.
 */
#include "core/GameData.h"

#include "core/GameTables.h"

namespace meadow {

std::vector<std::string> CheckGameData() {
    std::vector<std::string> problems;
    for (std::string& p : GameTables::Check()) problems.push_back(std::move(p));
    return problems;
}

}  // namespace meadow
