/*
 * Tells how two counts of one picture agree, and on request draws their disagreements and writes a
 * merged count. Run checks the arguments before it reads a marker file, then matches the markers
 * once and hands the same a, b and pairs to the decisions, the picture, the merge and the table,
 * so that they all speak of one matching. Files are written before the table is printed, so an
 * error on the way leaves standard output without one. Two folders take another path, through
 * CompareFolders.
 */
#include "base/error.h"
#include "markers/marker_figure.h"
#include "marker_formats/marker_file_writing.h"
#include "comparison/count_agreement.h"
#include "comparison/decisions_file.h"
#include "comparison/disagreement_decisions.h"
#include "comparison/merged_count.h"
#include "export/save_commands.h"
#include "batch/agreement_tables.h"
#include "batch/command.h"
#include "batch/comparison_picture.h"
#include "batch/error_report.h"
#include "batch/folder_comparison.h"
#include "batch/marked_picture.h"
#include "batch/marker_reading.h"
#include "batch/photo_reader.h"
#include "batch/picture_arguments.h"
#include "batch/table_writer.h"

#include <array>
#include <climits>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace tallyra::batch {

namespace {

// The last field tells whether a value follows: --confusion and --union are plain switches, asked
// for with Has. None of these has a short name.
constexpr Option kRadiusOption{"--radius", "", true};
constexpr Option kPictureOption{"--picture", "", true};
constexpr Option kConfusionOption{"--confusion", "", false};
constexpr Option kMergeOption{"--merge", "", true};
constexpr Option kPreferOption{"--prefer", "", true};
constexpr Option kUnionOption{"--union", "", false};
constexpr Option kDecisionsOption{"--decisions", "", true};
// What the command accepts. An option that Run or its helpers ask for must stand here too, or the
// Arguments constructor refuses it as unknown.
constexpr std::array kOptions{kRadiusOption, kConfusionOption, kPictureOption, kOutputOption, kSizeOption,
                              kTsvOption,    kMergeOption,     kPreferOption,  kUnionOption,  kDecisionsOption};
// Options that name files to read. The two operands need no entry, since a command's operands
// count as read unless it says otherwise.
constexpr std::array kReads{kPictureOption, kDecisionsOption};
// What two counts of one picture take, and two folders do not.
constexpr std::array kOneCountOptions{kConfusionOption, kPictureOption, kOutputOption, kSizeOption,
                                      kMergeOption,     kPreferOption,  kUnionOption,  kDecisionsOption};
// Options that name files to write. A new option that writes a file belongs here, and in the list
// above when folders do not take it.
constexpr std::array kWrites{kOutputOption, kMergeOption};

// This text repeats facts that the code holds, and has to change with them: the default class A in
// PreferredFrom, the limits and defaults of the numbers in Run, the options refused for folders,
// and the columns of both tables.
constexpr std::string_view kHelp = R"(Usage: tallyra-batch compare A.txt B.txt [--radius R] [--confusion] [--tsv]
           [--picture PICTURE -o OUT] [--size POINTSIZE]
           [--merge MERGED.txt [--prefer A|B] [--union] [--decisions FILE]]
       tallyra-batch compare FOLDER_A FOLDER_B [--radius R] [--tsv]

Tells how two counts of one picture agree, such as two observers' or one
observer's on two days. Markers of A and B are matched one to one, a pair's
centres at most R pixels apart on one plane (a stack's counts are matched
plane by plane): the largest number of pairs there can be;
among the matchings with that many, one with the most pairs of one class;
and among those, one of least total distance. Prints a row per class and a
Total row, as CSV:

  class,A,B,matched,other_class,only_A,only_B,dice,kappa,detection_f1,
  radius,version

A and B count the markers of the class in each file; matched, the pairs of
two markers of the class; other_class, the pairs of A's marker of the class
with B's of another (a class disagreement, counted once, in the row of A's
class); only_A and only_B, the markers left without a partner. Every row
holds A = matched + other_class + only_A, and Total also B = matched +
other_class + only_B. dice is the Dice coefficient 2 x matched / (A + B),
the F1 score with either file as the truth: from 0 to 1, and empty for a
class that neither file has. kappa and detection_f1, in the Total row
alone, are of all classes: kappa is Cohen's kappa (1960) of the pairs'
classes, (p_o - p_e) / (1 - p_e), with p_o the share of pairs of one class
and p_e the share chance gives (the sum over the classes of the class's
share among A's markers of the pairs times its share among B's), from -1 to
1; it is empty when there is no pair, or when every pair is of one class in
both files, where it is undefined. detection_f1 is 2 x (matched +
other_class) / (A + B): the F1 score of finding the objects, classes aside;
empty when neither file has a marker. radius and version (as --version
prints it) tell how the table was made; they close every row, so that
joined tables keep them and CSV readers need no option.

