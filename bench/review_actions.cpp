// How many actions a picture takes with proposals, beside clicking every
// cell by hand: the program's window, offscreen, driven as a counter who
// knows the true centres would drive it. The counter clicks the ten cells
// nearest the picture's middle, presses P, and reviews the rings in one of
// two ways: A over each ring that is a cell ("rings"), or Shift+A over each
// grid field whose rings are all cells, A on the cells of a field with a
// false ring where that takes fewer actions than X on each false ring and
// Shift+A ("fields"), at the grid's first spacing of 50 and
// at the largest that still leaves ten whole fields for the audit. False
// rings are left open: they count for nothing. Then every audit field is counted by hand and checked with
// V, and every cell still without a marker is clicked. An action is a
// click or a key. Each row gives the actions, the count's markers and its
// F1 against the truth by compare's matching at half the diameter.
//
// Usage: review_actions                       the 100-cell picture of the tests
//        review_actions PICTURE TRUTH.CSV IMAGE DIAMETER
// TRUTH.CSV holds rows "image,x,y" (pixel centres), those of IMAGE are used.

#include "base/raster.h"
#include "comparison/marker_matching.h"
#include "render/row_source.h"
#include "export/bmp_writer.h"
#include "ui/picture_view.h"
#include "ui/speed_button_group.h"
#include "ui/spin_edit.h"
#include "ui/tool_panel.h"
#include "ui/unit1.h"
#include "no_dialogs.h"
#include "offscreen_application.h"
#include "support/synthetic_micrograph.h"
#include "truth_centres.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace tallyra;

constexpr int kClicks = 10;

// The true centres as markers, at the nearest pixel.
std::vector<MarkerLine> ReadCentres(const std::string &path, const std::string &image)
{
    std::vector<MarkerLine> centres;
    for (const TruthCentre &c : ReadTruthCentres(path, image))
        centres.push_back({MarkerClass::R, int(std::lround(c.x)), int(std::lround(c.y))});
    return centres;
}

// The counter: the window and the truth, and what has been done.
class Counter {
public:
    Counter(const std::string &picture, std::vector<MarkerLine> truth, double diameter, int spacing = 0)
        : form_(QStringLiteral("Tallyra"), dialogs_), truth_(std::move(truth)), diameter_(diameter)
    {
        form_.resize(1280, 900);
        form_.show();
        // A copy of its own, so that no count left by another counter is offered back.
        const QString copy = own_.filePath(QFileInfo(QFile::decodeName(picture.c_str())).fileName());
        QFile::copy(QFile::decodeName(picture.c_str()), copy);
        form_.OpenSeries({QFile::encodeName(copy).toStdString()});
        if (spacing > 0)
            form_.panel()->GridSpacingSpinEdit->setValue(spacing);
        form_.ZoomToFitExecute();
        // Where cells touch, as on the crowded pictures, every one can be clicked.
        form_.FineMarkersExecute();
        QApplication::processEvents();
    }

    // The viewport point in the middle of the picture pixel as drawn.
    QPoint OnScreen(QPoint at) const
    {
        const QPoint corner = form_.view()->toView(at);
        const QPoint next = form_.view()->toView(at + QPoint(1, 1));
        return {corner.x() + (next.x() - corner.x()) / 2, corner.y() + (next.y() - corner.y()) / 2};
    }

