#pragma once

#include "base/raster.h"
#include "detection/blob_response.h"
#include "detection/detection_run.h"
#include "detection/search_area.h"

#include <vector>

namespace tallyra {

// What to look for: round objects of about `diameter` pixels, bright on a
// dark field unless `dark`, whose response stands `threshold` times the
// picture's noise above the background.
struct BlobSearch {
    static constexpr double kDefaultThreshold = 20;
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

// The filter response of one picture to objects of one size, and the noise
// it is measured in, from which the objects standing any threshold above
// the noise are found. Holds a reference to the photo, which must outlive
// it. The steps:
//  1. the luminance 0.299 R + 0.587 G + 0.114 B;
//  2. its scale-normalised Laplacian of Gaussian at sigma = 0.9 x diameter
//     / (2 sqrt 2), a tenth finer than the scale at which it peaks on a
//     disc of that diameter, which parts touching objects (BlobResponse);
//  3. the noise: the response's spread to white noise of the picture's
//     own noise, read at its finest scale (FinestScaleNoise), or of the
//     rounding to whole numbers, whichever is larger; the objects, however
//     many, leave it as the picture's;
//  4. candidates: samples of the response above all 8 neighbours, at
//     least threshold x noise, curving down in every direction (not a
//     ridge) and not the rim of an object of the other polarity (no
//     response of the other sign more than twice as strong within
//     diameter / 2 + 2 sigma), placed between samples by a parabola
//     through each neighbour pair; on the outermost samples, where the
//     mirrored edge makes a whole object of one cut by it, only an object
//     reaching 0.15 diameter into the picture;
//  5. of candidates closer than diameter / 2, only the strongest; of
//     candidates closer than 0.8 diameter, the weaker only when the
//     response between them dips by 5 % of its peak: touching objects
//     part, the ends of one long object do not.
class BlobDetector {
public:
    // Raises Error when the diameter is below kSmallestDiameter or larger
    // than the picture's width or height.
    BlobDetector(const Raster &photo, double diameter, bool dark, const DetectionRun &run = {});

    double Diameter() const { return diameter_; }
    // The strongest response within `reach` pixels of the pixel (x, y) of
    // the picture, in multiples of the noise.
    double StrengthNear(int x, int y, double reach) const;
    // The objects standing `threshold` times the noise, in reading order
    // (by row, then column), only where `area` holds the centre when one is
    // given. Raises Error when the threshold is not above 0 or the area has
    // another size than the picture.
    std::vector<FoundBlob> Find(double threshold, const SearchArea *area = nullptr, const DetectionRun &run = {}) const;

private:
    const Raster &photo_;
    double diameter_;
    bool dark_;
    double sigma_;
    BlobResponse response_;
    double noise_;
};

// The objects of `search` in `photo` (BlobDetector).
std::vector<FoundBlob> FindBlobs(const Raster &photo, const BlobSearch &search, const SearchArea *area = nullptr,
                                 const DetectionRun &run = {});

} // namespace tallyra