With --confusion, prints the pairs by the classes of both markers instead:

  A_class,B_R,B_G,B_B,B_K,B_none,radius,version

a row per class of A's marker, a column per class of B's; B_none counts A's
markers without a partner, and the last row, none, B's.

How: markers of one class at one centre are matched as one stack. Only
stacks within R of each other can pair; a grid of cells R wide finds them,
so each meets only those around it. They are matched as a minimum-cost flow
by successive shortest paths, in which a marker left alone costs more than
any pair of two classes, and such a pair more than any distance. 65535
against 65535 markers take well under a second, and many markers at one
point no longer than one. When too many distinct places lie within R of
each other (over 4194304 pairs of them, or about ten seconds of work),
compare stops with "Too many markers lie within R pixels of each other to
match them"; a smaller radius helps.

With --picture, also writes OUT as "Save image" writes it: the picture
(read as convert reads it) with the markers of each pair drawn as Tallyra
draws markers, and on top, A's markers without a partner as rings and B's
as crosses, in their class colours. Centres are clamped to the picture.
Of a stack's counts, the picture is its first plane, with that plane's
markers.
BMP when OUT ends in .bmp (any case), JPEG otherwise. The table is printed
only once OUT is written.

With --merge, also writes MERGED.txt, a marker text file as "Export markers
to text" writes it, naming A's picture: the agreed count. Every pair of
the matching above gives one marker at A's centre, of the pair's class
when both agree, and of the class of the count that --prefer names (A
unless told) when they do not. Markers without a partner are left out, or
with --union kept as they were placed. A's markers come in A's order, then
B's unpaired ones in B's. The table is printed only once MERGED.txt is
written.

With --decisions FILE, the merge records the decisions on the
disagreements that FILE holds, as the window writes them with A as this
count and B as the other (beside the count A it exports with B shown,
A.decisions.csv for A.txt):

  x,y,this_class,other_class,decision

one decision a line after that header: the place (the centre of A's marker,
or of B's where A has none), the class letter of each count's marker there
(empty for a count without one), and "other" to take B's side (add B's lone
marker, leave out A's lone marker, give a pair B's class) or "this" to keep
A's (keep A's lone marker, leave out B's, give a pair A's class). A decided
disagreement follows its decision whatever --prefer and --union say; the
others follow them. Alike disagreements (markers of one class at one
centre) are decided in the files' order, one a line. A decision to take
B's side that A already carries out (the pair now of B's class, B's lone
marker paired with one of its class, A's lone marker gone) is done: A may
be the count saved after the decisions. A decision that finds no
disagreement left to decide, and was not carried out either, stops compare
before it writes anything: "FILE: line 4: A.txt and B.txt have no
disagreement left that 50,50,G,K,other decides". FILE is read strictly: the
header as written, five fields a line, whole numbers, R, G, B or K (in
either case) or nothing for the classes, this or other for the decision,
no blank line; LF or CR LF line ends.

Two folders compare the counts of their pictures (.bmp, .jpg, .jpeg, .tif,
.tiff, .png), paired by the picture's file name: the count of each
picture in each folder is found as summary finds it, whether or not that
folder holds the picture itself. Prints a row per picture, in natural name
order, then Total and bland_altman:

  picture,A,B,matched,other_class,only_A,only_B,dice,kappa,detection_f1,
  A_file,B_file,error,radius,version

A picture row holds the cells of the Total row of its two counts, the count
files compared, and in error why it has no comparison: "not counted in B"
(and a file passed over there: "not counted in B: cells.txt beside it is
not its count") for a picture without a count in a folder, or the message
of a count that cannot be read or matched, which also makes the exit status
1. Total pools the pictures compared: their markers and pairs summed, so
that its scores are of all their markers. In the row bland_altman, the
cells A, B and matched hold the limits of agreement of the counts (Bland
and Altman 1986): the bias, the mean of the differences A - B of the
pictures' totals, then bias - 1.96 SD and bias + 1.96 SD, SD their sample
standard deviation (n - 1); empty with fewer than two pictures compared.

Options:
  --radius R          the largest distance of a pair in pixels, 0 or more
                      (default 10)
  --confusion         print the confusion table of the classes instead
  --picture PICTURE   the picture counted, to draw on
  -o, --output OUT    the picture to write, with --picture
  --size POINTSIZE    marker size in pixels on OUT, 1 to 4096 (default 20)
  --merge MERGED.txt  the agreed count to write
  --prefer A|B        whose class a pair of two classes takes, with --merge
                      (default A)
  --union             keep the markers without a partner, with --merge
  --decisions FILE    the decisions on the disagreements to record, with
                      --merge
  --tsv               tab-separated instead of CSV
  -h, --help          show this help
)";

