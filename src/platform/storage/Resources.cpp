/*
 * Turns relative resource names into files under a data folder and reads them. Root() picks that
 * folder again on each call, so a changed MEADOW_DATA_DIR takes effect at once; the executable's
 * folder is cached. LoadText and Exists go through Resolve, which checks the path before it
 * touches the disk and stays silent when the file is just not there, leaving that message to
 * LoadText.
 */
#include "platform/storage/Resources.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"

namespace meadow {
namespace {

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A folder does not count, so with a folder "levels" beside "levels.json" the name "levels"
// resolves to the file.
bool IsFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The executable's folder does not change while the program runs.
const std::string& ExecutableFolder() {
    static const std::string folder = [] {
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? std::string() : exe.parent_path().string();
    }();
    return folder;
}

}  // namespace

std::string Resources::Root() {
    const char* env = std::getenv("MEADOW_DATA_DIR");
    // The value is taken as it is, without a check that the folder exists; an empty value counts
    // as unset.
    if (env && *env) return env;
    const std::string& exeFolder = ExecutableFolder();
    // Without this return the candidates below would be looked up from the working directory.
    if (exeFolder.empty()) return {};
#ifdef MEADOW_INSTALLED_DATA
    // An installed program first, so that no folder named data above it is taken instead.
    std::filesystem::path installed = std::filesystem::path(exeFolder) / MEADOW_INSTALLED_DATA;
    if (IsFolder(installed.string())) return installed.lexically_normal().string();
#endif
    // Nearest first: for /work/build/bin/app this tries /work/build/bin/data, then
    // /work/build/data, then /work/data.
    for (const char* candidate : {"data", "../data", "../../data", "../../../data", "../../../../data"}) {
        std::filesystem::path path = std::filesystem::path(exeFolder) / candidate;
        if (IsFolder(path.string())) return path.lexically_normal().string();
    }
    return {};
}

bool Resources::IsSafeRelativePath(const std::string& relativePath) {
    if (relativePath.empty() || relativePath.front() == '/') return false;
    // stat() stops at a NUL, so the name checked here and the file looked up could differ.
    if (relativePath.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    // Whole components are compared, so "a/../b" is refused while "a..b" passes. The <= lets a
    // path ending in '/' reach its empty last component, where compare() at size() is still valid.
    while (start <= relativePath.size()) {
        std::size_t end = relativePath.find('/', start);
        if (end == std::string::npos) end = relativePath.size();
        if (relativePath.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool Resources::Resolve(const std::string& relativePath, std::string& fullPath) {
    fullPath.clear();
    if (!IsSafeRelativePath(relativePath)) {
        Log::Error("Resources: refused path \"" + relativePath + "\" (must be relative, without \"..\")");
        return false;
    }
    const std::string root = Root();
    if (root.empty()) {
        Log::Error("Resources: no data folder found (set MEADOW_DATA_DIR)");
        return false;
    }
    const std::string base = root + "/" + relativePath;
    if (IsFile(base)) {
        fullPath = base;
        return true;
    }
    // Content is named without its extension, like the engine's resource lookup.
    if (!std::filesystem::path(relativePath).has_extension()) {
        for (const char* extension : {".txt", ".json", ".xml", ".bytes", ".ttf", ".otf"}) {
            if (IsFile(base + extension)) {
                fullPath = base + extension;
                return true;
            }
        }
    }
    return false;
}

bool Resources::LoadText(const std::string& relativePath, std::string& out) {
    out.clear();
    std::string fullPath;
    if (!Resolve(relativePath, fullPath)) {
        // Resolve has already logged a refused path or a missing root, so this line is for the
        // remaining case.
        if (IsSafeRelativePath(relativePath) && !Root().empty())
            Log::Error("Resources: \"" + relativePath + "\" not found in " + Root());
        return false;
    }
    return AtomicFile::ReadAll(fullPath, out);
}

bool Resources::Exists(const std::string& relativePath) {
    std::string fullPath;
    return Resolve(relativePath, fullPath);
}

}  // namespace meadow
