#include "detection/blob_finder.h"

#include "base/error.h"
#include "detection/luminance.h"
#include "detection/noise_level.h"
#include "detection/parabola_top.h"
#include "detection/spaced_peaks.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace tallyra {

namespace {

// Touching objects merge into one peak at their own scale; a tenth finer
// parts most of them while one object's texture still gives one peak.
constexpr double kFinerScale = 0.9;
// A rim is weaker than its object: the Laplacian's rim around a disc, at
// the disc's own scale, peaks at a sixth of the disc's response, about
// D / 2 + sigma from its centre.
constexpr float kRimRatio = 2;
// The spread of rounding to whole numbers, sqrt(1 / 12).
const double kRoundingNoise = std::sqrt(1.0 / 12);
// Peaks closer than kApart diameters are two objects only when the response
// between them falls by kDip of the weaker peak; a long object's ends dip
// less, and no two objects lie closer than kLeast diameters.
constexpr double kLeast = 0.5;
constexpr double kApart = 0.8;
constexpr double kDip = 0.05;
// An object cut by the edge is found when it reaches this many diameters
// into the picture: a sliver of an object centred beyond the edge is not.
constexpr double kLeastReach = 0.15;
// Rows of the picture on each side of a cut object's centre that its
// profile averages.
constexpr int kProfileHalfWidth = 2;
// The share of the work that the response takes in FindBlobs, and the
// candidates' share of the rest, before the spacing.
constexpr double kResponseShare = 0.8;
constexpr double kCandidateShare = 0.75;
constexpr int kRowsBetweenReports = 64;

std::string Number(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

double CheckedDiameter(const Raster &photo, double diameter)
{
    if (!(diameter >= BlobSearch::kSmallestDiameter))
        throw Error("The diameter must be at least " + Number(BlobSearch::kSmallestDiameter) + " pixels, not "
                    + Number(diameter));
    if (diameter > std::min(photo.width(), photo.height()))
        throw Error("The diameter of " + Number(diameter) + " pixels is larger than the "
                    + std::to_string(photo.width()) + " x " + std::to_string(photo.height()) + " picture");
    return diameter;
}

void CheckFind(const Raster &photo, double threshold, const SearchArea *area)
{
    if (!(threshold > 0))
        throw Error("The threshold must be above 0, not " + Number(threshold));
    if (area && (area->width() != photo.width() || area->height() != photo.height()))
        throw Error("The mask is " + std::to_string(area->width()) + " x " + std::to_string(area->height())
                    + " pixels and the picture " + std::to_string(photo.width()) + " x "
                    + std::to_string(photo.height()) + "; a mask must have the picture's size");
}

bool IsMaximum(const BlobResponse &response, int x, int y)
{
    const float v = response.At(x, y);
    for (int dy = -1; dy <= 1; ++dy) {
        const int row = y + dy;
        if (row < 0 || row >= response.height())
            continue;
        for (int dx = -1; dx <= 1; ++dx) {
            const int column = x + dx;
            if ((dx == 0 && dy == 0) || column < 0 || column >= response.width())
                continue;
            // On a plateau the first sample in reading order is the maximum.
            const bool earlier = dy < 0 || (dy == 0 && dx < 0);
            const float other = response.At(column, row);
            if (earlier ? other >= v : other > v)
                return false;
        }
    }
    return true;
}

// A blob's peak curves down in every direction: the response's Hessian,
// from its 3 x 3 samples, is negative definite. A ridge, such as the crease
// that mirroring makes at a sloped picture's edge, is not.
bool CurvesDownEverywhere(const BlobResponse &response, int x, int y)
{
    // Beyond the edge the picture is mirrored, so the edge sample repeats.
    const auto at = [&](int dx, int dy) {
        return double(
            response.At(std::clamp(x + dx, 0, response.width() - 1), std::clamp(y + dy, 0, response.height() - 1)));
    };
    const double xx = at(-1, 0) - 2 * at(0, 0) + at(1, 0);
    const double yy = at(0, -1) - 2 * at(0, 0) + at(0, 1);
    const double xy = (at(1, 1) - at(1, -1) - at(-1, 1) + at(-1, -1)) / 4;
    return xx + yy < 0 && xx * yy - xy * xy > 0;
}

// The Laplacian rings every object with a rim of the other sign, whose
// bumps would pass for objects of the other polarity. A peak is taken for
// such a rim when, within `reach` samples, the response of the other sign
// is more than kRimRatio times as strong as the peak.
bool IsRimOfOther(const BlobResponse &response, int x, int y, int reach)
{
    const float limit = -kRimRatio * response.At(x, y);
    const int reachSquared = reach * reach;
    for (int row = std::max(0, y - reach); row <= std::min(response.height() - 1, y + reach); ++row)
        for (int column = std::max(0, x - reach); column <= std::min(response.width() - 1, x + reach); ++column) {
            const int dx = column - x;
            const int dy = row - y;
            if (dx * dx + dy * dy <= reachSquared && response.At(column, row) < limit)
                return true;
        }
    return false;
}

double Refined(const BlobResponse &response, int x, int y, bool across)
{
    const int limit = across ? response.width() : response.height();
    const int at = across ? x : y;
    if (at == 0 || at == limit - 1)
        return at;
    const auto sample = [&](int d) { return across ? response.At(x + d, y) : response.At(x, y + d); };
    return at + ParabolaTop(sample(-1), sample(0), sample(1));
}

// How far an object on the picture's edge reaches in from that edge (the
// first or last column when `across`, else the first or last row), along
// the row or column through it at `beside`, averaged over a few pixels on
// each side: the pixels until its brightness falls halfway to the darkest
// within `length`. A sliver of an object beyond the edge reaches a few
// pixels; an object centred on the edge, its radius.
int ReachIn(const Raster &photo, bool across, bool first, int beside, int length, bool dark)
{
    const int extent = across ? photo.width() : photo.height();
    const int start = first ? 0 : extent - 1;
    const int inward = first ? 1 : -1;
    const int besideExtent = across ? photo.height() : photo.width();
    const int low = std::max(0, beside - kProfileHalfWidth);
    const int high = std::min(besideExtent - 1, beside + kProfileHalfWidth);
    std::vector<float> profile;
    for (int k = 0; k <= length && k < extent; ++k) {
        const int along = start + inward * k;
        float total = 0;
        for (int b = low; b <= high; ++b)
            total += across ? Luminance(photo.Row(b) + std::size_t(along) * 3)
                            : Luminance(photo.Row(along) + std::size_t(b) * 3);
        profile.push_back((dark ? -total : total) / float(high - low + 1));
    }
    const float top = profile.size() > 1 ? std::max(profile[0], profile[1]) : profile[0];
    const float half = (top + *std::min_element(profile.begin(), profile.end())) / 2;
    const auto below = std::find_if(profile.begin(), profile.end(), [half](float v) { return v < half; });
    return int(below - profile.begin());
}

// An object on the outermost samples is taken only when it reaches far
// enough into the picture across every edge it lies on.
bool ReachesIn(const Raster &photo, const BlobResponse &response, int column, int row, int x, int y, double diameter,
               bool dark)
{
    const int length = int(std::ceil(diameter));
    const int least = int(std::ceil(kLeastReach * diameter));
    const auto shortOf = [&](bool across, int sample, int samples, int beside) {
        return (sample == 0 || sample == samples - 1)
               && ReachIn(photo, across, sample == 0, beside, length, dark) < least;
    };
    return !shortOf(true, column, response.width(), y) && !shortOf(false, row, response.height(), x);
}

// The response at a point between samples, from the four around it.
double Bilinear(const BlobResponse &response, double x, double y)
{
    const int x0 = std::clamp(int(std::floor(x)), 0, response.width() - 1);
    const int y0 = std::clamp(int(std::floor(y)), 0, response.height() - 1);
    const int x1 = std::min(x0 + 1, response.width() - 1);
    const int y1 = std::min(y0 + 1, response.height() - 1);
    const double fx = std::clamp(x - x0, 0.0, 1.0);
    const double fy = std::clamp(y - y0, 0.0, 1.0);
    const double top = response.At(x0, y0) * (1 - fx) + response.At(x1, y0) * fx;
    const double bottom = response.At(x0, y1) * (1 - fx) + response.At(x1, y1) * fx;
    return top * (1 - fy) + bottom * fy;
}

// Whether the response dips by kDip of the weaker peak on the way from it
// to the stronger, looked at about once a sample.
bool DipsBetween(const BlobResponse &response, const Peak &weaker, const Peak &stronger)
{
    const double dx = stronger.column - weaker.column;
    const double dy = stronger.row - weaker.row;
    const int steps = int(std::ceil(std::hypot(dx, dy))) + 1;
    const double floor = (1 - kDip) * weaker.strength;
    for (int i = 1; i < steps; ++i) {
        const double t = double(i) / steps;
        if (Bilinear(response, weaker.column + t * dx, weaker.row + t * dy) <= floor)
            return true;
    }
    return false;
}

} // namespace

BlobDetector::BlobDetector(const Raster &photo, double diameter, bool dark, const DetectionRun &run)
    : photo_(photo), diameter_(CheckedDiameter(photo, diameter)), dark_(dark),
      sigma_(kFinerScale * diameter / (2 * std::numbers::sqrt2)), response_(photo, sigma_, dark, run),
      noise_(std::max(FinestScaleNoise(photo), kRoundingNoise) * response_.NoiseGain())
{}

double BlobDetector::StrengthNear(int x, int y, double reach) const
{
    const int step = response_.step();
    const int column = std::clamp(x / step, 0, response_.width() - 1);
    const int row = std::clamp(y / step, 0, response_.height() - 1);
    const int samples = int(reach / step);
    float strongest = response_.At(column, row);
    for (int r = std::max(0, row - samples); r <= std::min(response_.height() - 1, row + samples); ++r)
        for (int c = std::max(0, column - samples); c <= std::min(response_.width() - 1, column + samples); ++c)
            if ((r - row) * (r - row) + (c - column) * (c - column) <= samples * samples)
                strongest = std::max(strongest, response_.At(c, r));
    return strongest / noise_;
}

std::vector<FoundBlob> BlobDetector::Find(double threshold, const SearchArea *area, const DetectionRun &run) const
{
    CheckFind(photo_, threshold, area);
    const BlobResponse &response = response_;
    const int step = response.step();
    const auto floor = float(threshold * noise_);
    const int rimReach = int(std::ceil((diameter_ / 2 + 2 * sigma_) / step));
    // The picture pixel at the middle of a block; pixels cover [x, x + 1).
    const auto toPicture = [step](double sample) { return step * sample + (step - 1) / 2.0; };
    const DetectionRun candidateRun = run.Stage(0, kCandidateShare);
    std::vector<Peak> candidates;
    for (int y = 0; y < response.height(); ++y) {
        if (y % kRowsBetweenReports == 0)
            candidateRun.Report(double(y) / response.height());
        for (int x = 0; x < response.width(); ++x) {
            const float v = response.At(x, y);
            if (v < floor || !IsMaximum(response, x, y) || !CurvesDownEverywhere(response, x, y)
                || IsRimOfOther(response, x, y, rimReach))
                continue;
            const double px = std::clamp(toPicture(Refined(response, x, y, true)), 0.0, photo_.width() - 1.0);
            const double py = std::clamp(toPicture(Refined(response, x, y, false)), 0.0, photo_.height() - 1.0);
            const int pixelX = int(std::lround(px));
            const int pixelY = int(std::lround(py));
            if ((area && !area->Contains(pixelX, pixelY))
                || !ReachesIn(photo_, response, x, y, pixelX, pixelY, diameter_, dark_))
                continue;
            candidates.push_back({float(px), float(py), x, y, v});
        }
    }
    // Two peaks' distance is measured in picture pixels, the dip in samples.
    const PeakSpacing spacing{kLeast * diameter_, kApart * diameter_, [&](const Peak &weaker, const Peak &stronger) {
                                  return DipsBetween(response, weaker, stronger);
                              }};
    const std::vector<Peak> kept = SpacedPeaks(std::move(candidates), spacing, run.Stage(kCandidateShare, 1));

    std::vector<FoundBlob> found;
    found.reserve(kept.size());
    for (const Peak &p : kept)
        found.push_back({int(std::lround(p.x)), int(std::lround(p.y)), float(p.strength / noise_)});
    std::sort(found.begin(), found.end(),
              [](const FoundBlob &a, const FoundBlob &b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    run.Report(1);
    return found;
}

std::vector<FoundBlob> FindBlobs(const Raster &photo, const BlobSearch &search, const SearchArea *area,
                                 const DetectionRun &run)
{
    // Every refusal comes before the response is worked out.
    CheckedDiameter(photo, search.diameter);
    CheckFind(photo, search.threshold, area);
    const BlobDetector detector(photo, search.diameter, search.dark, run.Stage(0, kResponseShare));
    return detector.Find(search.threshold, area, run.Stage(kResponseShare, 1));
}

} // namespace tallyra
