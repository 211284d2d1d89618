/*
 * Drives the real window with synthetic keys and clicks to test how cells are proposed, shown and
 * decided. Before a test, init() draws a 600 by 600 picture of a hundred cells, keeps their known
 * centres in truth and opens the picture from a temporary folder. The test picks the marker tool,
 * clickTruth() places markers to learn from and, where rings are needed, propose() presses P and
 * waits for them. Only then can book() and openInView() be used. Outcomes are read from the marker
 * store, the book, the note and grabbed pixels.
 */
#include "base/raster.h"
#include "render/drawn_proposals.h"
#include "render/row_source.h"
#include "export/bmp_writer.h"
#include "session/proposal_notes.h"
#include "ui/picture_view.h"
#include "ui/proposal_watcher.h"
#include "ui/speed_button_group.h"
#include "ui/tool_panel.h"
#include "ui/unit1.h"
#include "active_window.h"
#include "scripted_dialogs.h"
#include "support/synthetic_micrograph.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace tallyra;

namespace {

constexpr int kSide = 600;
constexpr double kDiameter = 16;
// The clicks that the proposals learn from.
constexpr int kClicks = 10;

enum class Action {
    ClickInsideRing,
    AcceptKey,
    RejectKey,
    AcceptFieldInView,
    AcceptFieldPartlyOutOfView,
    UndoAccept,
    BlindAccept,
    ClickWhileDHeld,
};

} // namespace

// Test data columns hold their values in QVariant, so addColumn and QFETCH need Action as a known
// metatype. The macro must stand at global scope.
Q_DECLARE_METATYPE(Action)

// P proposes the rest of the cells from ten clicks; a click inside a ring,
// A, X and Shift+A decide them, each an undoable step, and nothing proposed
// counts, leaves in a file or shows in a saved picture until accepted.
class ProposalsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void review_data();
    void review();
    void pWithTooFewMarkersSaysHowManyMore();
    void pAgainCancelsARun();
    void anotherPictureCancelsTheRun();
    void pHidesTheRingsAndTheViewIsAsBefore();
    void proposalsAreNotExportedSavedOrMasked();
    void tenClicksAndTheReviewKeysCountTheWholePicture();

private:
    QString path(const char *name) const { return dir->filePath(QLatin1String(name)); }
    void press(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(form->view(), Qt::Key(key), modifiers);
    }
    void clickTruth(int count);
    void propose();
    QString note() const;
    QWidget *viewport() const { return form->view()->viewport(); }
    QImage shown() const { return viewport()->grab().toImage(); }
    // Dereferences the shown proposals unchecked. The pointer is null while none are shown, so
    // propose() must have succeeded before this is called.
    const ProposalBook &book() const { return *form->session().ShownProposals(); }
    // The open rings whose centres the viewport shows, in reading order.
    std::vector<std::uint32_t> openInView() const;
    // Moves the real cursor, since Shift+A and V act on the field under it. The point must be in
    // view at the time of the call, as toView() depends on the scroll and zoom.
    void pointAt(QPoint picture) { QCursor::setPos(viewport()->mapToGlobal(form->view()->toView(picture))); }
    QPoint centreOf(std::uint32_t id) const { return {book().At(id).line.x, book().At(id).line.y}; }

    testing::Micrograph picture;
    std::vector<MarkerLine> truth;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
};

void ProposalsTest::init()
{
    QCursor::setPos(0, 0);
    dir = std::make_unique<QTemporaryDir>();
    testing::MicrographRecipe recipe;
    recipe.name = "hundred";
    recipe.width = kSide;
    recipe.height = kSide;
    recipe.diameter = kDiameter;
    recipe.single = 100;
    picture = testing::MakeMicrograph(recipe);
    truth = picture.centres;
    // Sorted by row and then by column, so the first ten are the topmost cells and clickTruth()
    // marks the same ones in each test.
    std::sort(truth.begin(), truth.end(),
              [](const MarkerLine &a, const MarkerLine &b) { return std::pair(a.y, a.x) < std::pair(b.y, b.x); });
    WriteBmpFile(RasterRows(picture.ToRaster()), QFile::encodeName(path("cells1.bmp")).toStdString());
    WriteBmpFile(RasterRows(Raster(300, 200, Rgb{20, 20, 20})), QFile::encodeName(path("cells2.bmp")).toStdString());
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(QStringLiteral("Tallyra"), *dialogs);
    QVERIFY(ShowActive(form.get()));
    // The folder is passed, not a file, so both pictures form one series. The width of 600 proves
    // that cells1.bmp is the one shown first; cells2.bmp is 300 wide.
    form->OpenSeries({QFile::encodeName(dir->path()).toStdString()});
    QCOMPARE(form->session().layers().width(), kSide);
}

