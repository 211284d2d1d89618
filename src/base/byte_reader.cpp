#include "base/byte_reader.h"

namespace tallyra {

ByteReader::ByteReader(Fill fill, std::size_t bufferSize) : fill_(std::move(fill)), buffer_(bufferSize) {}

bool ByteReader::Refill()
{
    if (ended_)
        return false;
    position_ = 0;
    length_ = fill_(buffer_.data(), buffer_.size());
    ended_ = length_ == 0;
    return !ended_;
}

} // namespace tallyra
