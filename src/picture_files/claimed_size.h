#pragma once

#include <cstdint>

namespace tallyra {

// Raises kOutOfSystemResources for a picture or tile of `pixels` that a
// file of `fileBytes` cannot hold, before anything that large is allocated:
// more pixels than any real picture has, or more than compressed data can
// give for its size. Deflate gives at most about 1,000 bytes a byte and LZW
// about 2,700; counted in pixels of at least one byte, 4,096 leaves room.
// Small pictures are always allowed.
void RefuseImplausibleSize(std::uint64_t pixels, std::uint64_t fileBytes);

} // namespace tallyra
