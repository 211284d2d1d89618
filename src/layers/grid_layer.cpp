#include "layers/grid_layer.h"

namespace tallyra {

GridLayer::GridLayer(int width, int height, int spacing) : width_(width), height_(height), spacing_(spacing) {}

bool GridLayer::ApplyToggledSpacing(int value)
{
    if (value <= 0 || value == spacing_)
        return false;
    spacing_ = value;
    return true;
}

bool GridLayer::ApplyEditedSpacing(int value)
{
    if (value <= 0)
        return false;
    const bool changed = value != spacing_;
    spacing_ = value;
    return changed;
}

void GridLayer::FitPicture(int width, int height, int value)
{
    // Erasing before or after the resize and redrawing leave the grid of the
    // new spacing at the new size in every case, so only the outcome is kept.
    width_ = width;
    height_ = height;
    if (value > 0)
        spacing_ = value;
}

} // namespace tallyra
