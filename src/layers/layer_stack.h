#pragma once

#include "base/raster.h"
#include "layers/frame_layer.h"
#include "layers/grid_layer.h"
#include "layers/photo_pyramid.h"

#include <memory>

namespace tallyra {

// The layers under the markers: the photo, the grid with its counting
// frame and the static markers
// of opened masks, all of the photo's size. Only the photo is held in full;
// the grid is a pattern and the static layer is white until a mask is drawn
// on it. The pan layer over the markers shows nothing, so the view keeps
// only whether it is shown.
class LayerStack {
public:
    static constexpr int kStartWidth = 705;
    static constexpr int kStartHeight = 385;

    explicit LayerStack(int gridSpacing);

    int width() const { return pictureWidth_; }
    int height() const { return pictureHeight_; }

    const Raster &Photo() const { return photo_; }
    // The photo's pixel, or white outside it.
    Rgb PhotoPixel(int x, int y) const { return photo_.Contains(x, y) ? photo_.Pixel(x, y) : kWhite; }

    GridLayer &Grid() { return grid_; }
    const GridLayer &Grid() const { return grid_; }
    bool GridShown() const { return gridShown_; }
    void SetGridShown(bool shown) { gridShown_ = shown; }
    // Drawn only in the fields of a shown grid.
    FrameLayer &Frame() { return frame_; }
    const FrameLayer &Frame() const { return frame_; }
    bool FrameDrawn() const { return gridShown_ && frame_.Shown(); }

    // Null while the static layer is all white.
    const Raster *StaticLayer() const { return static_.get(); }
    // Draws a mask at (0, 0): its exactly white pixels leave the layer as it was.
    void DrawMask(const Raster &mask);
    void ClearStatic() { static_.reset(); }

    void InvertPhoto();

    // The photo halved `level` times for the view below 100 % (level 0 is
    // the photo itself). Levels are made on first request and freed with the
    // photo; the saved pictures never use them.
    const Raster &PhotoLevel(int level) const;
    std::size_t PyramidBytes() const { return pyramid_.Bytes(); }

    // Makes `photo` the new photo: the grid follows its size (taking up
    // `gridValue` when above 0) and the static layer is cleared.
    void SetPhoto(Raster &&photo, int gridValue);
    // Gives the photo's pixels up, its levels going with them, for another
    // plane of the picture to be decoded into, so that a move holds one
    // plane, not two. The photo is empty until ShowPlane.
    Raster TakePhoto();
    // Makes `plane`, of the picture's size, the photo, as another plane or
    // look of the same picture: the grid and the static markers stay. Raises
    // std::invalid_argument for a plane of another size.
    void ShowPlane(Raster &&plane);

private:
    Raster photo_;
    // The picture's size, also while its photo is taken.
    int pictureWidth_ = kStartWidth;
    int pictureHeight_ = kStartHeight;
    GridLayer grid_;
    bool gridShown_ = false;
    FrameLayer frame_;
    std::unique_ptr<Raster> static_;
    // A cache of the photo, so a const stack may fill it.
    mutable PhotoPyramid pyramid_;
};

} // namespace tallyra
