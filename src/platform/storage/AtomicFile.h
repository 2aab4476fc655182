#pragma once
// AtomicFile: every file the game writes goes through here. A write lands in a
// temporary file next to the target, is synced, then renamed over the target, so
// after a crash or kill the target holds either the old or the new content, never
// a mix. Failures log one error line and return false.
#include <cstddef>
#include <string>
#include <string_view>

namespace meadow {

class AtomicFile {
public:
    // Replaces path with bytes (temp "<path>.tmp", write, fsync, rename, fsync of
    // the folder). The folder must exist. Without sync the file is still whole
    // after a kill (old or new content), but not after a power cut: for copies
    // whose content is also committed elsewhere.
    static bool WriteAtomic(const std::string& path, std::string_view bytes, bool sync = true);
    // Reads the whole file into out. A missing file returns false without a log
    // line (a normal first start); other failures, files that are not regular
    // files (a FIFO is refused without waiting) and files larger than maxBytes
    // log an error. out is cleared on failure.
    static bool ReadAll(const std::string& path, std::string& out,
                        std::size_t maxBytes = std::size_t(256) << 20);

    static bool Exists(const std::string& path);
    static bool IsRegularFile(const std::string& path);
    // Creates the folder and its parents; true when it exists as a folder afterwards.
    static bool CreateDirectories(const std::string& path);
    // Deletes a file; a missing file counts as success.
    static bool Remove(const std::string& path);
    // Renames within one file system (keeping a damaged file aside, for example).
    static bool Move(const std::string& from, const std::string& to);
    // For files that only grow (logs, event lines): once path holds more than
    // maxBytes it becomes path.1 (path.1 becomes path.2, ... up to path.<keep>,
    // the oldest dropped) and the next writer starts a new file. True when rotated.
    static bool Rotate(const std::string& path, std::size_t maxBytes, int keep);
};

}  // namespace meadow
