#pragma once
// Helpers of the localization tests: the real data folder, a scratch folder
// with small tables, and a scoped environment variable.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

namespace meadow::testing_l10n {

inline std::string DataDir() {
    const char* dir = std::getenv("MEADOW_DATA_DIR");
    return dir && *dir ? std::string(dir) : std::string(MEADOW_SOURCE_DIR) + "/data";
}

// A fresh folder below the system's temporary folder, removed at the end.
class ScratchDir {
public:
    ScratchDir() {
        static int counter = 0;
        _path = std::filesystem::temp_directory_path() /
                ("meadow-l10n-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    std::string Path() const { return _path.string(); }
    void Write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path file = _path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    void Remove(const std::string& relative) const { std::filesystem::remove(_path / relative); }

private:
    std::filesystem::path _path;
};

// Sets (or, with nullopt, clears) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old) ::setenv(_name, _old->c_str(), 1);
        else ::unsetenv(_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

}  // namespace meadow::testing_l10n
