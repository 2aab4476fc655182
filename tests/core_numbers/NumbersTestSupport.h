#pragma once
// Shared by the big-number tests: a small known suffix table swapped into the
// game's table for the length of a test, and the path of the shipped data.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "core/Unit.h"
#include "support/TestFolders.h"

namespace meadow::test {

// Four suffixes, so "past the end of the table" is easy to reach.
inline Unit SmallUnitTable() {
    Unit table;
    table._UnitProperties = {{1, "K"}, {2, "M"}, {3, "B"}, {4, "T"}};
    return table;
}


class WithSmallUnitTable : public ::testing::Test {
protected:
    void SetUp() override {
        _saved = Unit::Game()._UnitProperties;
        Unit::Game()._UnitProperties = SmallUnitTable()._UnitProperties;
    }
    void TearDown() override { Unit::Game()._UnitProperties = _saved; }

private:
    std::vector<UnitProperty> _saved;
};

}  // namespace meadow::test