    void Click(QPoint at)
    {
        QWidget *viewport = form_.view()->viewport();
        const QPoint v = OnScreen(at);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, v, viewport->mapToGlobal(v), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        }
        ++actions_;
    }
    // A key with the pointer over the picture point.
    void Key(void (TForm1::*handler)(), QPoint at)
    {
        QCursor::setPos(form_.view()->viewport()->mapToGlobal(OnScreen(at)));
        (form_.*handler)();
        ++actions_;
    }

    int Width() const { return form_.session().layers().width(); }
    int Height() const { return form_.session().layers().height(); }

    // Whether a cell no marker stands for lies within half a diameter.
    bool IsCell(QPoint at) const { return Unmarked(at).has_value(); }

    void Propose(const std::string &strategy)
    {
        // The ten cells nearest the middle.
        std::vector<MarkerLine> near = truth_;
        const QPoint middle(form_.session().layers().width() / 2, form_.session().layers().height() / 2);
        std::sort(near.begin(), near.end(), [&](const MarkerLine &a, const MarkerLine &b) {
            return std::hypot(a.x - middle.x(), a.y - middle.y()) < std::hypot(b.x - middle.x(), b.y - middle.y());
        });
        form_.panel()->Tools->markerButton()->click();
        for (int i = 0; i < kClicks && i < int(near.size()); ++i)
            Click({near[std::size_t(i)].x, near[std::size_t(i)].y});
        form_.ProposeExecute();
        ++actions_;
        while (!form_.session().ShownProposals())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        Part("learning", [&] {});
        Part("review", [&] {
            if (strategy == "rings")
                AcceptRings(Whole());
            else
                AcceptFields();
        });
        Part("audit", [&] { Audit(); });
        // The cells no ring found.
        Part("missed", [&] {
            for (const MarkerLine &m : truth_)
                if (IsCell({m.x, m.y}))
                    Click({m.x, m.y});
        });
    }

    // Runs a part of the review and notes its actions, as "review 15".
    template <typename Body>
    void Part(const char *name, Body body)
    {
        const int before = actions_;
        body();
        parts_ += std::string(parts_.empty() ? "" : " ") + name + " "
                  + std::to_string(actions_ - (parts_.empty() ? 0 : before));
    }

    void ByHand()
    {
        form_.panel()->Tools->markerButton()->click();
        for (const MarkerLine &m : truth_)
            Click({m.x, m.y});
    }

    void Report(const char *picture, const std::string &way) const
    {
        std::vector<MarkerLine> count;
        for (const Marker &m : form_.session().store().Markers())
            count.push_back({m.markerClass, m.CentreX(), m.CentreY()});
        const std::size_t matched = MatchMarkers(count, truth_, std::int32_t(diameter_ / 2)).size();
        const double f1 = 2.0 * double(matched) / double(count.size() + truth_.size());
        std::printf("%s,%zu,%s,%d,%zu,%.3f,%s\n", picture, truth_.size(), way.c_str(), actions_, count.size(), f1,
                    parts_.c_str());
        if (!dialogs_.error.isEmpty())
            std::fprintf(stderr, "%s\n", dialogs_.error.toLocal8Bit().constData());
    }

