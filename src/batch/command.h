#pragma once

#include "batch/arguments.h"

#include <span>
#include <string_view>

namespace tallyra::batch {

struct Command {
    std::string_view name;
    std::string_view purpose; // one line for the program's help
    std::string_view help;    // the text of "COMMAND --help"
    std::span<const Option> options;
    // Returns the exit status; raises Error or UsageError.
    int (*run)(const Arguments &arguments);
    // Takes marker files, of any format: the command takes the options of
    // marker reading too, and its help tells of them.
    bool readsMarkerFiles = false;
    // The options that name files the command reads, and those that name
    // files it writes. Every operand is read, but for a command that writes
    // its last one.
    std::span<const Option> reads{};
    std::span<const Option> writes{};
    bool writesLastOperand = false;
};

const Command &SummaryCommand();
const Command &RenderCommand();
const Command &MaskCommand();
const Command &ConvertCommand();
const Command &CompareCommand();
const Command &TallyCommand();
const Command &PointsCommand();
const Command &MarkersCommand();
const Command &SuggestCommand();
const Command &RecoverCommand();

} // namespace tallyra::batch
