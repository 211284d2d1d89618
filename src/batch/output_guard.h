#pragma once

#include "batch/arguments.h"
#include "batch/command.h"

#include <string>
#include <vector>

namespace tallyra::batch {

// Raises Error, naming both, when a file that the command would write, its
// standard output included, is a file that it reads (the classes file
// beside its marker files too) or another that it writes: a run must
// never destroy its own input. Links and other spellings
// of one file count as that file; a file not yet there, by its path.
void RefuseOutputsOverInputs(const CommandDefinition &command, const Arguments &arguments);

// The same for files that a command finds as it runs, such as the counts
// in a folder or a picture's journal, against its standard output and the
// outputs named; before any of them is read.
void RefuseOutputsOverFound(const std::vector<std::string> &found, const std::vector<std::string> &outputs = {});

} // namespace tallyra::batch
