#pragma once
// Folders the tests share: the game's data root and scratch folders of their own.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace meadow::test {

// The real data root: $MEADOW_DATA_DIR as ctest sets it, else the source tree's data/.
inline std::string DataRoot() {
    const char* env = std::getenv("MEADOW_DATA_DIR");
    return env && *env ? std::string(env) : std::string(MEADOW_SOURCE_DIR) + "/data";
}

// A fresh folder under the system temporary folder (unique even when tests run
// at the same time), removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "meadow-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        _path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }
    // Writes a file below the folder, making its folders.
    void Write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path file = std::filesystem::path(_path) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    void Remove(const std::string& relative) const { std::filesystem::remove(std::filesystem::path(_path) / relative); }

private:
    std::string _path;
};

}  // namespace meadow::test
