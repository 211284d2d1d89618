#include "render/composed_picture.h"

namespace tallyra {

void ComposedPicture::ReadRows(int firstRow, int rowCount, std::uint8_t *rgb, std::size_t stride) const
{
    const IntRect band{0, firstRow, width(), std::int64_t(firstRow) + rowCount};
    ComposeView(scene_, ViewScale(), band, kWhite, rgb, stride, what_);
}

} // namespace tallyra
