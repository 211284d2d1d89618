#include "base/pixel_buffer.h"

#include "base/error.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace tallyra {

namespace {

constexpr std::size_t kMapThreshold = std::size_t(4) << 20;

} // namespace

PixelBuffer::PixelBuffer(std::size_t size) : size_(size)
{
    if (size == 0)
        return;
    if (size >= kMapThreshold) {
        void *mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        ::madvise(mapped, size, MADV_HUGEPAGE);
        data_ = static_cast<std::uint8_t *>(mapped);
        return;
    }
    data_ = static_cast<std::uint8_t *>(std::calloc(size, 1));
    if (!data_)
        throw std::bad_alloc();
}

PixelBuffer::~PixelBuffer() { Release(); }

void PixelBuffer::Release()
{
    if (!data_)
        return;
    if (size_ >= kMapThreshold)
        ::munmap(data_, size_);
    else
        std::free(data_);
    data_ = nullptr;
    size_ = 0;
}

PixelBuffer::PixelBuffer(const PixelBuffer &other) : PixelBuffer(other.size_)
{
    if (size_)
        std::memcpy(data_, other.data_, size_);
}

PixelBuffer &PixelBuffer::operator=(const PixelBuffer &other)
{
    if (this != &other)
        *this = PixelBuffer(other);
    return *this;
}

PixelBuffer::PixelBuffer(PixelBuffer &&other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0))
{}

PixelBuffer &PixelBuffer::operator=(PixelBuffer &&other) noexcept
{
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

PixelBuffer AllocatePixels(std::size_t size)
{
    try {
        return PixelBuffer(size);
    } catch (const std::bad_alloc &) {
        throw Error(kOutOfSystemResources);
    }
}

} // namespace tallyra
