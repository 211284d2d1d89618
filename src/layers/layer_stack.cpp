#include "layers/layer_stack.h"

namespace tallyra {

LayerStack::LayerStack(int gridSpacing)
    : photo_(kStartWidth, kStartHeight, kWhite), grid_(kStartWidth, kStartHeight, gridSpacing)
{}

void LayerStack::DrawMask(const Raster &mask)
{
    if (!static_)
        static_ = std::make_unique<Raster>(width(), height(), kWhite);
    DrawKeyed(*static_, 0, 0, mask, kWhite);
}

void LayerStack::SetPhoto(Raster &&photo, int gridValue)
{
    grid_.FitPicture(photo.width(), photo.height(), gridValue);
    pyramid_.Clear();
    photo_ = std::move(photo);
    static_.reset();
}

void LayerStack::InvertPhoto()
{
    photo_.Invert();
    pyramid_.Invert();
}

const Raster &LayerStack::PhotoLevel(int level) const { return level == 0 ? photo_ : pyramid_.Level(photo_, level); }

} // namespace tallyra
