/*
 * Maps a whole file read-only and shares it through a shared_ptr whose last release unmaps it, so
 * pointers from data() must not outlive that holder.
 */
#include "platform/engine/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace meadow {

std::shared_ptr<const MappedFile> MappedFile::Open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    void* map = MAP_FAILED;
    // mmap rejects a zero length, hence the size check. The mapping stays valid after the
    // descriptor is closed.
    if (fstat(fd, &st) == 0 && st.st_size > 0) map = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return nullptr;
    return std::shared_ptr<const MappedFile>(new MappedFile(static_cast<const uint8_t*>(map), size_t(st.st_size)));
}

MappedFile::~MappedFile() { munmap(const_cast<uint8_t*>(_data), _size); }

}  // namespace meadow
