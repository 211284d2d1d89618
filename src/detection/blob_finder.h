#pragma once

#include "base/raster.h"
#include "detection/search_area.h"

#include <vector>

namespace tallyra {

// What to look for: round objects of about `diameter` pixels, bright on a
// dark field unless `dark`, whose response stands `threshold` times the
// picture's noise above the background.
struct BlobSearch {
    static constexpr double kDefaultThreshold = 5;
    static constexpr double kSmallestDiameter = 2;

    double diameter = 0;
    double threshold = kDefaultThreshold;
    bool dark = false;
};

// An object found: the picture pixel nearest its centre.
struct FoundBlob {
    int x = 0;
    int y = 0;
    float strength = 0; // the response in multiples of the noise
};

// Finds the objects of `search` in `photo`, in reading order (by row, then
// column), only where `area` holds the centre when one is given:
//  1. the luminance 0.299 R + 0.587 G + 0.114 B;
//  2. its scale-normalised Laplacian of Gaussian at sigma = diameter /
//     (2 sqrt 2), the scale at which it peaks on a disc of that diameter
//     (BlobResponse);
//  3. the noise: the robust spread of the response (RobustSpread), or the
//     spread that rounding to 8 bits gives, whichever is larger;
//  4. candidates: samples of the response above all 8 neighbours, at
//     least threshold x noise, curving down in every direction (not a
//     ridge) and not the rim of an object of the other polarity (no
//     response of the other sign more than twice as strong within
//     diameter / 2 + 2 sigma), placed between samples by a parabola
//     through each neighbour pair;
//  5. of candidates closer than diameter / 2, only the strongest.
// Raises Error when the diameter is below kSmallestDiameter or larger than
// the picture's width or height, the threshold is not above 0, or the area
// has another size than the picture.
std::vector<FoundBlob> FindBlobs(const Raster &photo, const BlobSearch &search, const SearchArea *area = nullptr);

} // namespace tallyra
