#pragma once
// DataFolder: the per-user persistent data folder (saves, preferences, caches):
// $XDG_DATA_HOME/meadow, else $HOME/.local/share/meadow, unless the program set
// an override (the --data-dir option).
#include <string>

namespace meadow {

class DataFolder {
public:
    // Override: an empty path goes back to the default; a relative path is made
    // absolute against the current folder at the time of the call.
    static void SetOverride(const std::string& path);
    // The folder path (not created); empty only when no home folder is known.
    static std::string Path();
    // Creates the folder when missing and checks it is a writable directory.
    // On failure `reason` gets one line saying why; the overload without it logs
    // that line as an error.
    static bool Ensure(std::string& reason);
    static bool Ensure();
};

}  // namespace meadow
