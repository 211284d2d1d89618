#pragma once

#include <cstddef>
#include <cstdint>

namespace tallyra {

// Zeroed memory for pixels. Large buffers are mapped straight from the
// system and asked for huge pages: a 50-megapixel picture otherwise spends
// more time taking page faults than being decoded.
class PixelBuffer {
public:
    PixelBuffer() = default;
    // Raises std::bad_alloc when the memory cannot be had.
    explicit PixelBuffer(std::size_t size);
    ~PixelBuffer();
    PixelBuffer(const PixelBuffer &other);
    PixelBuffer &operator=(const PixelBuffer &other);
    PixelBuffer(PixelBuffer &&other) noexcept;
    PixelBuffer &operator=(PixelBuffer &&other) noexcept;

    std::uint8_t *data() { return data_; }
    const std::uint8_t *data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    void Release();

    std::uint8_t *data_ = nullptr;
    std::size_t size_ = 0;
};

// A PixelBuffer of `size` bytes; raises the Error kOutOfSystemResources
// when the memory cannot be had.
PixelBuffer AllocatePixels(std::size_t size);

} // namespace tallyra
