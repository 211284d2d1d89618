#pragma once

namespace tallyra {

// The dotted grid layer. It always shows exactly the grid of
// DrawnGridSpacing() for its size and is transparent elsewhere, so its
// pixels are worked out where they are drawn (ScaledGrid) instead of being
// stored: a 50-megapixel picture costs no grid memory and re-spacing costs no
// pass over the picture.
//
// Rows lie at every multiple of the spacing in y, 0 included, and columns
// at every multiple in x. A row pixel is black where x is even and white
// where it is odd; a column pixel likewise by y; where both cross, the
// column decides.
class GridLayer {
public:
    GridLayer(int width, int height, int spacing);

    int width() const { return width_; }
    int height() const { return height_; }
    int DrawnGridSpacing() const { return spacing_; }

    // Each returns whether the drawn grid changed. Values of zero or less are
    // never applied: they only pass while the spacing is being typed.
    // The "Show grid" box was toggled: take up a spacing typed meanwhile.
    bool ApplyToggledSpacing(int value);
    // The spacing was edited while the grid is shown.
    bool ApplyEditedSpacing(int value);
    // A picture was opened: follow its size and take up a new spacing.
    void FitPicture(int width, int height, int value);

private:
    int width_;
    int height_;
    int spacing_;
};

} // namespace tallyra
