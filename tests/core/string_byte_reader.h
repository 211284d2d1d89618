#pragma once

#include "base/byte_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace tallyra::testing {

// Reads `text` through a small buffer, so that lines and numbers cross
// refills as they do in large files.
inline ByteReader StringReader(const std::string &text, std::size_t bufferSize = 7)
{
    auto offset = std::make_shared<std::size_t>(0);
    return ByteReader(
        [text, offset](std::uint8_t *buffer, std::size_t capacity) {
            const std::size_t n = std::min(capacity, text.size() - *offset);
            std::memcpy(buffer, text.data() + *offset, n);
            *offset += n;
            return n;
        },
        bufferSize);
}

} // namespace tallyra::testing
