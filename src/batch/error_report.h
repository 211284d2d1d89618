#pragma once

#include "base/error.h"
#include "microscope_files/picture_refusal.h"

#include <string>
#include <string_view>

namespace tallyra::batch {

// The name the program's messages and usage lines begin with.
inline constexpr std::string_view kProgram = "tallyra-batch";

// Writes "tallyra-batch: MESSAGE." on standard error, the full stop added as
// the program's error box adds it.
void ReportError(const std::string &message);

// Writes "tallyra-batch: warning: MESSAGE." on standard error, for what a
// command went on with but the user should know.
void ReportWarning(const std::string &message);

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
