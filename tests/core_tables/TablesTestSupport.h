/*
 * Gives each derived test its own table files to edit. SetUp copies the real tables before
 * redirecting the variable, and the helpers take names relative to the scratch root, such as
 * "tables/items.json". Clearing the loaded tables at both ends keeps one test's set from reaching
 * the next.
 */
#pragma once
// A scratch copy of the game's tables in a temporary data root: tests break
// one file and point Resources at the copy through MEADOW_DATA_DIR, which is
// restored (with the loaded tables cleared) when the fixture ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "core/GameTables.h"
#include "platform/engine/Log.h"
#include "support/TestFolders.h"

namespace meadow::test {


class ScratchTables : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        // Read before the variable changes, since the copy needs the real location.
        _realRoot = DataRoot();
        // Left empty when the variable was unset, so TearDown can tell unset from set to an empty
        // string.
        if (const char* env = std::getenv("MEADOW_DATA_DIR")) _savedEnv = env;
        std::string pattern = (std::filesystem::temp_directory_path() / "meadow-tables-XXXXXX").string();
        // mkdtemp replaces the X's in the buffer itself, so the pattern holds the real folder name
        // afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _root = pattern;
        std::filesystem::copy(_realRoot + "/tables", _root / "tables", std::filesystem::copy_options::recursive);
        ::setenv("MEADOW_DATA_DIR", _root.c_str(), 1);
        GameTables::Clear();
    }

    void TearDown() override {
        GameTables::Clear();
        if (_savedEnv)
            ::setenv("MEADOW_DATA_DIR", _savedEnv->c_str(), 1);
        else
            ::unsetenv("MEADOW_DATA_DIR");
        std::error_code ec;
        // The error_code form reports a failed cleanup without throwing out of TearDown.
        std::filesystem::remove_all(_root, ec);
        Log::SetQuiet(false);
    }

    std::filesystem::path PathOf(const std::string& file) const { return _root / file; }

    nlohmann::json ReadJson(const std::string& file) const {
        std::ifstream in(PathOf(file));
        return nlohmann::json::parse(in);
    }
    void WriteText(const std::string& file, const std::string& text) const {
        std::ofstream out(PathOf(file), std::ios::binary | std::ios::trunc);
        out << text;
    }
    void WriteJson(const std::string& file, const nlohmann::json& value) const { WriteText(file, value.dump(2)); }
    void Remove(const std::string& file) const { std::filesystem::remove(PathOf(file)); }

    std::string _realRoot;
    std::filesystem::path _root;
    std::optional<std::string> _savedEnv;
};

}  // namespace meadow::test
