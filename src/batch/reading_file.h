#pragma once

#include "base/error.h"

#include <string>

namespace tallyra::batch {

// Runs a step that reads `path`. A command reads several files, and most
// messages do not say which one failed, so the error is prefixed with it.
template <typename Step>
void ReadingFile(const std::string &path, Step &&step)
{
    try {
        step();
    } catch (const Error &e) {
        throw Error(path + ": " + e.what());
    }
}

} // namespace tallyra::batch
