#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/PlayerData.h"
#include "core/XmlManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "support/FreshSave.h"

namespace meadow {
namespace {

namespace fs = std::filesystem;

class ReviewCoreTest : public ::testing::Test {
protected:
    FreshSave save;
    fs::path& dir = save.dir;
    std::string ReadFile(const fs::path& p) const {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    Engine engine;
};

TEST_F(ReviewCoreTest, AnimalSaveThatFailedIsWrittenByTheNextSave) {
    PlayerData::Load();  // writes the empty list
    std::vector<int> levels{3, 5};
    PlayerData::CollectAnimalLevels = [&](std::vector<int>& out) { out = levels; };
    // The write fails (its temporary name is taken by a folder), then the store recovers.
    fs::path file = dir / "animaldata.xml";
    fs::create_directory(fs::path(file.string() + ".tmp"));
    PlayerData::SaveAnimalData();
    EXPECT_EQ(ReadFile(file).find("<animalnode>"), std::string::npos);
    fs::remove(fs::path(file.string() + ".tmp"));
    PlayerData::SaveAnimalData();  // the same list: must not count as already written
    EXPECT_NE(ReadFile(file).find("<animalnode>5</animalnode>"), std::string::npos);
}

TEST_F(ReviewCoreTest, FullSaveKeepsAFractionalCoinGain) {
    PlayerData::Load();
    PlayerData::Coins = 1.2;
    PlayerData::CoinUnit = 3;
    PlayerData::SaveCoins();
    PlayerData::Coins = 1.9;  // the gain of 0.7 of a unit stays in the same integer mantissa
    PlayerData::Save();       // quit
    PlayerPrefs::Close();
    PlayerPrefs::Open(dir.string());
    PlayerData::ResetToDefaults();
    PlayerData::Load();
    EXPECT_EQ(PlayerData::Coins, 1.9);
    EXPECT_EQ(PlayerData::CoinUnit, 3);
}

}  // namespace
}  // namespace meadow
