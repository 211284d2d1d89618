#include "detection/blob_learning.h"

#include "base/error.h"
#include "detection/blob_response.h"
#include "detection/parabola_top.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <unordered_map>

namespace tallyra {

namespace {

constexpr double kStepsADoubling = 16;
// Samples a sigma of the responses compared across scales: the detector's
// 3 make the blocks' size jump with the scale, and the peak with it.
constexpr double kLearningSamplesASigma = 8;
constexpr double kLeastLargestDiameter = 16;
// The share of the highest median that the objects' own peak reaches.
constexpr double kOwnPeakShare = 0.9;
constexpr double kOwnPeakDip = 0.06;
// The share of the strongest found near a marker that the threshold takes.
constexpr double kThresholdShare = 0.25;
// The shares of ProposeLike's work: the diameter, then the detector.
constexpr double kDiameterShare = 0.1;
constexpr double kDetectorShare = 0.85;

void CheckEnoughToLearn(std::size_t markers)
{
    if (markers < kLeastMarkersToLearn)
        throw Error("Learning needs at least " + std::to_string(kLeastMarkersToLearn) + " markers on the picture, not "
                    + std::to_string(markers));
}

std::vector<MarkedPlace> Inside(const Raster &photo, std::span<const MarkedPlace> markers)
{
    std::vector<MarkedPlace> inside;
    for (const MarkedPlace &m : markers)
        if (photo.Contains(m.x, m.y))
            inside.push_back(m);
    CheckEnoughToLearn(inside.size());
    return inside;
}

double Median(std::vector<double> values)
{
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The median distance from a marker to its nearest other marker.
double MedianSpacing(const std::vector<MarkedPlace> &markers)
{
    std::vector<double> nearest;
    for (const MarkedPlace &a : markers) {
        double best = INFINITY;
        for (const MarkedPlace &b : markers)
            if (&a != &b)
                best = std::min(best, std::hypot(double(a.x) - b.x, double(a.y) - b.y));
        nearest.push_back(best);
    }
    return Median(nearest);
}

std::uint64_t CellKey(std::int64_t column, std::int64_t row)
{
    return (std::uint64_t(row) << 32) ^ std::uint64_t(std::uint32_t(column));
}

} // namespace

double LearnDiameter(const Raster &photo, std::span<const MarkedPlace> markers, bool dark, const DetectionRun &run)
{
    const std::vector<MarkedPlace> inside = Inside(photo, markers);
    const double largest = std::min(double(std::min(photo.width(), photo.height())),
                                    std::max(kLeastLargestDiameter, 2 * MedianSpacing(inside)));
    const int scales =
        std::max(1, int(std::floor(kStepsADoubling * std::log2(largest / BlobSearch::kSmallestDiameter))) + 1);
    // responses[marker][scale]
    std::vector<std::vector<double>> responses(inside.size(), std::vector<double>(std::size_t(scales)));
    for (int k = 0; k < scales; ++k) {
        run.Report(double(k) / scales);
        const double diameter = BlobSearch::kSmallestDiameter * std::exp2(k / kStepsADoubling);
        for (std::size_t m = 0; m < inside.size(); ++m)
            responses[m][std::size_t(k)] = PointResponse(
                photo, inside[m].x, inside[m].y, diameter / (2 * std::numbers::sqrt2), dark, kLearningSamplesASigma);
    }
    for (std::vector<double> &curve : responses) {
        const double highest = *std::max_element(curve.begin(), curve.end());
        for (double &v : curve)
            v = highest > 0 ? v / highest : 0;
    }
    std::vector<double> median(std::size_t(scales), 0.0);
    for (int k = 0; k < scales; ++k) {
        std::vector<double> at;
        at.reserve(responses.size());
        for (const std::vector<double> &curve : responses)
            at.push_back(curve[std::size_t(k)]);
        median[std::size_t(k)] = Median(at);
    }
    const double highest = *std::max_element(median.begin(), median.end());
    if (!(highest > 0))
        throw Error(std::string("The markers lie on no round objects ") + (dark ? "darker" : "brighter")
                    + " than their ground");
    // Clicked cells that touch others peak again at the scale of the clump:
    // the cells' own peak is the first of note that a dip parts from the
    // highest.
    const auto top = std::size_t(std::max_element(median.begin(), median.end()) - median.begin());
    std::size_t k = top;
    for (std::size_t i = 1; i < top; ++i) {
        const bool peak =
            median[i] >= kOwnPeakShare * highest && median[i] > median[i - 1] && median[i] >= median[i + 1];
        const auto between = std::min_element(median.begin() + std::ptrdiff_t(i), median.begin() + std::ptrdiff_t(top));
        if (peak && *between <= (1 - kOwnPeakDip) * median[i]) {
            k = i;
            break;
        }
    }
    const double offset = k > 0 && k + 1 < median.size() ? ParabolaTop(median[k - 1], median[k], median[k + 1]) : 0.0;
    return BlobSearch::kSmallestDiameter * std::exp2((double(k) + offset) / kStepsADoubling);
}

double LearnThreshold(const BlobDetector &detector, std::span<const MarkedPlace> markers)
{
    CheckEnoughToLearn(markers.size());
    std::vector<double> strengths;
    for (const MarkedPlace &m : markers)
        strengths.push_back(detector.StrengthNear(m.x, m.y, detector.Diameter() / 4));
    const auto quartile = strengths.begin() + std::ptrdiff_t(strengths.size() / 4);
    std::nth_element(strengths.begin(), quartile, strengths.end());
    return std::max(kLeastLearntThreshold, kThresholdShare * *quartile);
}

std::vector<Proposal> ProposalsApartFrom(const std::vector<FoundBlob> &found, double diameter,
                                         std::span<const MarkedPlace> markers)
{
    const double reach = diameter / 2;
    const auto cellOf = [reach](double v) { return std::int64_t(std::floor(v / reach)); };
    std::unordered_map<std::uint64_t, std::vector<MarkedPlace>> cells;
    for (const MarkedPlace &m : markers)
        cells[CellKey(cellOf(m.x), cellOf(m.y))].push_back(m);
    std::vector<Proposal> proposals;
    for (const FoundBlob &b : found) {
        bool near = false;
        for (std::int64_t r = cellOf(b.y) - 1; r <= cellOf(b.y) + 1 && !near; ++r)
            for (std::int64_t c = cellOf(b.x) - 1; c <= cellOf(b.x) + 1 && !near; ++c) {
                const auto cell = cells.find(CellKey(c, r));
                if (cell != cells.end())
                    near = std::any_of(cell->second.begin(), cell->second.end(), [&](const MarkedPlace &m) {
                        return std::hypot(double(m.x) - b.x, double(m.y) - b.y) < reach;
                    });
            }
        if (!near)
            proposals.push_back({b.x, b.y, diameter, b.strength});
    }
    return proposals;
}

LearntProposals ProposeLike(const Raster &photo, std::span<const MarkedPlace> examples,
                            std::span<const MarkedPlace> markers, bool dark, const DetectionRun &run)
{
    LearntProposals learnt;
    learnt.search.dark = dark;
    learnt.search.diameter = LearnDiameter(photo, examples, dark, run.Stage(0, kDiameterShare));
    const BlobDetector detector(photo, learnt.search.diameter, dark, run.Stage(kDiameterShare, kDetectorShare));
    learnt.search.threshold = LearnThreshold(detector, Inside(photo, examples));
    learnt.proposals = ProposalsApartFrom(detector.Find(learnt.search.threshold, nullptr, run.Stage(kDetectorShare, 1)),
                                          learnt.search.diameter, markers);
    return learnt;
}

} // namespace tallyra
