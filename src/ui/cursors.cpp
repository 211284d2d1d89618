#include "ui/cursors.h"

#include "markers/marker_figure.h"

#include <QBitmap>
#include <QImage>

#include <array>

namespace {

// X black, o white, . see-through; the rest of the 32 x 32 cursor is see-through.
using HandPicture = std::array<const char *, 15>;

constexpr HandPicture kOpenHand{
    ".......XX.......", "...XX.XooXXX....", "..XooXXooXooX...", "..XooXXooXooX.X.", "...XooXooXooXXoX",
    "...XooXooXooXooX", ".XX.XoooooooXooX", "XooXXooooooooooX", "XoooXoooooooooX.", ".XooooooooooooX.",
    "..XoooooooooooX.", "..XooooooooooX..", "...XoooooooooX..", "....XoooooooX...", ".....XooooooX...",
};

constexpr HandPicture kClosedHand{
    "................", "................", "................", "................", ".......XXXXX....",
    ".....XXooXooXX..", "....XoXoooooXoX.", "....XoooooooooX.", "...XXoooooooooX.", "..XoooooooooooX.",
    "..XoooooooooooX.", "...XoooooooooX..", "...XoooooooooX..", "....XoooooooX...", ".....XooooooX...",
};

constexpr int kCursorSize = 32;
constexpr int kHotSpot = 8;

QImage MonoImage()
{
    // Index 0 is white and index 1 black, the order QBitmap keeps.
    QImage image(kCursorSize, kCursorSize, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    return image;
}

QCursor MakeHandCursor(const HandPicture &picture)
{
    QImage bits = MonoImage();
    QImage mask = MonoImage();
    for (int y = 0; y < int(picture.size()); ++y) {
        for (int x = 0; picture[y][x] != '\0'; ++x) {
            const char pixel = picture[y][x];
            if (pixel == '.')
                continue;
            mask.setPixel(x, y, 1);
            if (pixel == 'X')
                bits.setPixel(x, y, 1);
        }
    }
    return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), kHotSpot, kHotSpot);
}

} // namespace

QCursor MakeOpenHandCursor() { return MakeHandCursor(kOpenHand); }

QCursor MakeClosedHandCursor() { return MakeHandCursor(kClosedHand); }

QPixmap MarkerButtonPicture()
{
    constexpr int kDiameter = 17;
    QImage image(19, 18, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The core's own marker figure, so the button shows a marker as the
    // picture does, with white where the class colour would be.
    const tallyra::MarkerFigure figure(kDiameter, tallyra::MarkerClass::R);
    for (int y = 0; y < kDiameter; ++y) {
        for (int x = 0; x < kDiameter; ++x) {
            if (!figure.Opaque(x, y))
                continue;
            const bool ring = figure.pixels().Pixel(x, y) == tallyra::kBlack;
            image.setPixel(x, y, ring ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    return QPixmap::fromImage(image);
}

QPixmap HandButtonPicture()
{
    QImage image(18, 18, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < int(kOpenHand.size()); ++y) {
        for (int x = 0; kOpenHand[y][x] != '\0'; ++x) {
            const char pixel = kOpenHand[y][x];
            if (pixel != '.')
                image.setPixel(x, y, pixel == 'X' ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    return QPixmap::fromImage(image);
}