void ProposalsTest::cleanup()
{
    // The window was built on *dialogs and opened its pictures from dir, so it goes first and the
    // folder last.
    form.reset();
    dialogs.reset();
    dir.reset();
}

void ProposalsTest::clickTruth(int count)
{
    // Each cell is scrolled into view before its click, as a point outside the viewport cannot be
    // hit, and toView() is called after the scroll that changes its result. The view ends at the
    // top left corner, the same start for whatever follows. The count must not exceed the size of
    // truth.
    for (int i = 0; i < count; ++i) {
        const QPoint at(truth[std::size_t(i)].x, truth[std::size_t(i)].y);
        form->view()->centreOn(at);
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, form->view()->toView(at));
    }
    form->view()->centreOn(QPoint(0, 0));
}

void ProposalsTest::propose()
{
    press(Qt::Key_P);
    // The run goes on while events are handled, so its result is polled for, up to 60 seconds.
    // With too few markers no run starts and the wait ends in a failure.
    QTRY_VERIFY_WITH_TIMEOUT(form->session().ShownProposals() != nullptr, 60000);
}

QString ProposalsTest::note() const
{
    const auto *readout = form->view()->findChild<QLabel *>(QStringLiteral("ZoomReadout"));
    // A hidden label may still hold an old text, so only a visible one counts as a note.
    return readout && readout->isVisible() ? readout->text() : QString();
}

std::vector<std::uint32_t> ProposalsTest::openInView() const
{
    const IntRect whole = form->view()->wholeInView();
    std::vector<std::uint32_t> open;
    for (const std::uint32_t id : book().OpenWithin(whole)) {
        // Whole rings only, off the viewport's edge.
        const QPoint at = form->view()->toView(centreOf(id));
        // The book is asked in picture coordinates, but this margin is in viewport pixels. In a
        // viewport 500 wide, centres from x 12 to x 487 are kept, and one at 11 or 488 is left
        // out.
        if (viewport()->rect().adjusted(12, 12, -12, -12).contains(at))
            open.push_back(id);
    }
    return open;
}

void ProposalsTest::review_data()
{
    // markersAdded is the change in the store once the whole action is over. The -1 stands for a
    // number known only at run time: review() replaces it with the open rings it counts in the
    // field. An empty noteBegins leaves the note unchecked.
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("markersAdded");
    QTest::addColumn<QString>("noteBegins");
    QTest::newRow("click inside a ring") << Action::ClickInsideRing << 1 << QStringLiteral("proposals ");
    QTest::newRow("A over a ring") << Action::AcceptKey << 1 << QStringLiteral("proposals ");
    QTest::newRow("X over a ring") << Action::RejectKey << 0 << QStringLiteral("proposals ");
    QTest::newRow("Shift+A on a field in view") << Action::AcceptFieldInView << -1 << QStringLiteral("accepted ");
    QTest::newRow("Shift+A on a field partly out of view")
        << Action::AcceptFieldPartlyOutOfView << 0 << QStringLiteral("field ");
    QTest::newRow("undo an accept") << Action::UndoAccept << 0 << QString();
    QTest::newRow("blind") << Action::BlindAccept << 1 << QStringLiteral("Proposal accepted");
    QTest::newRow("click inside a ring while D is held") << Action::ClickWhileDHeld << 1 << QString();
}

