#include "detection/blob_finder.h"

#include "base/error.h"
#include "detection/blob_response.h"
#include "detection/noise_level.h"
#include "detection/spaced_peaks.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace tallyra {

namespace {

// A rim is weaker than its object: the Laplacian's rim around a disc, at
// the disc's own scale, peaks at a sixth of the disc's response, about
// D / 2 + sigma from its centre.
constexpr float kRimRatio = 2;
// The spread of rounding to whole numbers, sqrt(1 / 12).
const double kRoundingNoise = std::sqrt(1.0 / 12);

std::string Number(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

void CheckSearch(const Raster &photo, const BlobSearch &search, const SearchArea *area)
{
    if (!(search.diameter >= BlobSearch::kSmallestDiameter))
        throw Error("The diameter must be at least " + Number(BlobSearch::kSmallestDiameter) + " pixels, not "
                    + Number(search.diameter));
    if (search.diameter > std::min(photo.width(), photo.height()))
        throw Error("The diameter of " + Number(search.diameter) + " pixels is larger than the "
                    + std::to_string(photo.width()) + " x " + std::to_string(photo.height()) + " picture");
    if (!(search.threshold > 0))
        throw Error("The threshold must be above 0, not " + Number(search.threshold));
    if (area && (area->width() != photo.width() || area->height() != photo.height()))
        throw Error("The mask is " + std::to_string(area->width()) + " x " + std::to_string(area->height())
                    + " pixels and the picture " + std::to_string(photo.width()) + " x "
                    + std::to_string(photo.height()) + "; a mask must have the picture's size");
}

// The offset, within half a sample, of the top of the parabola through
// three samples around a maximum.
double ParabolaTop(float before, float at, float after)
{
    const double curvature = double(before) - 2.0 * at + after;
    if (curvature >= 0)
        return 0;
    return std::clamp(0.5 * (double(before) - after) / curvature, -0.5, 0.5);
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
// bumps would pass for objects of the other polarity. A peak is taken for such a rim when, within `reach`
// samples, the response of the other sign is more than kRimRatio times as
// strong as the peak.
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

std::vector<Peak> Candidates(const BlobResponse &response, float floor, int rimReach, const Raster &photo,
                             const SearchArea *area)
{
    const int step = response.step();
    // The picture pixel at the middle of a block; pixels cover [x, x + 1).
    const auto toPicture = [step](double sample) { return step * sample + (step - 1) / 2.0; };
    std::vector<Peak> peaks;
    for (int y = 0; y < response.height(); ++y)
        for (int x = 0; x < response.width(); ++x) {
            const float v = response.At(x, y);
            if (v < floor || !IsMaximum(response, x, y) || !CurvesDownEverywhere(response, x, y)
                || IsRimOfOther(response, x, y, rimReach))
                continue;
            const double px = std::clamp(toPicture(Refined(response, x, y, true)), 0.0, photo.width() - 1.0);
            const double py = std::clamp(toPicture(Refined(response, x, y, false)), 0.0, photo.height() - 1.0);
            if (area && !area->Contains(int(std::lround(px)), int(std::lround(py))))
                continue;
            peaks.push_back({px, py, v});
        }
    return peaks;
}

} // namespace

std::vector<FoundBlob> FindBlobs(const Raster &photo, const BlobSearch &search, const SearchArea *area)
{
    CheckSearch(photo, search, area);
    const double sigma = search.diameter / (2 * std::numbers::sqrt2);
    const BlobResponse response(photo, sigma, search.dark);
    const double noise = std::max(RobustSpread(response.Values()), kRoundingNoise * response.NoiseGain());
    const auto floor = float(search.threshold * noise);
    const int rimReach = int(std::ceil((search.diameter / 2 + 2 * sigma) / response.step()));
    const std::vector<Peak> kept = SpacedPeaks(Candidates(response, floor, rimReach, photo, area), search.diameter / 2);

    std::vector<FoundBlob> found;
    found.reserve(kept.size());
    for (const Peak &p : kept)
        found.push_back({int(std::lround(p.x)), int(std::lround(p.y)), float(p.strength / noise)});
    std::sort(found.begin(), found.end(),
              [](const FoundBlob &a, const FoundBlob &b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return found;
}

} // namespace tallyra
