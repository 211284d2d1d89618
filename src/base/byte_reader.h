#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tallyra {

// Buffered byte-at-a-time reading from any source that can fill a buffer.
class ByteReader {
public:
    // `fill` copies up to `capacity` bytes into `buffer` and returns how many;
    // 0 means the end. It raises on a read error.
    using Fill = std::function<std::size_t(std::uint8_t *buffer, std::size_t capacity)>;

    explicit ByteReader(Fill fill, std::size_t bufferSize = 64 * 1024);

    static constexpr int kEnd = -1;

    int Peek()
    {
        if (position_ == length_ && !Refill())
            return kEnd;
        return buffer_[position_];
    }
    int Get()
    {
        const int byte = Peek();
        if (byte != kEnd)
            ++position_;
        return byte;
    }

private:
    bool Refill();

    Fill fill_;
    std::vector<std::uint8_t> buffer_;
    std::size_t position_ = 0;
    std::size_t length_ = 0;
    bool ended_ = false;
};

} // namespace tallyra
