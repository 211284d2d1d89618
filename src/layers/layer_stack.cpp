#include "layers/layer_stack.h"

namespace tallyra {

LayerStack::LayerStack(int gridSpacing)
    : photo_(kStartWidth, kStartHeight, kWhite), grid_(kStartWidth, kStartHeight, gridSpacing)
{
}

void LayerStack::DrawMask(const Raster &mask)
{
    if (!static_)
        static_ = std::make_unique<Raster>(width(), height(), kWhite);
    DrawKeyed(*static_, 0, 0, mask, kWhite);
}

void LayerStack::SetPhoto(Raster &&photo, int gridValue)
{
    grid_.FitPicture(photo.width(), photo.height(), gridValue);
    photo_ = std::move(photo);
    static_.reset();
}

} // namespace tallyra
