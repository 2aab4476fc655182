#pragma once
// GameData: the checks of the game's content tables, one line per problem.
#include <string>
#include <vector>

namespace meadow {

std::vector<std::string> CheckGameData();

}  // namespace meadow
