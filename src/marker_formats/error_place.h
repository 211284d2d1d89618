#pragma once

#include "base/error.h"

#include <string>

namespace tallyra {

// Runs `step`; an Error it raises is raised again with place() before its
// message ("line 4: " before "x '1,5' is not a number"). The place is
// worded only when a step fails, not for each of a file's many markers.
template <typename Place, typename Step>
decltype(auto) Placed(Place place, Step step)
{
    try {
        return step();
    } catch (const Error &e) {
        throw Error(place() + e.what());
    }
}

} // namespace tallyra
