/*
 * Replaces whole files through a temporary and a rename, reads them back under a size limit, and
 * handles the folder, delete and rotation work around them. A write fills "<path>.tmp" beside the
 * target and renames it over the real name, so a failure before the rename leaves the old content
 * in place. Failures come back as false, usually with a logged line carrying the errno text. Only
 * the array of locks behind WriteAtomic is shared between calls.
 */
#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>

#include "platform/engine/Log.h"

namespace meadow {
namespace {

// Writers of the same path share a lock so they never share "<path>.tmp";
// different paths rarely collide on a stripe.
std::mutex& LockFor(const std::string& path) {
    // A collision merely makes unrelated writers wait; WriteAtomic holds one stripe at a time, so
    // stripes cannot deadlock each other.
    static std::array<std::mutex, 16> stripes;
    return stripes[std::hash<std::string>{}(path) % stripes.size()];
}

// "saves/a.dat" gives "saves"; a bare "a.dat" has an empty parent, which open would reject, so it
// becomes ".".
std::string FolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// The error is passed in because cleanup calls made before logging can overwrite errno.
void LogFailure(const char* what, const std::string& path, int error) {
    Log::Error("AtomicFile: " + std::string(what) + " " + path + ": " + std::strerror(error));
}

// write may take fewer bytes than asked: if 4 of 10 are accepted, the next pass offers the
// remaining 6. On false, errno still holds the cause for the caller.
bool WriteFully(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= std::size_t(n);
    }
    return true;
}

}  // namespace

// With sync, false can also mean that the new content is already in place but its folder entry
// could not be synced.
bool AtomicFile::WriteAtomic(const std::string& path, std::string_view bytes, bool sync) {
    if (path.empty()) {
        Log::Error("AtomicFile: cannot write an empty path");
        return false;
    }
    std::lock_guard lock(LockFor(path));
    const std::string temp = path + ".tmp";
    // O_TRUNC drops whatever an interrupted earlier write left under the temporary name.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        LogFailure("cannot create", temp, errno);
        return false;
    }
    // Write and sync the data before the rename makes it visible under the real name.
    bool ok = WriteFully(fd, bytes);
    int error = ok ? 0 : errno;
    if (ok && sync && ::fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    // close runs even after a failure, to release the descriptor, but its error counts only when
    // no earlier one is held.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        LogFailure("cannot write", temp, error);
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(temp.c_str());
        LogFailure("cannot replace", path, error);
        return false;
    }
    if (!sync) return true;
    // The rename is durable only once the folder entry is synced.
    const std::string folder = FolderOf(path);
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        LogFailure("written but cannot open its folder to sync", path, errno);
        return false;
    }
    ok = ::fsync(dirFd) == 0;
    error = errno;
    ::close(dirFd);
    if (!ok) {
        LogFailure("written but its folder sync failed", path, error);
        return false;
    }
    return true;
}

// `out` is filled only on success and is empty after any failure. A missing file returns false
// without a log line; a file of exactly maxBytes is accepted.
bool AtomicFile::ReadAll(const std::string& path, std::string& out, std::size_t maxBytes) {
    out.clear();
    // Opened without blocking: a FIFO or a device under a save's name would
    // otherwise wait for a writer for ever. Only regular files are read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT) LogFailure("cannot open", path, errno);
        return false;
    }
    struct stat info {};
    // fstat checks the descriptor already open, so the file tested is the one read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        Log::Error("AtomicFile: not a regular file, refused: " + path);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (std::size_t(info.st_size) > maxBytes) {
        ::close(fd);
        Log::Error("AtomicFile: " + path + " is " + std::to_string(info.st_size) +
                   " bytes, more than the limit of " + std::to_string(maxBytes));
        return false;
    }
    // Read to the end rather than trusting st_size: the file may change meanwhile.
    std::string data;
    data.reserve(std::size_t(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            ::close(fd);
            LogFailure("cannot read", path, error);
            return false;
        }
        // With a limit of 100000, reads of 65536 and then 40000 bytes would make 105536, so the
        // second is refused before it is appended.
        if (data.size() + std::size_t(n) > maxBytes) {
            ::close(fd);
            Log::Error("AtomicFile: " + path + " grew past the limit of " + std::to_string(maxBytes) +
                       " bytes");
            return false;
        }
        data.append(buffer, std::size_t(n));
    }
    ::close(fd);
    out = std::move(data);
    return true;
}

// stat follows symbolic links, so a dangling link counts as absent.
bool AtomicFile::Exists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool AtomicFile::IsRegularFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool AtomicFile::CreateDirectories(const std::string& path) {
    if (path.empty()) {
        Log::Error("AtomicFile: cannot create a folder with an empty path");
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The folder itself decides the result, since create_directories also returns false when it
    // already existed.
    if (std::filesystem::is_directory(path)) return true;
    Log::Error("AtomicFile: cannot create folder " + path + ": " +
               (ec ? ec.message() : std::string("a file of that name exists")));
    return false;
}

// A file that is already gone counts as removed.
bool AtomicFile::Remove(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    LogFailure("cannot delete", path, errno);
    return false;
}

// With keep = 3, ".3" is deleted, ".2" becomes ".3", ".1" becomes ".2" and the file becomes ".1".
// False also means no rotation was due, as at exactly maxBytes.
bool AtomicFile::Rotate(const std::string& path, std::size_t maxBytes, int keep) {
    struct stat info {};
    if (keep < 1 || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        std::size_t(info.st_size) <= maxBytes)
        return false;
    ::unlink((path + "." + std::to_string(keep)).c_str());
    // Runs from the highest number down so no copy lands on one still to be moved; gaps in the
    // numbering just make a rename fail, which is ignored.
    for (int n = keep - 1; n >= 1; --n)
        ::rename((path + "." + std::to_string(n)).c_str(), (path + "." + std::to_string(n + 1)).c_str());
    return Move(path, path + ".1");
}

// An existing file at `to` is replaced; rename cannot cross filesystems, and there is no copying
// fallback.
bool AtomicFile::Move(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    LogFailure("cannot move", from + " to " + to, errno);
    return false;
}

}  // namespace meadow
