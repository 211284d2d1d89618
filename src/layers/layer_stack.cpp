#include "layers/layer_stack.h"

#include <stdexcept>
#include <utility>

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
    pictureWidth_ = photo_.width();
    pictureHeight_ = photo_.height();
    static_.reset();
}

Raster LayerStack::TakePhoto()
{
    pyramid_.Clear();
    // A raster moved from keeps its size: the photo must read as empty.
    return std::exchange(photo_, Raster());
}

void LayerStack::ShowPlane(Raster &&plane)
{
    if (plane.width() != pictureWidth_ || plane.height() != pictureHeight_)
        throw std::invalid_argument("a plane of another size than the picture");
    pyramid_.Clear();
    photo_ = std::move(plane);
}

void LayerStack::InvertPhoto()
{
    photo_.Invert();
    pyramid_.Invert();
}

const Raster &LayerStack::PhotoLevel(int level) const { return level == 0 ? photo_ : pyramid_.Level(photo_, level); }

} // namespace tallyra
