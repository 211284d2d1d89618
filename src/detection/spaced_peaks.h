#pragma once

#include "detection/detection_run.h"

#include <functional>
#include <vector>

namespace tallyra {

// A candidate object: its centre in picture pixels, the response sample it
// was found at, and its filter response there. Floats place a centre within
// 1/256 pixel on pictures of up to 65536 pixels and keep millions of
// candidates small.
struct Peak {
    float x = 0;
    float y = 0;
    int column = 0;
    int row = 0;
    float strength = 0;
};

// How close two objects' peaks may lie: never nearer than `least`, and
// nearer than `apart` only when `separated(weaker, stronger)` tells that
// something between them keeps them two objects.
struct PeakSpacing {
    double least = 0;
    double apart = 0;
    std::function<bool(const Peak &, const Peak &)> separated;
};

// Keeps the strongest peaks and drops every peak that lies too close
// (`spacing`) to a stronger one kept (greedy non-maximum suppression;
// equal strengths keep the earlier peak). A grid of cells `spacing.apart`
// wide finds the neighbours, so the work grows with the peaks' number, not
// their square. The peaks kept come strongest first.
std::vector<Peak> SpacedPeaks(std::vector<Peak> peaks, const PeakSpacing &spacing, const DetectionRun &run = {});

} // namespace tallyra
