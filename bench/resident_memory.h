#pragma once

// The memory the process holds resident, as the kernel counts it, for the
// benchmarks that measure what a piece of work keeps or takes on the way.

#include <cstdlib>
#include <fstream>
#include <string>

// A field of /proc/self/status in KiB: "VmRSS:" for what is resident now,
// "VmHWM:" for the most since ResetPeak; -1 where the field is missing.
inline long StatusKib(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::char_traits<char>::length(field));
    return -1;
}

inline double ResidentMegabytes() { return double(StatusKib("VmRSS:")) * 1024 / 1e6; }

// The most the process has held resident since ResetPeak.
inline double PeakMegabytes() { return double(StatusKib("VmHWM:")) * 1024 / 1e6; }

// Sets the most held resident back to what is resident now.
inline void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
