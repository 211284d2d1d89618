#pragma once

#include "base/error.h"
#include "microscope_files/picture_refusal.h"

#include <string>

namespace tallyra::batch {

// Runs a step that reads `path`. A command reads several files, and most
// messages do not say which one failed, so the error is prefixed with it;
// a refused picture names its file already.
template <typename Step>
void ReadingFile(const std::string &path, Step &&step)
{
    try {
        step();
    } catch (const PictureRefusal &) {
        throw;
    } catch (const Error &e) {
        throw Error(path + ": " + e.what());
    }
}

} // namespace tallyra::batch
