#pragma once

// Where and how large the benchmarks make their fixture files: once, in a
// folder the runs share, at sizes a run may set.

#include <cstdio>
#include <cstdlib>
#include <filesystem>

// $TALLYRA_BENCH_DIR, /tmp/tallyra-bench unless set.
inline std::filesystem::path FixtureFolder()
{
    const char *folder = std::getenv("TALLYRA_BENCH_DIR");
    return folder ? folder : "/tmp/tallyra-bench";
}

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The size the environment variable `variable` gives as WxH, `otherwise`
// where it is not set.
inline PictureSize SizeFrom(const char *variable, PictureSize otherwise)
{
    if (const char *given = std::getenv(variable))
        std::sscanf(given, "%dx%d", &otherwise.width, &otherwise.height);
    return otherwise;
}
