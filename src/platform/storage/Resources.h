#pragma once
// Resources: read-only game content under the data root: $MEADOW_DATA_DIR when
// set, else the installed copy (share/meadow/data beside the program's bin
// folder), else the first of data/, ../data, ... up to four folders above,
// found next to the executable. Resource paths are relative and must stay inside the root:
// absolute paths and ".." components are refused.
#include <string>

namespace meadow {

class Resources {
public:
    // The data root, empty when none was found.
    static std::string Root();
    // Finds a resource: the exact relative path, or, for a name without an
    // extension, the first of .txt .json .xml .bytes .ttf .otf that exists.
    // fullPath gets the file path. Refused paths log an error.
    static bool Resolve(const std::string& relativePath, std::string& fullPath);
    // Reads a resource as bytes (text is UTF-8); errors log one line and clear out.
    static bool LoadText(const std::string& relativePath, std::string& out);
    static bool Exists(const std::string& relativePath);
    // The check applied to every resource path (no absolute path, no "..").
    static bool IsSafeRelativePath(const std::string& relativePath);
};

}  // namespace meadow
