#pragma once

#include "base/raster.h"
#include "detection/blob_finder.h"
#include "detection/detection_run.h"

#include <cstddef>
#include <span>
#include <vector>

namespace tallyra {

// A picture pixel a counter marked.
struct MarkedPlace {
    int x = 0;
    int y = 0;
};

// An object proposed to the counter: the picture pixel nearest its centre,
// the diameter it was looked for at, and how far it stands above the noise.
struct Proposal {
    int x = 0;
    int y = 0;
    double diameter = 0;
    float strength = 0;
};

// The fewest markers inside the picture that the detector learns from.
inline constexpr std::size_t kLeastMarkersToLearn = 5;
// A learnt threshold is never below this many noises, where the noise's
// own peaks begin.
inline constexpr double kLeastLearntThreshold = 8;

// The diameter of the objects the counter marked, from the scale at which
// the scale-normalised Laplacian of Gaussian (PointResponse) peaks at the
// markers inside the picture (Lindeberg's scale selection): for diameters
// D from 2 pixels at 16 a doubling up to the picture's smaller side or
// twice the median distance between a marker and its nearest neighbour
// (16 pixels at least), the response at sigma = D / (2 sqrt 2) at each
// marker, over that marker's highest; the D at which the median over the
// markers is highest, placed between two by a parabola. Raises Error with
// fewer than kLeastMarkersToLearn markers inside the picture, or when none
// lies on an object of the polarity asked.
double LearnDiameter(const Raster &photo, std::span<const MarkedPlace> markers, bool dark,
                     const DetectionRun &run = {});

// The threshold that finds objects like the marked ones: a quarter of the
// lower quartile of the strengths the detector gives the markers inside the
// picture (its strongest response within a quarter diameter of each), and
// at least kLeastLearntThreshold. Raises Error with fewer than
// kLeastMarkersToLearn markers inside the picture.
double LearnThreshold(const BlobDetector &detector, std::span<const MarkedPlace> markers);

// The objects found, less those that lie closer than half the diameter to
// one of the markers, in the order found.
std::vector<Proposal> ProposalsApartFrom(const std::vector<FoundBlob> &found, double diameter,
                                         std::span<const MarkedPlace> markers);

// What proposing objects like the counter's markers gives: the search
// learnt and the objects proposed.
struct LearntProposals {
    BlobSearch search;
    std::vector<Proposal> proposals;
};

// Learns the diameter and the threshold from `examples` (the markers of
// one class), finds the objects and proposes those apart from every one
// of `markers`, as one run that another thread can watch and stop.
LearntProposals ProposeLike(const Raster &photo, std::span<const MarkedPlace> examples,
                            std::span<const MarkedPlace> markers, bool dark, const DetectionRun &run = {});

} // namespace tallyra
