/*
 * Lists, exports or removes the journals that unfinished counts have left behind. Run picks one of
 * the three from the flags and rejects combinations that make no sense. Export and removal both
 * start at JournalOf, which derives the journal's path from the picture's; export then reads the
 * journal, checks that it belongs to that picture, rebuilds a marker store from it and writes the
 * store out. Listing and exporting leave the journals in place, and only --forget removes one.
 */
#include "base/error.h"
#include "markers/marker_text_file.h"
#include "journal/journal_folder.h"
#include "journal/journal_reader.h"
#include "journal/picture_identity.h"
#include "journal/unfinished_counts.h"
#include "batch/command.h"
#include "batch/error_report.h"
#include "batch/output_guard.h"
#include "batch/picture_arguments.h"
#include "batch/table_writer.h"

#include <array>
#include <filesystem>
#include <iostream>

namespace tallyra::batch {

namespace {

constexpr Option kListOption{"--list", "", false};
constexpr Option kForgetOption{"--forget", "", false};
constexpr std::array kOptions{kListOption, kForgetOption, kOutputOption, kTsvOption};
// Only -o names a file that this command writes; the listing goes to standard output.
constexpr std::array kWrittenOptions{kOutputOption};

constexpr std::string_view kHelp = R"(Usage: tallyra-batch recover --list [--tsv]
       tallyra-batch recover PICTURE -o OUT.txt
       tallyra-batch recover --forget PICTURE

Tallyra journals every change of a count in the user's state folder,
$XDG_STATE_HOME/tallyra (~/.local/state/tallyra when that is not set), one
journal per picture, and removes it once the count is exported or
discarded. A journal left there is an unfinished count that a crash, a kill
or a power cut ended. --list and -o read journals without changing them.

--list prints a row per unfinished count, the latest first, as CSV:

  picture,markers,date,picture_state,error

picture is the picture's path when it was counted; date is when the count
last changed (local time); picture_state is "unchanged", "changed" (its size
or modification time is not what was counted) or "missing". A journal that
cannot be read shows its error message, with markers and date left empty,
and makes the exit status 1; one damaged before its end gives its count up
to the damage, and error says so.

PICTURE -o OUT writes the unfinished count of PICTURE (the path --list
gives, or any other name of that file) as the marker text file that
"Export markers to text" writes, whole or not at all, never over PICTURE.

--forget PICTURE removes the unfinished count of PICTURE.

Options:
  --list            list the unfinished counts
  -o, --output OUT  the marker text file to write
  --forget          remove the unfinished count of PICTURE
  --tsv             with --list: tab-separated instead of CSV; tab, CR, LF
                    and backslash inside a field are written as \t, \r, \n
                    and \\
  -h, --help        show this help
)";

// The words printed in the picture_state column, which scripts may compare against. Missing leaves
// the switch and shares the final return, so each path returns a value without a default label
// that would hide a newly added state from the compiler's warnings.
std::string StateName(PictureState state)
{
    switch (state) {
    case PictureState::Unchanged:
        return "unchanged";
    case PictureState::Changed:
        return "changed";
    case PictureState::Missing:
        break;
    }
    return "missing";
}

// Prints a row for each journal found, readable or not, in the order in which UnfinishedCounts
// returns them. Because --list takes no picture, an operand is refused here and not in Run.
int List(const Arguments &arguments)
{
    arguments.RefuseOperands();
    const std::vector<UnfinishedCount> listed = UnfinishedCounts(JournalFolder());
    TableWriter table(std::cout, TableFormatFrom(arguments));
    table.Row({"picture", "markers", "date", "picture_state", "error"});
    bool failed = false;
    for (const UnfinishedCount &entry : listed) {
        // An empty picture path marks a journal that could not be read. Its own file name takes
        // the picture's place in the row, and the exit status becomes a failure. A journal damaged
        // part-way still has its path: it goes through the normal row below with its error text
        // and does not change the status.
        if (entry.content.picture.path.empty()) {
            table.Row({entry.file.string(), "", "", "", entry.error});
            failed = true;
            continue;
        }
        const JournalContent &content = entry.content;
        // The state is worked out while listing, by comparing the picture as it is now with what
        // the journal recorded.
        table.Row({content.picture.path, std::to_string(content.markers.size()), JournalDate(content.written),
                   StateName(PictureStateNow(content.picture)), entry.error});
    }
    return failed ? kInputFailed : kDone;
}

// The journal of the picture named, which must be there.
std::filesystem::path JournalOf(const std::string &picture)
{
    // The key path, and not the text typed, decides the file, so that different names of one
    // picture lead to the same journal.
    std::filesystem::path file = JournalFileOf(JournalFolder(), PictureKeyPath(picture));
    std::error_code error;
    // The overload taking an error_code does not throw. If the check itself fails the answer is
    // false, and the user gets the same message as for a picture without a journal.
    if (!std::filesystem::exists(file, error))
        throw Error("no unfinished count of " + picture);
    return file;
}

// Loads the journal and confirms whose it is. The stored path is compared with the same key path
// that gave the journal its name, so a relative name on the command line still matches. NamingFile
// returns what its function returns, and ties a read error to the journal's path.
JournalContent ReadJournalOf(const std::string &picture, const std::filesystem::path &file)
{
    JournalContent content = NamingFile(file.string(), [&] { return ReadJournal(file); });
    // Two paths of one hash: the journal is another picture's.
    if (content.picture.path != PictureKeyPath(picture))
        throw Error("no unfinished count of " + picture);
    return content;
}

// Exports the count of one picture. The journal is located and the output checked against it
// before anything is read or written, and the journal stays where it is afterwards, so the export
// can be repeated.
int WriteOut(const Arguments &arguments, const std::string &picture)
{
    const std::string output = arguments.Required(kOutputOption.name);
    const std::filesystem::path file = JournalOf(picture);
    // Keeps -o from naming the journal itself, which would overwrite the very count being
    // recovered.
    RefuseOutputsOverFound({file.string()}, {output});
    const JournalContent content = ReadJournalOf(picture, file);
    // A changed or missing picture only brings a warning. The markers come from the journal alone,
    // so the count can be written without the picture.
    switch (PictureStateNow(content.picture)) {
    case PictureState::Unchanged:
        break;
    case PictureState::Changed:
        ReportWarning(picture + " changed since it was counted: its size or modification time is not the same");
        break;
    case PictureState::Missing:
        ReportWarning(picture + " is no longer there");
        break;
    }
    // A journal damaged before its end still gives the markers up to the damage. They are exported
    // with a warning, and the command ends with the normal status.
    if (const std::string note = DamageNote(content); !note.empty())
        ReportWarning(file.string() + ": " + note);
    // A store used for this export only: the journal's markers are put into it because
    // ExportMarkers takes a store.
    MarkerStore store;
    RestoreJournal(content, store);
    // The path written into the file is the one the journal recorded, which may differ from the
    // name given on the command line.
    NamingFile(output, [&] { ExportMarkers(output, content.picture.path, store); });
    return kDone;
}

int Run(const Arguments &arguments)
{
    const bool list = arguments.Has(kListOption.name);
    const bool forget = arguments.Has(kForgetOption.name);
    // Checked before the listing starts, as List itself would not notice --forget or -o.
    if (list && (forget || arguments.Has(kOutputOption.name)))
        throw UsageError("--list takes neither a picture nor --forget or -o");
    if (list)
        return List(arguments);
    const auto &operands = arguments.Operands();
    if (operands.size() != 1)
        throw UsageError("recover takes --list, PICTURE -o OUT or --forget PICTURE");
    // The --list case has already returned, so --tsv at this point has no table to act on.
    if (arguments.Has(kTsvOption.name))
        throw UsageError("--tsv goes with --list only");
    // Without --forget the only thing left is an export. A missing -o is reported there, by
    // Required.
    if (!forget)
        return WriteOut(arguments, operands[0]);
    if (arguments.Has(kOutputOption.name))
        throw UsageError("--forget writes nothing: give -o without it");
    // JournalOf throws when the picture has no journal, so forgetting a count that is not there is
    // an error and not a silent success.
    RemoveJournal(JournalOf(operands[0]));
    return kDone;
}

} // namespace

const CommandDefinition kRecoverCommand{.help = kHelp, .options = kOptions, .run = Run, .writes = kWrittenOptions};

} // namespace tallyra::batch