void ProposalsTest::review()
{
    QFETCH(Action, action);
    QFETCH(int, markersAdded);
    QFETCH(QString, noteBegins);
    form->panel()->Tools->markerButton()->click();
    clickTruth(kClicks);
    propose();
    const std::vector<std::uint32_t> open = openInView();
    QVERIFY(open.size() >= 3);
    const std::uint32_t ring = open.front();
    const QPoint centre = centreOf(ring);
    const int before = form->session().store().MarkerCount();
    // A few pixels off the centre, inside the ring.
    const QPoint offCentre = form->view()->toView(centre) + QPoint(3, -2);
    int expected = markersAdded;
    switch (action) {
    case Action::ClickInsideRing:
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, offCentre);
        break;
    case Action::AcceptKey:
        QCursor::setPos(viewport()->mapToGlobal(offCentre));
        press(Qt::Key_A);
        break;
    case Action::RejectKey: {
        QCursor::setPos(viewport()->mapToGlobal(offCentre));
        press(Qt::Key_X);
        // A grey cross where the ring was.
        QCOMPARE(shown().pixel(form->view()->toView(centre)), qRgb(128, 128, 128));
        break;
    }
    case Action::AcceptFieldInView: {
        // The grid field that holds the ring's centre. Integer division drops the remainder, so
        // with a spacing of 100 a centre at x 250 gives a field from 200 to 300. Its open rings
        // are counted before the key, as none is left open afterwards.
        const std::int64_t spacing = form->session().layers().Grid().DrawnGridSpacing();
        const IntRect field{centre.x() / spacing * spacing, centre.y() / spacing * spacing,
                            centre.x() / spacing * spacing + spacing, centre.y() / spacing * spacing + spacing};
        expected = int(book().OpenWithin(field).size());
        QVERIFY(expected >= 1);
        QCursor::setPos(viewport()->mapToGlobal(offCentre));
        press(Qt::Key_A, Qt::ShiftModifier);
        QVERIFY(book().OpenWithin(field).empty());
        // One step.
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(int(book().OpenWithin(field).size()), expected);
        // Redone so that the count at the end finds the accepted markers again; left undone, it
        // would see no change.
        press(Qt::Key_Y, Qt::ControlModifier);
        break;
    }
    case Action::AcceptFieldPartlyOutOfView: {
        // The field under the viewport's bottom edge.
        const QPoint edge = form->view()->toImage(QPoint(viewport()->width() / 2, viewport()->height() - 2));
        // The pointer is still inside the viewport here, while its field runs on below the edge.
        // The refusal must add no marker, which the row's 0 checks after the switch.
        pointAt(edge);
        press(Qt::Key_A, Qt::ShiftModifier);
        QVERIFY(note().endsWith(QStringLiteral("is not wholly in view: Shift+A accepts only a field seen whole")));
        break;
    }
    case Action::UndoAccept:
        QCursor::setPos(viewport()->mapToGlobal(offCentre));
        press(Qt::Key_A);
        // Checked halfway, because the count at the end equals the one at the start and would do
        // so too if A had done nothing.
        QCOMPARE(form->session().store().MarkerCount(), before + 1);
        press(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(book().IsOpen(ring));
        break;
    case Action::BlindAccept:
        press(Qt::Key_B);
        QCursor::setPos(viewport()->mapToGlobal(offCentre));
        press(Qt::Key_A);
        break;
    case Action::ClickWhileDHeld:
        // The key has to be down during the click. A keyClick would release it at once, and the
        // rings would be back before the mouse button went down.
        QTest::keyPress(form->view(), Qt::Key_D);
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, offCentre);
        QTest::keyRelease(form->view(), Qt::Key_D);
        break;
    }
    QCOMPARE(form->session().store().MarkerCount(), before + expected);
    if (!noteBegins.isEmpty())
        QVERIFY2(note().startsWith(noteBegins), qPrintable(note()));
    const Marker &last = form->session().store().At(form->session().store().MarkerCount() - 1);
    switch (action) {
    case Action::ClickInsideRing:
    case Action::AcceptKey:
    case Action::BlindAccept:
        // At the ring's centre, not where the click was.
        QCOMPARE(QPoint(last.CentreX(), last.CentreY()), centre);
        QCOMPARE(book().At(ring).state, ProposalState::Accepted);
        break;
    case Action::RejectKey:
        QCOMPARE(book().At(ring).state, ProposalState::Rejected);
        break;
    case Action::ClickWhileDHeld:
        // Hidden rings take no clicks: the marker lies where the click was.
        QCOMPARE(form->view()->toView(QPoint(last.CentreX(), last.CentreY())), offCentre);
        break;
    case Action::UndoAccept:
    case Action::AcceptFieldInView:
    case Action::AcceptFieldPartlyOutOfView:
        break;
    }
}

