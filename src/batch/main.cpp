#include "base/error.h"
#include "batch/command.h"
#include "batch/error_report.h"
#include "batch/marker_reading.h"
#include "batch/output_guard.h"

#include <algorithm>
#include <iostream>
#include <new>
#include <span>
#include <string>
#include <vector>

using namespace tallyra;
using namespace tallyra::batch;

namespace {

// Where the help's column of purposes starts, after the names.
constexpr std::size_t kPurposeColumn = 10;
static_assert(std::ranges::all_of(kCommands, [](const Command &c) { return c.name.size() < kPurposeColumn; }));

std::vector<Option> OptionsOf(const CommandDefinition &command)
{
    std::vector<Option> options(command.options.begin(), command.options.end());
    if (command.readsMarkerFiles)
        options.insert(options.end(), kMarkerReadingOptions.begin(), kMarkerReadingOptions.end());
    return options;
}

const Command *FindCommand(std::string_view name)
{
    const auto found = std::find_if(kCommands.begin(), kCommands.end(),
                                    [name](const Command &command) { return command.name == name; });
    return found == kCommands.end() ? nullptr : &*found;
}

void PrintHelp(std::ostream &out)
{
    out << "Usage: " << kProgram << " COMMAND [OPTIONS] [FILES]\n\n"
        << "Works with Tallyra's files without its window.\n\nCommands:\n";
    for (const Command &command : kCommands)
        out << "  " << command.name << std::string(kPurposeColumn - command.name.size(), ' ') << command.purpose
            << '\n';
    out << "\nRun '" << kProgram << " COMMAND --help' for a command's options, '" << kProgram
        << " --version' for the version.\n"
        << "Exit status: 0 done, 1 an input or output failed, 2 wrong usage.\n";
}

int UsageFailure(const std::string &message, const Command *command)
{
    const std::string invocation =
        command ? std::string(kProgram) + ' ' + std::string(command->name) : std::string(kProgram);
    std::cerr << invocation << ": " << message << "\nTry '" << invocation << " --help'.\n";
    return kUsage;
}

int Run(const std::vector<std::string> &words)
{
    if (words.empty()) {
        PrintHelp(std::cerr);
        return kUsage;
    }
    if (words[0] == "-h" || words[0] == "--help") {
        PrintHelp(std::cout);
        return kDone;
    }
    if (words[0] == "--version") {
        std::cout << kProgram << ' ' << TALLYRA_VERSION << '\n';
        return kDone;
    }
    const Command *command = FindCommand(words[0]);
    if (!command)
        return UsageFailure("unknown command '" + words[0] + "'", nullptr);
    const CommandDefinition &definition = command->definition;
    try {
        const Arguments arguments(std::span<const std::string>(words).subspan(1), OptionsOf(definition));
        if (arguments.HelpWanted()) {
            std::cout << definition.help;
            if (definition.readsMarkerFiles)
                std::cout << kMarkerFilesHelp;
            return kDone;
        }
        RefuseOutputsOverInputs(definition, arguments);
        return definition.run(arguments);
    } catch (const UsageError &e) {
        return UsageFailure(e.what(), command);
    }
}

} // namespace

int main(int argc, char **argv)
{
    int status = kInputFailed;
    try {
        status = Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::bad_alloc &) {
        ReportError(kOutOfSystemResources);
    } catch (const std::exception &e) {
        ReportError(e.what());
    }
    std::cout.flush();
    if (!std::cout) {
        ReportError("Stream write error");
        return kInputFailed;
    }
    return status;
}
