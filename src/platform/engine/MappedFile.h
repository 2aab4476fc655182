#pragma once
// MappedFile: a file mapped read-only into memory, unmapped when its last holder
// lets go. Its pages are read from the file when touched and may be given back
// (they are read again when touched again).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace meadow {

class MappedFile {
public:
    // Null when the file does not open or map (or is empty).
    static std::shared_ptr<const MappedFile> Open(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    const uint8_t* data() const { return _data; }
    size_t size() const { return _size; }

private:
    MappedFile(const uint8_t* data, size_t size) : _data(data), _size(size) {}
    const uint8_t* _data;
    size_t _size;
};

}  // namespace meadow
