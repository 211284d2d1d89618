/*
 * Pairs the counts in two folders by picture and prints one table: a row for each picture, a Total
 * over the pooled markers, and a bland_altman row on the differences in count. One loop writes the
 * rows and feeds both summaries, the tallies in PooledAgreement and the list of differences, so a
 * picture without a comparison is absent from both. An Error while comparing one picture is noted
 * in its row, and the loop goes on.
 */
#include "batch/folder_comparison.h"

#include "base/error.h"
#include "series/paired_pictures.h"
#include "comparison/agreement_limits.h"
#include "comparison/count_agreement.h"
#include "comparison/marker_matching.h"
#include "batch/agreement_tables.h"
#include "batch/command.h"
#include "batch/error_report.h"
#include "batch/marker_reading.h"
#include "batch/output_guard.h"
#include "batch/progress_line.h"
#include "batch/table_writer.h"

#include <iostream>
#include <utility>
#include <vector>

namespace tallyra::batch {

namespace {

// The columns from A to detection_f1. A picture without a comparison gets this many empty cells,
// so that its file names and error stay under their headings; the number must match what
// TotalCells returns.
constexpr std::size_t kAgreementCells = 9;

// Why a picture has no comparison: the folders in which it has no count,
// and a file passed over there.
std::string NotCounted(const PairedPicture &picture)
{
    std::string note;
    for (const auto &[side, count] : {std::pair{"A", &picture.inA}, std::pair{"B", &picture.inB}}) {
        if (count->counted)
            continue;
        note += (note.empty() ? "" : "; ") + std::string("not counted in ") + side;
        if (!count->passedOver.empty())
            note += ": " + count->passedOver.filename().string() + " beside it is not its count";
    }
    return note;
}

// The pictures' agreements summed, as one agreement of all their markers.
class PooledAgreement {
public:
    // Sums counts, not shares, so pictures weigh by their markers: 90 of 90 matched in one and 0
    // of 10 in another pool to 180 / 200 = 0.9, where the mean of the two shares is 0.5.
    void Add(const CountAgreement &agreement)
    {
        for (std::size_t c = 0; c < agreement.classes.size(); ++c) {
            inA_[c] += agreement.classes[c].inA;
            inB_[c] += agreement.classes[c].inB;
            for (std::size_t other = 0; other < agreement.pairs[c].size(); ++other)
                pairs_[c][other] += agreement.pairs[c][other];
        }
    }
    CountAgreement Agreement() const { return AgreementOf(inA_, inB_, pairs_); }

private:
    ClassTallies inA_{};
    ClassTallies inB_{};
    PairTallies pairs_{};
};

} // namespace

int CompareFolders(const Arguments &arguments, const std::string &folderA, const std::string &folderB,
                   std::int32_t radius)
{
    const std::vector<PairedPicture> pictures = PairedPictures(folderA, folderB);
    if (pictures.empty())
        throw Error("neither " + folderA + " nor " + folderB
                    + " holds a picture (.bmp, .jpg, .jpeg, .tif, .tiff or .png) to pair their counts by");
    std::vector<std::string> found;
    for (const PairedPicture &picture : pictures)
        for (const CountFile *count : {&picture.inA, &picture.inB})
            if (count->counted)
                found.push_back(count->path.string());
    // Has to come before the table header, while a refusal can still end the run with nothing
    // printed.
    RefuseOutputsOverFound(found);
    const MarkerReading reading = MarkerReadingFrom(arguments);

    const TableOrigin origin{radius, std::string(kProgram) + ' ' + TALLYRA_VERSION};
    TableWriter table(std::cout, TableFormatFrom(arguments));
    WriteTableHeader(table, {"picture", "A", "B", "matched", "other_class", "only_A", "only_B", "dice", "kappa",
                             "detection_f1", "A_file", "B_file", "error"});
    PooledAgreement pooled;
    std::vector<double> differences;
    bool failed = false;
    ProgressLine progress("compare", pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const PairedPicture &picture = pictures[i];
        const std::string fileA = picture.inA.counted ? picture.inA.path.string() : std::string();
        const std::string fileB = picture.inB.counted ? picture.inB.path.string() : std::string();
        std::vector<std::string> cells(kAgreementCells);
        std::string error;
        if (fileA.empty() || fileB.empty()) {
            error = NotCounted(picture);
        } else {
            try {
                const std::vector<MarkerLine> a = ReadMarkers(fileA, reading).markers;
                const std::vector<MarkerLine> b = ReadMarkers(fileB, reading).markers;
                const CountAgreement agreement = CompareCounts(a, b, MatchMarkers(a, b, radius));
                // Reached only when both files were read and matched, so a picture that fails
                // there adds nothing to Total or to the limits.
                cells = TotalCells(agreement);
                pooled.Add(agreement);
                differences.push_back(double(a.size()) - double(b.size()));
            } catch (const Error &e) {
                // Counts cut short would pass for the picture's agreement.
                error = e.what();
                // Set only by an Error while comparing; a picture merely not counted in one of the
                // folders leaves the exit status at kDone.
                failed = true;
            }
        }
        std::vector<std::string> row{picture.name};
        row.insert(row.end(), cells.begin(), cells.end());
        row.insert(row.end(), {fileA, fileB, error});
        WriteTableRow(table, row, origin);
        progress.Done(i + 1);
    }
    std::vector<std::string> total{"Total"};
    const std::vector<std::string> cells = TotalCells(pooled.Agreement());
    total.insert(total.end(), cells.begin(), cells.end());
    // Blank A_file, B_file and error cells: 1 + 9 + 3 = 13, the width of a picture's row.
    total.resize(total.size() + 3);
    WriteTableRow(table, total, origin);

    std::vector<std::string> limits{"bland_altman"};
    // Bias, lower and upper limit land under the headings A, B and matched; when there are no
    // limits, the resize below leaves those cells blank too.
    if (const auto l = LimitsOfAgreement(differences))
        limits.insert(limits.end(), {FixedCell(l->bias), FixedCell(l->lower), FixedCell(l->upper)});
    limits.resize(total.size());
    WriteTableRow(table, limits, origin);
    return failed ? kInputFailed : kDone;
}

} // namespace tallyra::batch
