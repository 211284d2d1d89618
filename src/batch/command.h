#pragma once

#include "batch/arguments.h"

#include <array>
#include <span>
#include <string_view>

namespace tallyra::batch {

enum ExitStatus {
    kDone = 0,
    kInputFailed = 1,
    kUsage = 2,
};

// What a command takes and does.
struct CommandDefinition {
    std::string_view help; // the text of "COMMAND --help"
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

// A row of the table of commands.
struct Command {
    std::string_view name;
    std::string_view purpose; // one line for the program's help
    const CommandDefinition &definition;
};

// Each defined in its own file, commands/NAME_command.cpp: a new command is
// that file, its line here and its row in the table.
extern const CommandDefinition kSummaryCommand;
extern const CommandDefinition kPointsCommand;
extern const CommandDefinition kTallyCommand;
extern const CommandDefinition kCompareCommand;
extern const CommandDefinition kRenderCommand;
extern const CommandDefinition kMaskCommand;
extern const CommandDefinition kConvertCommand;
extern const CommandDefinition kMarkersCommand;
extern const CommandDefinition kSuggestCommand;
extern const CommandDefinition kRecoverCommand;

// The program's commands, in the order its help lists them.
inline constexpr std::array kCommands{
    Command{"summary", "count the markers of marker files, as CSV or TSV", kSummaryCommand},
    Command{"points", "list every marker of marker files, one row each", kPointsCommand},
    Command{"tally", "count the markers of a file field by field of the grid", kTallyCommand},
    Command{"compare", "tell how two counts of one picture agree, marker by marker", kCompareCommand},
    Command{"render", "write a picture with grid, static markers and markers burnt in", kRenderCommand},
    Command{"mask", "write the markers on white as a mask bitmap", kMaskCommand},
    Command{"convert", "read a picture, TIFF and PNG too, and write it as BMP or JPEG", kConvertCommand},
    Command{"markers", "convert a count to or from the files of other counting programs", kMarkersCommand},
    Command{"suggest", "find round objects in a picture and write them as markers to review", kSuggestCommand},
    Command{"recover", "list, write out or forget the counts that a crash left unfinished", kRecoverCommand},
};

} // namespace tallyra::batch
