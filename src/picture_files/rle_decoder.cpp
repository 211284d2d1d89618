#include "picture_files/rle_decoder.h"

#include <algorithm>
#include <cstdint>

namespace tallyra {

namespace {

enum Escape { kEndOfLine = 0, kEndOfBitmap = 1, kDelta = 2 };

class RleCursor {
public:
    RleCursor(Raster &raster, const std::array<Rgb, 256> &palette, bool topDown)
        : raster_(raster), palette_(palette), topDown_(topDown)
    {}

    bool InPicture() const { return y_ < raster_.height(); }

    void Put(int index)
    {
        if (x_ < raster_.width()) {
            StorePixel(raster_.Row(RasterRow()) + std::size_t(x_) * 3, palette_[index]);
            ++x_;
        }
    }

    void NextLine()
    {
        x_ = 0;
        ++y_;
    }

    // Moves no further right than just past the row, so that x stays small
    // however many deltas a file holds.
    void Move(int dx, int dy)
    {
        x_ = std::min(x_ + dx, raster_.width());
        y_ += dy;
    }

private:
    int RasterRow() const { return topDown_ ? y_ : raster_.height() - 1 - y_; }

    Raster &raster_;
    const std::array<Rgb, 256> &palette_;
    bool topDown_;
    int x_ = 0;
    int y_ = 0;
};

} // namespace

void DecodeRle(ByteReader &data, RleKind kind, const std::array<Rgb, 256> &palette, bool topDown, Raster &raster)
{
    RleCursor cursor(raster, palette, topDown);
    while (cursor.InPicture()) {
        const int count = data.Get();
        const int value = data.Get();
        if (value == ByteReader::kEnd)
            return;
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                cursor.Put(kind == RleKind::Rle8 ? value : ((i & 1) ? value & 0xF : value >> 4));
            continue;
        }
        switch (value) {
        case kEndOfLine:
            cursor.NextLine();
            break;
        case kEndOfBitmap:
            return;
        case kDelta: {
            const int dx = data.Get();
            const int dy = data.Get();
            if (dy == ByteReader::kEnd)
                return;
            cursor.Move(dx, dy);
            break;
        }
        default: {
            // An absolute run of `value` pixels, padded to a 16-bit boundary.
            const int bytes = kind == RleKind::Rle8 ? value : (value + 1) / 2;
            for (int i = 0; i < bytes; ++i) {
                const int byte = data.Get();
                if (byte == ByteReader::kEnd)
                    return;
                if (kind == RleKind::Rle8) {
                    cursor.Put(byte);
                } else {
                    cursor.Put(byte >> 4);
                    if (2 * i + 1 < value)
                        cursor.Put(byte & 0xF);
                }
            }
            if (bytes & 1)
                data.Get();
            break;
        }
        }
    }
}

} // namespace tallyra
