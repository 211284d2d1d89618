/*
 * Drives a real main window over a picture whose store is given a stack of planes, and checks
 * where markers are placed, drawn, counted and edited. For each test and data row, init builds the
 * window, opens a picture, sets the planes and picks the marker tool. Tests then write pointer and
 * key steps as text for runSteps, which turns them into Qt events, and read the outcome back as
 * store text, labels or painted pixels. Planes count from 1 in the texts and from 0 in the
 * session.
 */
#include "base/raster.h"
#include "render/row_source.h"
#include "export/bmp_writer.h"
#include "ui/counter_edit.h"
#include "ui/picture_view.h"
#include "ui/pointer_tools.h"
#include "ui/speed_button_group.h"
#include "ui/tool_panel.h"
#include "ui/unit1.h"
#include "active_window.h"
#include "marker_steps.h"
#include "scripted_dialogs.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace tallyra;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr std::int32_t kZPlanes = 3;
constexpr std::int32_t kTPlanes = 2;

} // namespace

// A marker belongs to the plane of a stack shown when it was placed: drawn
// only there, unless Z draws every plane's, and clicked, dragged, deleted
// and relabelled only there; undo puts it back on its plane.
class PlanesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void editsStayOnThePlaneShown_data();
    void editsStayOnThePlaneShown();
    void markersAreDrawnOnTheirPlaneAndFaintWithZ();
    void countersCountEveryPlaneAndTheReadoutThePlanes();
    void aPictureOpensOnItsFirstPlane();

private:
    // Runs steps such as "plane 2 1; click L 100 100; drag 100 100 150 120;
    // key C; key Ctrl+Z": planes from 1, picture pixels at 100 %.
    void runSteps(const QString &steps);
    QPoint onScreen(int x, int y) const { return form->view()->toView(QPoint(x, y)); }
    QString storeText() const;
    // Paints the viewport afresh on each call, so it sees edits made just before. A viewport
    // position serves as an index into the grabbed image, which holds at a device pixel ratio of
    // 1.
    QRgb shownAt(int x, int y) const { return form->view()->viewport()->grab().toImage().pixel(onScreen(x, y)); }
    void openPicture(const QString &name);

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
};

void PlanesTest::init()
{
    QCursor::setPos(0, 0);
    dir = std::make_unique<QTemporaryDir>();
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(QStringLiteral("Tallyra"), *dialogs);
    QVERIFY(ShowActive(form.get()));
    openPicture(QStringLiteral("stack.bmp"));
    // The stack's planes, as opening a stack makes them the store's.
    form->session().store().SetPlanes(kZPlanes, kTPlanes);
    form->panel()->Tools->markerButton()->click();
}

void PlanesTest::cleanup()
{
    // The window goes before the dialogs it was given, and the directory with the picture files
    // goes last.
    form.reset();
    dialogs.reset();
    dir.reset();
}

// The answer is set before the action is triggered, because trigger runs the opening at once. A
// failed comparison returns from this helper only: the failure is recorded, but the caller goes
// on.
void PlanesTest::openPicture(const QString &name)
{
    // Light and even, so that every marker's pixels show against it.
    const Raster picture(kWidth, kHeight, Rgb{220, 220, 200});
    const QString path = dir->filePath(name);
    WriteBmpFile(RasterRows(picture), QFile::encodeName(path).toStdString());
    dialogs->AnswerFile(path);
    form->findChild<QAction *>(QStringLiteral("FileOpenItem"))->trigger();
    QCOMPARE(form->session().layers().width(), kWidth);
}

void PlanesTest::runSteps(const QString &steps)
{
    QWidget *viewport = form->view()->viewport();
    for (const QString &step : steps.split(u';', Qt::SkipEmptyParts)) {
        const QStringList f = step.split(u' ', Qt::SkipEmptyParts);
        if (f[0] == u"plane") {
            form->session().ShowPlane({f[1].toInt() - 1, f[2].toInt() - 1});
        } else if (f[0] == u"click") {
            const QPoint at = onScreen(f[2].toInt(), f[3].toInt());
            QTest::mousePress(viewport, ButtonOf(f[1]), {}, at);
            QTest::mouseRelease(viewport, ButtonOf(f[1]), {}, at);
        } else if (f[0] == u"drag") {
            QTest::mousePress(viewport, Qt::LeftButton, {}, onScreen(f[1].toInt(), f[2].toInt()));
            QTest::mouseMove(viewport, onScreen(f[3].toInt(), f[4].toInt()));
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, onScreen(f[3].toInt(), f[4].toInt()));
        } else if (f[0] == u"hover") {
            QTest::mouseMove(viewport, onScreen(f[1].toInt(), f[2].toInt()));
        } else if (f[0] == u"class") {
            form->tools()->markerTool().setCurrentClass(ClassOf(f[1]));
        } else {
            // Any other first word ends up here, with the key in the second: Ctrl+Z splits into
            // the key Z and the Ctrl modifier. Keys go to the view, pointer events to its
            // viewport.
            QTest::keyClick(form->view(), QKeySequence(f[1])[0].key(), QKeySequence(f[1])[0].keyboardModifiers());
        }
    }
}

// Lists the markers in store order, so a row also fixes which one comes first; plane {1, 0} reads
// z2 t1.
QString PlanesTest::storeText() const
{
    QStringList markers;
    for (const Marker &m : form->session().store().Markers())
        markers << QStringLiteral("%1 %2 %3 z%4 t%5")
                       .arg(QLatin1Char(ClassLetter(m.markerClass)))
                       .arg(m.CentreX())
                       .arg(m.CentreY())
                       .arg(m.plane.z + 1)
                       .arg(m.plane.t + 1);
    return markers.join(QStringLiteral("; "));
}