// The rule of --prefer; raises UsageError for anything but A or B, or for
// --prefer, --union or --decisions without --merge.
PreferredCount PreferredFrom(const Arguments &arguments)
{
    // Without --merge these three would have no effect, so the first one found is refused by name
    // instead of being passed over. The value returned then goes unused, as nothing is merged.
    if (!arguments.Has(kMergeOption.name)) {
        for (const Option &option : {kPreferOption, kUnionOption, kDecisionsOption})
            if (arguments.Has(option.name))
                throw UsageError("option " + std::string(option.name) + " goes with --merge");
        return PreferredCount::A;
    }
    // Only the capital letters are taken: "a" or an empty value ends in the error below. Without
    // --prefer the value is A, as the help promises.
    const std::string prefer = arguments.Value(kPreferOption.name).value_or("A");
    if (prefer == "A")
        return PreferredCount::A;
    if (prefer == "B")
        return PreferredCount::B;
    throw UsageError("option --prefer takes A or B, not '" + prefer + "'");
}

// The decisions of --decisions laid on A (this count) and B (the other).
// Raises Error, naming the file and the line, for a decision that finds
// no disagreement to decide and was not carried out in A either.
Settlement DecidedFrom(const Arguments &arguments, const std::vector<MarkerLine> &a, const std::vector<MarkerLine> &b,
                       const std::vector<MarkerPair> &pairs)
{
    const auto path = arguments.Value(kDecisionsOption.name);
    // Without a decisions file the Settlement stays empty, with no outcomes to check.
    if (!path)
        return {};
    const std::vector<Decision> decisions = NamingFile(*path, [&] { return ReadDecisionsFile(*path); });
    // The decisions are laid on the pairs already matched, so a, b and pairs must be the ones that
    // the merge gets later.
    Settlement settlement = Settle(a, b, pairs, decisions);
    const auto &operands = arguments.Operands();
    for (std::size_t i = 0; i < decisions.size(); ++i)
        if (settlement.outcomes[i] == DecisionOutcome::Stray)
            throw Error(*path + ": line " + std::to_string(DecisionLine(i)) + ": " + operands[0] + " and " + operands[1]
                        + " have no disagreement left that " + DecisionRow(decisions[i]) + " decides");
    return settlement;
}

// Takes A's whole content, not just its markers, because the merged file names A's picture. B's
// picture name plays no part, which is why its markers alone are passed.
void WriteMerged(const std::string &path, const MarkerFileContent &a, const std::vector<MarkerLine> &b,
                 const std::vector<MarkerPair> &pairs, PreferredCount prefer, bool withUnpaired,
                 const Settlement &decided)
{
    MarkerWriting writing;
    writing.image = a.image;
    // The merge is worked out inside the call, so an error from merging goes the same way as one
    // from writing.
    NamingFile(
        path, [&] { WriteMarkerFile(path, MergedCount(a.markers, b, pairs, prefer, withUnpaired, decided), writing); });
}

// Whether the operands are two folders; raises UsageError for one of each,
// and for an option that takes two marker files.
bool FoldersCompared(const Arguments &arguments)
{
    const auto &operands = arguments.Operands();
    // Run indexes operands 0 and 1 on the strength of this check, so it has to come before any use
    // of them.
    if (operands.size() != 2)
        throw UsageError("compare takes two marker files, A and B, or two folders");
    // With an error code given, is_directory returns false for a path it cannot look up instead of
    // throwing. Two missing paths therefore pass as marker files and are left to the reading to
    // refuse, while a missing path beside a folder is reported as one of each.
    std::error_code error;
    const bool first = std::filesystem::is_directory(operands[0], error);
    const bool second = std::filesystem::is_directory(operands[1], error);
    if (first != second)
        throw UsageError("compare takes two marker files or two folders, not one of each");
    // Refuses what has no meaning for folders. --radius and --tsv are not in that list, as a
    // comparison of folders takes them too.
    if (first)
        for (const Option &option : kOneCountOptions)
            if (arguments.Has(option.name))
                throw UsageError("option " + std::string(option.name) + " goes with two marker files, not folders");
    return first;
}

