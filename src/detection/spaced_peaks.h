#pragma once

#include <vector>

namespace tallyra {

// A candidate object: its centre in picture pixels and its filter response.
struct Peak {
    double x = 0;
    double y = 0;
    float strength = 0;
};

// Keeps the strongest peaks and drops every peak that lies less than
// `spacing` pixels from a stronger one kept (greedy non-maximum
// suppression; equal strengths keep the earlier peak). A grid of cells
// `spacing` wide finds the neighbours, so the work grows with the peaks'
// number, not their square. The peaks kept come strongest first.
std::vector<Peak> SpacedPeaks(std::vector<Peak> peaks, double spacing);

} // namespace tallyra