void PlanesTest::editsStayOnThePlaneShown_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("markers");
    QTest::newRow("placed on the plane shown") << "plane 2 1; click L 100 100; plane 3 2; click L 120 100"
                                               << "R 100 100 z2 t1; R 120 100 z3 t2";
    // Another plane's marker is out of reach: the click places one.
    QTest::newRow("a click over another plane's marker places one")
        << "plane 1 1; click L 100 100; plane 2 1; click L 100 100"
        << "R 100 100 z1 t1; R 100 100 z2 t1";
    // Both markers lie at the same spot and the z1 one is newer, yet the z2 one moves, and it
    // keeps its first place in the list. It is grabbed at its centre, so it lands on 150 120
    // exactly.
    QTest::newRow("a drag moves the plane's own marker")
        << "plane 2 1; click L 100 100; plane 1 1; click L 100 100; plane 2 1; drag 100 100 150 120"
        << "R 150 120 z2 t1; R 100 100 z1 t1";
    QTest::newRow("a right click on a marker deletes the plane's")
        << "plane 2 1; click L 100 100; plane 1 1; click L 100 100; plane 2 1; click R 100 100"
        << "R 100 100 z1 t1";
    // The newest marker of the whole store is 70 70 on z1; the click on z2 takes 60 60 instead,
    // the newest there.
    QTest::newRow("a right click beside removes the plane's newest")
        << "plane 2 1; click L 50 50; click L 60 60; plane 1 1; click L 70 70; plane 2 1; click R 200 200"
        << "R 50 50 z2 t1; R 70 70 z1 t1";
    // The first C is pressed over z2's marker while z1 is shown and changes nothing. The marker
    // then placed at 10 10 is a G until the second C makes it the current class, B.
    QTest::newRow("relabelling takes the plane's marker only")
        << "plane 2 1; click L 100 100; plane 1 1; class G; hover 100 100; key C; click L 10 10; hover 10 10; "
           "class B; key C"
        << "R 100 100 z2 t1; B 10 10 z1 t1";
    // The undo comes while z1 t1 is shown, so a marker restored to the shown plane would read z1
    // t1.
    QTest::newRow("undo puts a marker back on its plane")
        << "plane 3 2; click L 100 100; click R 100 100; plane 1 1; key Ctrl+Z"
        << "R 100 100 z3 t2";
    QTest::newRow("a plane past the stack's is its last") << "plane 9 9; click L 100 100"
                                                          << "R 100 100 z3 t2";
}

void PlanesTest::editsStayOnThePlaneShown()
{
    QFETCH(QString, steps);
    QFETCH(QString, markers);
    runSteps(steps);
    QCOMPARE(storeText(), markers);
}

void PlanesTest::markersAreDrawnOnTheirPlaneAndFaintWithZ()
{
    const QRgb picture = shownAt(100, 100);
    runSteps(QStringLiteral("plane 2 1; click L 100 100"));
    const QRgb red = qRgb(255, 0, 0);
    QCOMPARE(shownAt(100, 100), red);
    runSteps(QStringLiteral("plane 1 1"));
    QCOMPARE(shownAt(100, 100), picture);
    // Faint: every other pixel of the circle in the class colour.
    runSteps(QStringLiteral("key Z"));
    QVERIFY(form->session().EveryPlaneShown());
    // Which of the two neighbours is coloured is left open: whatever (100, 100) shows, (101, 100)
    // must be the other way round.
    const bool first = shownAt(100, 100) == red;
    QCOMPARE(shownAt(101, 100) == red, !first);
    QCOMPARE(shownAt(101, 100) == picture, first);
    // The faint marker takes no click: it places one on the plane shown.
    runSteps(QStringLiteral("click L 100 100"));
    QCOMPARE(form->session().store().MarkerCount(), 2);
    // A marker of the shown plane is drawn solid, so this pixel is red whichever half of the faint
    // pattern it was in.
    QCOMPARE(shownAt(101, 100), red);
    runSteps(QStringLiteral("key Z"));
    QVERIFY(!form->session().EveryPlaneShown());
}

void PlanesTest::countersCountEveryPlaneAndTheReadoutThePlanes()
{
    runSteps(QStringLiteral("plane 1 1; click L 10 10; plane 2 1; click L 20 20; click L 30 30"));
    // One marker on z1 and two on z2 make 3, while z2 is shown.
    QCOMPARE(form->panel()->counter(MarkerClass::R)->text(), QStringLiteral("3"));
    runSteps(QStringLiteral("plane 1 1"));
    const auto *readout = form->view()->findChild<QLabel *>(QStringLiteral("ZoomReadout"));
    QVERIFY(readout);
    QCOMPARE(readout->text(), QStringLiteral("1 of 3 markers on this plane"));
    QCOMPARE(form->session().PlaneCountNote(), std::string("1 of 3 markers on this plane"));
}

void PlanesTest::aPictureOpensOnItsFirstPlane()
{
    // Moves off the first plane beforehand, so that a plane carried over to the next picture would
    // be noticed.
    runSteps(QStringLiteral("plane 2 2"));
    openPicture(QStringLiteral("flat.bmp"));
    QCOMPARE(form->session().PlaneShown(), MarkerPlane{});
    runSteps(QStringLiteral("click L 100 100"));
    QCOMPARE(storeText(), QStringLiteral("R 100 100 z1 t1"));
}

QTEST_MAIN(PlanesTest)
#include "planes_test.moc"