int Run(const Arguments &arguments)
{
    const auto &operands = arguments.Operands();
    // Comes first because it proves that there are two operands and settles which kind they are.
    const bool folders = FoldersCompared(arguments);
    // Read ahead of the branch, since both kinds of comparison need it. Radius 0 is allowed and
    // pairs only markers whose centres coincide.
    const int radius = arguments.Number(kRadiusOption.name, 0, INT_MAX, kDefaultMatchRadius);
    // The folder comparison prints its own table and its status becomes the command's. The checks
    // below concern options that FoldersCompared has already refused for folders.
    if (folders)
        return CompareFolders(arguments, operands[0], operands[1], radius);
    const auto picturePath = arguments.Value(kPictureOption.name);
    const auto output = arguments.Value(kOutputOption.name);
    // Either option alone is refused: a picture with nowhere to write it, or an output with
    // nothing to draw on.
    if (picturePath.has_value() != output.has_value())
        throw UsageError("options --picture and --output go together");
    // Checked even when no picture is asked for, so a wrong size is refused rather than ignored.
    const int pointSize =
        arguments.Number(kSizeOption.name, 1, MarkerFigureCache::kMaxSize, MarkerStore::kStartPointSize);
    // Called for its checks as much as for its result: it refuses --union and --decisions without
    // --merge, and does so before any file is read.
    const PreferredCount prefer = PreferredFrom(arguments);

    // One reading serves both counts, so that A and B are read under the same options.
    const MarkerReading reading = MarkerReadingFrom(arguments, picturePath);
    // Kept whole, because WriteMerged needs the picture name beside the markers; a is a reference
    // into it and holds only as long as it does.
    const MarkerFileContent aContent = ReadMarkers(operands[0], reading);
    const std::vector<MarkerLine> &a = aContent.markers;
    const std::vector<MarkerLine> b = ReadMarkers(operands[1], reading).markers;
    const std::vector<MarkerPair> pairs = MatchMarkers(a, b, radius);
    // Has to stay ahead of the picture and the merge: a stray decision throws here, while no file
    // has been written yet.
    const Settlement decided = DecidedFrom(arguments, a, b, pairs);
    // The picture shows the matching as found. The decisions are not passed to it, so a
    // disagreement already decided is still drawn as one.
    if (picturePath) {
        Raster photo;
        // FullRange is also what convert uses without --stretch, so the picture has the same
        // brightness in both commands.
        NamingFile(*picturePath, [&] { photo = ReadPhoto(*picturePath, DepthScaling::FullRange); });
        MarkedPicture picture(std::move(photo));
        const Scene scene = picture.scene();
        SaveRows(ComparisonPicture(scene, a, b, pairs, pointSize), *output);
    }
    // Comes after the picture, so when the merge fails OUT may already be there, but no table has
    // been printed.
    if (const auto merged = arguments.Value(kMergeOption.name))
        WriteMerged(*merged, aContent, b, pairs, prefer, arguments.Has(kUnionOption.name), decided);

    // Counts the two files as they were given; neither the decisions nor --prefer and --union
    // change the table. By the help's formulas, 6 matched, 1 other_class, 3 only_A and 1 only_B
    // give A = 10 and B = 8, so dice is 12 / 18 = 0.6667 and detection_f1 is 14 / 18 = 0.7778.
    const CountAgreement agreement = CompareCounts(a, b, pairs);
    // The version cell starts with the program's name and a space, the form that TableOrigin asks
    // for, so that it is not read as a number.
    const TableOrigin origin{radius, std::string(kProgram) + ' ' + TALLYRA_VERSION};
    TableWriter table(std::cout, TableFormatFrom(arguments));
    if (arguments.Has(kConfusionOption.name))
        WriteConfusionTable(table, agreement, origin);
    else
        WriteClassTable(table, agreement, origin);
    // Counts that disagree are a result and not a failure, so the status is 0 however far apart
    // they are. Failures leave Run as exceptions.
    return kDone;
}

} // namespace

// readsMarkerFiles brings in the options of marker reading, which Run picks up through
// MarkerReadingFrom although kOptions does not list them. Both operands are read, so
// writesLastOperand keeps its default.
const CommandDefinition kCompareCommand{
    .help = kHelp, .options = kOptions, .run = Run, .readsMarkerFiles = true, .reads = kReads, .writes = kWrites};

} // namespace tallyra::batch