void ProposalsTest::pWithTooFewMarkersSaysHowManyMore()
{
    form->panel()->Tools->markerButton()->click();
    clickTruth(3);
    press(Qt::Key_P);
    // Three markers placed of the five needed leave two, the number in the note. With no proposals
    // and no progress value, the key has started no run.
    QCOMPARE(note(), QStringLiteral("Proposals learn from at least 5 markers of R on the picture: 2 more to place"));
    QCOMPARE(form->session().ShownProposals(), nullptr);
    QCOMPARE(form->session().ProposalProgress(), std::nullopt);
}

void ProposalsTest::pAgainCancelsARun()
{
    form->panel()->Tools->markerButton()->click();
    clickTruth(kClicks);
    press(Qt::Key_P);
    QVERIFY(form->session().ProposalProgress().has_value());
    press(Qt::Key_P);
    QCOMPARE(note(), QStringLiteral("Proposing cancelled"));
    QCOMPARE(form->session().ProposalProgress(), std::nullopt);
    // Gives a result still on its way 200 ms of event handling to arrive. A cancelled run must not
    // show its proposals late.
    QTest::qWait(200);
    QCOMPARE(form->session().ShownProposals(), nullptr);
}

void ProposalsTest::anotherPictureCancelsTheRun()
{
    form->panel()->Tools->markerButton()->click();
    clickTruth(kClicks);
    press(Qt::Key_P);
    QVERIFY(form->session().ProposalProgress().has_value());
    // The ten markers are not exported, so leaving the picture raises a question. Without this
    // answer the script falls back to Cancel and the picture would stay.
    dialogs->exportAnswers.push_back(UnexportedAnswer::Discard);
    press(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(form->session().layers().width(), 300);
    QCOMPARE(form->session().ProposalProgress(), std::nullopt);
    QTest::qWait(200);
    QCOMPARE(form->session().ShownProposals(), nullptr);
    QVERIFY(dialogs->messages.isEmpty());
}

void ProposalsTest::pHidesTheRingsAndTheViewIsAsBefore()
{
    form->panel()->Tools->markerButton()->click();
    clickTruth(kClicks);
    QCoreApplication::processEvents();
    const QImage before = shown();
    propose();
    // Without this the last comparison would also pass if no ring had ever been drawn.
    QVERIFY(shown() != before);
    press(Qt::Key_P);
    QCOMPARE(note(), QStringLiteral("The proposals are hidden: P learns again from the markers"));
    QCOMPARE(shown(), before);
}

void ProposalsTest::proposalsAreNotExportedSavedOrMasked()
{
    form->panel()->Tools->markerButton()->click();
    clickTruth(kClicks);
    form->panel()->GridCheckBox->click();
    // Each trigger opens one file dialog, which takes the answer queued just before it, so each
    // answer must stay directly ahead of its action.
    const auto save = [&](const char *picture, const char *mask, const char *text) {
        dialogs->AnswerFile(path(picture));
        form->findChild<QAction *>(QStringLiteral("FileSaveBitmapItem"))->trigger();
        dialogs->AnswerFile(path(mask));
        form->findChild<QAction *>(QStringLiteral("FileSaveMaskItem"))->trigger();
        dialogs->AnswerFile(path(text));
        form->findChild<QAction *>(QStringLiteral("FileSaveTextFile"))->trigger();
    };
    save("before.bmp", "before-mask.bmp", "before.txt");
    propose();
    const std::vector<std::uint32_t> open = openInView();
    QVERIFY(open.size() >= 2);
    // A rejected one and the open ones, shown.
    QCursor::setPos(viewport()->mapToGlobal(form->view()->toView(centreOf(open[0]))));
    press(Qt::Key_X);
    save("shown.bmp", "shown-mask.bmp", "shown.txt");
    // A file that cannot be read gives an empty array, and two empty arrays are equal, so
    // before.bmp must first prove to hold something.
    const auto bytes = [&](const char *name) {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QVERIFY(!bytes("before.bmp").isEmpty());
    QCOMPARE(bytes("shown.bmp"), bytes("before.bmp"));
    QCOMPARE(bytes("shown-mask.bmp"), bytes("before-mask.bmp"));
    QCOMPARE(bytes("shown.txt"), bytes("before.txt"));
    QVERIFY(dialogs->messages.isEmpty());
}

void ProposalsTest::tenClicksAndTheReviewKeysCountTheWholePicture()
{
    // A counter who clicks ten cells, proposes, then steps through every
    // open ring with N and decides it with A or X, counts the audit fields
    // by hand and checks them with V: every cell counted, nothing false.
    form->panel()->Tools->markerButton()->click();
    clickTruth(kClicks);
    // Tallies what the user does, for the log line at the end: ten clicks, one press of P, two
    // keys for each ring stepped to and decided, then the audit's clicks and V.
    int actions = kClicks;
    propose();
    ++actions;
    form->view()->zoomToFit();
    // A point is on a cell when it lies within 8 pixels of a true centre. One 3 across and 4 down
    // is 5 away and counts; one 6 across and 6 down is about 8.5 away and does not.
    const auto isCell = [&](QPoint at) {
        return std::any_of(truth.begin(), truth.end(), [&](const MarkerLine &m) {
            return std::hypot(m.x - at.x(), m.y - at.y()) <= kDiameter / 2;
        });
    };
    // Keyed() is the ring N stepped to, which A or X then decides. The tally is read anew in each
    // round, and the guard ends the loop after 1000 rounds should the keys not bring the open
    // rings to none.
    for (int guard = 0; guard < 1000 && book().Tally().open > 0; ++guard) {
        press(Qt::Key_N);
        const auto keyed = form->session().Keyed();
        QVERIFY(keyed.has_value());
        press(isCell(QPoint(keyed->x, keyed->y)) ? Qt::Key_A : Qt::Key_X);
        actions += 2;
    }
    // The audit fields, by hand: a click on every cell not yet marked.
    for (const AuditedField &audited : book().Audit()) {
        const WholeField &f = audited.field;
        for (const MarkerLine &m : truth) {
            if (!f.Holds(m.x, m.y))
                continue;
            // Fetched anew for each cell, as the click below adds to the store. A marker within 8
            // pixels counts as this cell's own, so a cell accepted from its ring is not clicked
            // again.
            const auto &markers = form->session().store().Markers();
            if (std::any_of(markers.begin(), markers.end(), [&](const Marker &k) {
                    return std::hypot(k.CentreX() - m.x, k.CentreY() - m.y) <= kDiameter / 2;
                }))
                continue;
            QTest::mouseClick(viewport(), Qt::LeftButton, {}, form->view()->toView(QPoint(m.x, m.y)));
            ++actions;
        }
        pointAt(QPoint(int(f.left + f.side / 2), int(f.top + f.side / 2)));
        press(Qt::Key_V);
        QVERIFY2(note().startsWith(QStringLiteral("audit field")), qPrintable(note()));
        ++actions;
    }
    // Rings the audit revealed.
    while (book().Tally().open > 0) {
        press(Qt::Key_N);
        const auto keyed = form->session().Keyed();
        press(isCell(QPoint(keyed->x, keyed->y)) ? Qt::Key_A : Qt::Key_X);
        actions += 2;
    }
    const auto &markers = form->session().store().Markers();
    int found = 0;
    for (const MarkerLine &m : truth)
        found += std::any_of(markers.begin(), markers.end(), [&](const Marker &k) {
            return std::hypot(k.CentreX() - m.x, k.CentreY() - m.y) <= kDiameter / 2;
        });
    qInfo("100-cell picture: %d cells of %zu marked, %d markers, %d actions with proposals (%zu by hand); %s", found,
          truth.size(), int(markers.size()), actions, truth.size(),
          qPrintable(QString::fromStdString(TallyNote(book().Tally(), false))));
    // The first comparison finds missed cells, the second surplus markers: 100 cells found with
    // 101 markers would mean one false or double marker.
    QCOMPARE(found, int(truth.size()));
    QCOMPARE(int(markers.size()), int(truth.size()));
}

QTEST_MAIN(ProposalsTest)
#include "proposals_test.moc"
