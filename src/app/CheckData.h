#pragma once
// CheckData: validation of every content file of data/ (`meadow --check-data`).
#include <string>
#include <vector>

namespace meadow {

// One line per problem, naming the file and the field; empty when all is well.
std::vector<std::string> CheckData();

}  // namespace meadow