private:
    const ProposalBook &Book() const { return *form_.session().ShownProposals(); }
    IntRect Whole() const { return {0, 0, form_.session().layers().width(), form_.session().layers().height()}; }
    QPoint CentreOf(std::uint32_t id) const { return {Book().At(id).line.x, Book().At(id).line.y}; }

    // The true cell within half a diameter that no marker stands for, one
    // marker for one cell as compare matches them: two cells closer than
    // that take two markers.
    std::optional<std::size_t> Unmarked(QPoint at, const std::vector<std::size_t> &claimed = {}) const
    {
        std::vector<MarkerLine> count;
        for (const Marker &m : form_.session().store().Markers())
            count.push_back({m.markerClass, m.CentreX(), m.CentreY()});
        std::vector<bool> matched(truth_.size(), false);
        for (const MarkerPair &pair : MatchMarkers(count, truth_, std::int32_t(diameter_ / 2)))
            matched[pair.b] = true;
        std::optional<std::size_t> best;
        double nearest = diameter_ / 2;
        for (std::size_t i = 0; i < truth_.size(); ++i) {
            const double d = std::hypot(truth_[i].x - at.x(), truth_[i].y - at.y());
            const bool taken = std::find(claimed.begin(), claimed.end(), i) != claimed.end();
            if (!matched[i] && !taken && d <= nearest) {
                best = i;
                nearest = d;
            }
        }
        return best;
    }

    void AcceptRings(const IntRect &area)
    {
        for (const std::uint32_t id : Book().OpenWithin(area))
            if (Book().IsOpen(id) && IsCell(CentreOf(id)))
                Key(&TForm1::AcceptExecute, CentreOf(id));
    }

    void AcceptFields()
    {
        // The fields of the spacing set, as Shift+A takes them with the grid hidden.
        const int spacing = form_.panel()->GridSpacingSpinEdit->value();
        const IntRect whole = Whole();
        for (std::int64_t top = 0; top < whole.y1; top += spacing)
            for (std::int64_t left = 0; left < whole.x1; left += spacing) {
                const IntRect field{left, top, std::min<std::int64_t>(left + spacing, whole.x1),
                                    std::min<std::int64_t>(top + spacing, whole.y1)};
                const std::vector<std::uint32_t> open = Book().OpenWithin(field);
                if (open.empty())
                    continue;
                // Two rings on one cell: one of them is false.
                std::vector<QPoint> falseOnes;
                std::vector<std::size_t> claimed;
                for (const std::uint32_t id : open) {
                    if (const auto cell = Unmarked(CentreOf(id), claimed))
                        claimed.push_back(*cell);
                    else
                        falseOnes.push_back(CentreOf(id));
                }
                const std::size_t cells = claimed.size();
                if (cells == 0)
                    continue;
                if (falseOnes.size() + 1 >= cells) {
                    AcceptRings(field);
                    continue;
                }
                // The false rings rejected first, then the rest taken at once.
                for (const QPoint at : falseOnes)
                    Key(&TForm1::RejectExecute, at);
                Key(&TForm1::AcceptFieldExecute, CentreOf(open.front()));
            }
    }

    void Audit()
    {
        for (const AuditedField &audited : Book().Audit()) {
            const WholeField &f = audited.field;
            for (const MarkerLine &m : truth_)
                if (f.Holds(m.x, m.y) && IsCell({m.x, m.y}))
                    Click({m.x, m.y});
            Key(&TForm1::CheckAuditExecute, QPoint(int(f.left + f.side / 2), int(f.top + f.side / 2)));
        }
        AcceptRings(Whole());
    }

    QTemporaryDir own_;
    NoDialogs dialogs_;
    TForm1 form_;
    std::vector<MarkerLine> truth_;
    double diameter_;
    int actions_ = 0;
    std::string parts_;
};

} // namespace

int main(int argc, char **argv)
{
    const OffscreenApplication app(argc, argv);
    std::string picture;
    std::string name;
    std::vector<MarkerLine> truth;
    double diameter = 16;
    const QTemporaryDir made;
    if (argc == 5) {
        picture = argv[1];
        truth = ReadCentres(argv[2], argv[3]);
        name = argv[3];
        diameter = std::stod(argv[4]);
    } else if (argc == 1) {
        testing::MicrographRecipe recipe;
        recipe.name = "hundred";
        recipe.width = 600;
        recipe.height = 600;
        recipe.diameter = diameter;
        recipe.single = 100;
        const testing::Micrograph micrograph = testing::MakeMicrograph(recipe);
        picture = QFile::encodeName(made.filePath(QStringLiteral("hundred.bmp"))).toStdString();
        WriteBmpFile(RasterRows(micrograph.ToRaster()), picture);
        truth = micrograph.centres;
        name = "generated, 100 cells";
    } else {
        std::fprintf(stderr, "usage: review_actions [PICTURE TRUTH.CSV IMAGE DIAMETER]\n");
        return 2;
    }
    std::printf("picture,cells,way,actions,markers,f1,parts\n");
    {
        Counter counter(picture, truth, diameter);
        counter.ByHand();
        counter.Report(name.c_str(), "by hand");
    }
    {
        Counter counter(picture, truth, diameter);
        counter.Propose("rings");
        counter.Report(name.c_str(), "rings");
    }
    int width = 0;
    int height = 0;
    {
        const Counter probe(picture, truth, diameter);
        width = probe.Width();
        height = probe.Height();
    }
    // The largest spacing that leaves ten whole fields.
    int largest = int(std::sqrt(double(width) * height / 10));
    while (largest > 1 && (width / largest) * (height / largest) < 10)
        --largest;
    for (const int spacing : {50, largest}) {
        Counter counter(picture, truth, diameter, spacing);
        counter.Propose("fields");
        counter.Report(name.c_str(), "fields at spacing " + std::to_string(spacing));
    }
    return 0;
}
