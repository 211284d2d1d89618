#pragma once

#include "base/unique_fd.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tallyra {

// A regular file opened for reading and closed when the object goes.
class InputFile {
public:
    // Raises "Cannot open file <path>" when the file cannot be opened for
    // reading or is not a regular file (a directory, a pipe, a device).
    explicit InputFile(const std::string &path);
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    std::uint64_t size() const { return size_; }
    std::uint64_t position() const { return position_; }
    std::uint64_t remaining() const { return position_ < size_ ? size_ - position_ : 0; }
    void Seek(std::uint64_t position) { position_ = position; }

    // Reads up to `count` bytes; fewer only where the file ends. Raises
    // "Stream read error" when the system fails to read.
    std::size_t ReadUpTo(void *buffer, std::size_t count);
    // Reads exactly `count` bytes or raises "Stream read error".
    void Read(void *buffer, std::size_t count);

private:
    UniqueFd fd_;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
};

} // namespace tallyra
