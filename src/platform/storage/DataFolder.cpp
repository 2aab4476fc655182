/*
 * Works out where the per-user data lives and checks that the folder can be used. The path is
 * computed afresh on each call: a stored override wins, then the environment, then the user
 * database. The override is the only shared state here, and its mutex is held just while it is
 * read or replaced. Ensure builds on Path and turns each failure into one line of text.
 */
#include "platform/storage/DataFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/engine/Log.h"

namespace meadow {
namespace {

// A function-local static is built on first use, so an override can be set even during static
// initialisation elsewhere.
std::mutex& OverrideMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& OverridePath() {
    static std::string path;
    return path;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    // No HOME (started from a bare service environment): ask the user database.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return entry->pw_dir;
    return {};
}

}  // namespace

void DataFolder::SetOverride(const std::string& path) {
    std::string resolved;
    if (!path.empty()) {
        std::error_code ec;
        std::filesystem::path absolute = std::filesystem::absolute(path, ec);
        // Purely textual: "saves/../data" called from /opt/game becomes /opt/game/data, and the
        // folder need not exist yet.
        resolved = ec ? path : absolute.lexically_normal().string();
    }
    std::lock_guard lock(OverrideMutex());
    OverridePath() = resolved;
}

std::string DataFolder::Path() {
    {
        std::lock_guard lock(OverrideMutex());
        if (!OverridePath().empty()) return OverridePath();
    }
    // The base-directory rules say a relative XDG_DATA_HOME is invalid and ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Testing the first character also rejects an empty variable.
    if (xdg && xdg[0] == '/') return (std::filesystem::path(xdg) / "meadow").string();
    std::string home = HomeFolder();
    if (home.empty()) return {};
    return (std::filesystem::path(home) / ".local" / "share" / "meadow").string();
}

bool DataFolder::Ensure(std::string& reason) {
    reason.clear();
    const std::string path = Path();
    if (path.empty()) {
        reason = "no data folder: neither XDG_DATA_HOME nor a home folder is known";
        return false;
    }
    std::error_code ec;
    // The error code does not decide the outcome, the stat below does; it only supplies the more
    // telling reason when the folder is absent.
    std::filesystem::create_directories(path, ec);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        reason = "data folder " + path + " cannot be created: " +
                 (ec ? ec.message() : std::string(std::strerror(errno)));
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        reason = "data folder " + path + " is not a folder";
        return false;
    }
    // Adding a file to a folder takes both write and search permission.
    if (::access(path.c_str(), W_OK | X_OK) != 0) {
        reason = "data folder " + path + " is not writable: " + std::strerror(errno);
        return false;
    }
    return true;
}

bool DataFolder::Ensure() {
    std::string reason;
    if (Ensure(reason)) return true;
    Log::Error("DataFolder: " + reason);
    return false;
}

}  // namespace meadow
