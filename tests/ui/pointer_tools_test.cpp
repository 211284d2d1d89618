/*
 * Feeds a real window mouse, wheel and key input and checks what follows in the store, the
 * counters, the status read-out, the scroll position, the pointer shape and the focus. Where a
 * slot has a _data partner, it runs once for each of that partner's rows, on a window that init
 * has just built. A typical run opens a picture written to a temporary directory, picks a tool,
 * places markers directly through the tool, plays the steps on the viewport and compares the state
 * as text. The last test sets up a bare view instead.
 */
#include "ui/pointer_tools.h"

#include "export/bmp_writer.h"
#include "ui/counter_edit.h"
#include "ui/cursors.h"
#include "ui/handler_guard.h"
#include "ui/picture_view.h"
#include "ui/speed_button_group.h"
#include "ui/spin_edit.h"
#include "ui/status_panels.h"
#include "ui/tool_panel.h"
#include "ui/unit1.h"
#include "marker_steps.h"
#include "scripted_dialogs.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <memory>

using namespace tallyra;

namespace {

// The photo pixel that the read-out examples name.
constexpr QPoint kProbe{153, 87};
// Stands out from the picture's pattern, which would give 153, 87, 206 at this pixel, so that the
// read-out's colour cannot be mixed up with its coordinates.
constexpr Rgb kProbeColour{12, 200, 7};

// Compares the pictures pixel by pixel through QImage, because QPixmap has no equality of its own
// and two cursors made separately may hold separate pixmaps. The hot spot counts too: the same
// hand with another active point is another cursor.
bool SameCursor(const QCursor &a, const QCursor &b)
{
    return a.shape() == b.shape() && a.hotSpot() == b.hotSpot() && a.pixmap().toImage() == b.pixmap().toImage()
           && a.bitmap().toImage() == b.bitmap().toImage() && a.mask().toImage() == b.mask().toImage();
}

} // namespace

class PointerToolsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pointerScenarios_data();
    void pointerScenarios();
    void panning_data();
    void panning();
    void twoLeftPressesWithoutAReleaseLeaveOneClosedHand();
    void wheel_data();
    void wheel();
    void sizeSpinEdit_data();
    void sizeSpinEdit();
    void counterClicks_data();
    void counterClicks();
    void draggingPastTheRightEdgeWidensTheScrollRange();
    void aFullStoreTakesNoMoreMarkers();
    void transientSizesHaveNoHitAreaAndNoPixels_data();
    void transientSizesHaveNoHitAreaAndNoPixels();

private:
    void openPicture(int width, int height);
    void chooseTool(const QString &tool);
    // Places markers written as "R 100 100; G 200 200" without the pointer.
    void placeMarkers(const QString &markers);
    // Runs pointer steps such as "press L 50 60; move 70 80; release L 70 80"
    // on the viewport, at viewport positions.
    void runSteps(const QString &steps);
    QString storeText() const;
    QString counterTexts() const;
    QString readoutTexts() const;
    QWidget *viewport() const { return form->view()->viewport(); }
    QScrollBar *hbar() const { return form->view()->horizontalScrollBar(); }
    QScrollBar *vbar() const { return form->view()->verticalScrollBar(); }

    // The window is given the dialogs by reference, so they are declared before it: destruction in
    // reverse order takes the window down first.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
};

void PointerToolsTest::init()
{
    // A hover move is a move of the system pointer, which does nothing when
    // the pointer already stands there; each test starts it off the window.
    QCursor::setPos(0, 0);
    dir = std::make_unique<QTemporaryDir>();
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(QStringLiteral("Tallyra"), *dialogs);
    form->show();
    form->activateWindow();
    // A widget reports focus only in the active window, so the focus checks further down depend on
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void PointerToolsTest::cleanup()
{
    form.reset();
    dialogs.reset();
    dir.reset();
    // Cleared before the check, so that one failure does not run on.
    const bool closedHandLeft = QApplication::overrideCursor() != nullptr;
    // Override shapes form a stack for the whole application, which outlives the window, so every
    // level is popped, not just the top one.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    QVERIFY2(!closedHandLeft, "the program-wide pointer shape stayed set");
}

// Builds a picture whose pixels tell their own position: red is x, green is y and blue is x ^ y,
// each cut to 8 bits. Pixel (300, 100) thus holds 44, 100, 72, since 300 - 256 is 44 and 300 ^ 100
// is 328, which is 72 past 256.
void PointerToolsTest::openPicture(int width, int height)
{
    Raster picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y, Rgb{std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y)});
    if (picture.Contains(kProbe.x(), kProbe.y()))
        picture.SetPixel(kProbe.x(), kProbe.y(), kProbeColour);
    const QString path = dir->filePath(QStringLiteral("cells.bmp"));
    WriteBmpFile(RasterRows(picture), QFile::encodeName(path).toStdString());
    dialogs->AnswerFile(path);
    form->findChild<QAction *>(QStringLiteral("FileOpenItem"))->trigger();
    QCOMPARE(form->session().layers().width(), width);
}

// Clicks the real button and confirms the switch by the pan layer, which lies over the picture
// with the hand tool and is gone with the marker tool.
void PointerToolsTest::chooseTool(const QString &tool)
{
    SpeedButtonGroup *tools = form->panel()->Tools;
    QTest::mouseClick(tool == u"hand" ? tools->handButton() : tools->markerButton(), Qt::LeftButton);
    QCOMPARE(form->view()->panLayerShown(), tool == u"hand");
}

// Goes straight to the tool, past the view's hit test, so a marker can stand where a click would
// not place it, such as at 400 150, just past a 400-pixel picture.
void PointerToolsTest::placeMarkers(const QString &markers) { PlaceMarkers(form->tools()->markerTool(), markers); }

void PointerToolsTest::runSteps(const QString &steps)
{
    for (const QString &step : steps.split(u';', Qt::SkipEmptyParts)) {
        const QStringList f = step.split(u' ', Qt::SkipEmptyParts);
        if (f[0] == u"move") {
            QTest::mouseMove(viewport(), QPoint(f[1].toInt(), f[2].toInt()));
            continue;
        }
        const Qt::MouseButton button = ButtonOf(f[1]);
        const QPoint at(f[2].toInt(), f[3].toInt());
        if (f[0] == u"press")
            QTest::mousePress(viewport(), button, {}, at);
        else if (f[0] == u"release")
            QTest::mouseRelease(viewport(), button, {}, at);
        else
            QTest::mouseDClick(viewport(), button, {}, at);
    }
}

QString PointerToolsTest::storeText() const { return Listed(form->session().store()).join(QStringLiteral("; ")); }

// Follows the order of kMarkerClasses, R, G, B, K, so "0 1 0 0" means one G marker.
QString PointerToolsTest::counterTexts() const
{
    QStringList texts;
    for (MarkerClass c : kMarkerClasses)
        texts << form->panel()->counter(c)->text();
    return texts.join(u' ');
}

// The texts sit in panels 1 to 4: three colour channels, then the position. Four empty texts join
// to "|||".
QString PointerToolsTest::readoutTexts() const
{
    QStringList texts;
    for (int panel = 1; panel <= 4; ++panel)
        texts << form->statusPanels()->panelText(panel);
    return texts.join(u'|');
}

void PointerToolsTest::pointerScenarios_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("markers");
    QTest::addColumn<QString>("counters");
    // Whether the tools still count a press as unfinished once the steps are done.
    QTest::addColumn<bool>("buttonDown");
    QTest::addColumn<QString>("readout");

    // The picture is 400 x 300 and fits the view, so viewport and image
    // positions agree. Markers are 20 pixels: R at (100, 100) covers 90 ... 109.
    const QString none = QStringLiteral("|||");
    const QString probe = QStringLiteral("R: 12|G: 200|B: 7|153,87");
    // There is no move step, and the read-out stays empty: pressing and releasing do not write to
    // it.
    QTest::newRow("left click places the current class on release") << "marker"
                                                                    << ""
                                                                    << "G"
                                                                    << "press L 50 60; release L 50 60"
                                                                    << "G 50 60"
                                                                    << "0 1 0 0" << false << none;
    QTest::newRow("black class") << "marker"
                                 << ""
                                 << "K"
                                 << "press L 50 60; release L 50 60"
                                 << "K 50 60"
                                 << "0 0 0 1" << false << none;
    QTest::newRow("last pixel") << "marker"
                                << ""
                                << "R"
                                << "press L 399 299; release L 399 299"
                                << "R 399 299"
                                << "1 0 0 0" << false << none;
    // The marker's x is held at 0 while y keeps its 120. The read-out is not held: it gives the
    // pointer's own -80,120, and white for a place with no photo.
    QTest::newRow("release left of the window lands on the left edge")
        << "marker"
        << ""
        << "R"
        << "press L 50 60; move -80 120; release L -80 120"
        << "R 0 120"
        << "1 0 0 0" << false << "R: 255|G: 255|B: 255|-80,120";
    QTest::newRow("drag off the left edge reads white") << "marker"
                                                        << ""
                                                        << "R"
                                                        << "press L 10 87; move -4 87; release L -4 87"
                                                        << "R 0 87"
                                                        << "1 0 0 0" << false << "R: 255|G: 255|B: 255|-4,87";
    // The centre may stand at the picture's size, 400 300, one past the last pixel 399 299 in each
    // direction.
    QTest::newRow("release below right of the window lands on the corner") << "marker"
                                                                           << ""
                                                                           << "B"
                                                                           << "press L 390 290; release L 900 700"
                                                                           << "B 400 300"
                                                                           << "0 0 1 0" << false << none;
    QTest::newRow("right click on the picture removes the newest") << "marker"
                                                                   << "R 100 100; G 200 200"
                                                                   << "R"
                                                                   << "press R 300 50; release R 300 50"
                                                                   << "R 100 100"
                                                                   << "1 0 0 0" << false << none;
    QTest::newRow("right click with no markers") << "marker"
                                                 << ""
                                                 << "R"
                                                 << "press R 50 60; release R 50 60"
                                                 << ""
                                                 << "0 0 0 0" << false << none;
    // The release acts on what lies under it, so R goes although G is newer. The press was made on
    // the picture and stays counted as down.
    QTest::newRow("right press on the picture released over an older marker") << "marker"
                                                                              << "R 100 100; G 200 200"
                                                                              << "R"
                                                                              << "press R 300 50; release R 100 100"
                                                                              << "G 200 200"
                                                                              << "0 1 0 0" << true << none;
    QTest::newRow("right press released outside keeps the press pending") << "marker"
                                                                          << "R 100 100"
                                                                          << "R"
                                                                          << "press R 300 50; release R 900 50"
                                                                          << "R 100 100"
                                                                          << "1 0 0 0" << true << none;
    // The right release at 900 50 leaves the press open, so the left release at 60 70 places a
    // marker without a press of its own and closes it.
    QTest::newRow("a pending press lets a bare release act") << "marker"
                                                             << "R 100 100"
                                                             << "G"
                                                             << "press R 300 50; release R 900 50; release L 60 70"
                                                             << "R 100 100; G 60 70"
                                                             << "1 1 0 0" << false << none;
    // 103 95 lies in the box of G, 90 to 109 each way. G is the second of four, which tells its
    // removal from that of the newest, and the others keep their order.
    QTest::newRow("right click on an older marker removes exactly it") << "marker"
                                                                       << "R 50 50; G 100 100; B 150 150; R 200 200"
                                                                       << "R"
                                                                       << "press R 103 95; release R 103 95"
                                                                       << "R 50 50; B 150 150; R 200 200"
                                                                       << "2 0 1 0" << false << none;
    // After the first release the new marker lies under the pointer, so the second click falls on
    // it and not on the picture.
    QTest::newRow("double click places one marker") << "marker"
                                                    << ""
                                                    << "R"
                                                    << "press L 50 60; release L 50 60; dclick L 50 60; release L 50 60"
                                                    << "R 50 60"
                                                    << "1 0 0 0" << false << none;
    // The grab is 5 right of and 3 below the centre. The pointer is held at x 0, so the centre
    // goes to 0 - 5 = -5 and 150 - 3 = 147: it is the grabbed point that stays in the picture, not
    // the centre. The current class G plays no part in a drag.
    QTest::newRow("drag far left holds the grabbed point at zero")
        << "marker"
        << "R 100 100"
        << "G"
        << "press L 105 103; move -200 150; release L -200 150"
        << "R -5 147"
        << "1 0 0 0" << false << "R: 255|G: 255|B: 255|-200,150";
    // R covers 90 to 109 each way; G covers 100 to 119 across and 96 to 115 down. 105 104 is in
    // both, and the one placed later is hit.
    QTest::newRow("right click in an overlap reaches the newer marker") << "marker"
                                                                        << "R 100 100; G 110 106"
                                                                        << "R"
                                                                        << "press R 105 104; release R 105 104"
                                                                        << "R 100 100"
                                                                        << "1 0 0 0" << false << none;
    // 100 96 is the top left pixel of G's box, outside its circle, where R shows through. The hit
    // area is the whole box, so G is removed.
    QTest::newRow("right click in a see-through corner reaches the newer marker") << "marker"
                                                                                  << "R 100 100; G 110 106"
                                                                                  << "R"
                                                                                  << "press R 100 96; release R 100 96"
                                                                                  << "R 100 100"
                                                                                  << "1 0 0 0" << false << none;
    QTest::newRow("left click in a see-through corner places nothing") << "marker"
                                                                       << "R 100 100; G 110 106"
                                                                       << "B"
                                                                       << "press L 100 96; release L 100 96"
                                                                       << "R 100 100; G 110 106"
                                                                       << "1 1 0 0" << false << none;
    QTest::newRow("a release with no press places nothing") << "marker"
                                                            << ""
                                                            << "R"
                                                            << "release L 50 60"
                                                            << ""
                                                            << "0 0 0 0" << false << none;
    QTest::newRow("middle click") << "marker"
                                  << "R 100 100"
                                  << "R"
                                  << "press M 50 60; release M 50 60"
                                  << "R 100 100"
                                  << "1 0 0 0" << false << none;
    QTest::newRow("press beyond the picture") << "marker"
                                              << ""
                                              << "R"
                                              << "press L 500 50; release L 500 50"
                                              << ""
                                              << "0 0 0 0" << false << none;
    // The first press grabs the marker at 100 100. The second drops that drag: the marker stays
    // where it is and the release places a new one at 200 200.
    QTest::newRow("a left press after a lost release starts afresh")
        << "marker"
        << "R 100 100"
        << "R"
        << "press L 100 100; press L 200 200; release L 200 200"
        << "R 100 100; R 200 200"
        << "2 0 0 0" << false << none;
    QTest::newRow("hover reads the photo") << "marker"
                                           << ""
                                           << "R"
                                           << "move 153 87"
                                           << ""
                                           << "0 0 0 0" << false << probe;
    // K covers 140 to 159 across and 80 to 99 down, so the pointer is on it; the colour still
    // comes from the photo, not from the black marker.
    QTest::newRow("hover over a marker reads the photo beneath") << "marker"
                                                                 << "K 150 90"
                                                                 << "R"
                                                                 << "move 153 87"
                                                                 << "K 150 90"
                                                                 << "0 0 0 1" << false << probe;
    // A plain move off the picture leaves the last texts standing, whereas a drag off it reads
    // white.
    QTest::newRow("hover beyond the picture keeps the texts") << "marker"
                                                              << ""
                                                              << "R"
                                                              << "move 153 87; move 500 50"
                                                              << ""
                                                              << "0 0 0 0" << false << probe;
    QTest::newRow("hand: hover reads the photo") << "hand"
                                                 << ""
                                                 << "R"
                                                 << "move 153 87"
                                                 << ""
                                                 << "0 0 0 0" << false << probe;
    QTest::newRow("hand: panning does not read out") << "hand"
                                                     << ""
                                                     << "R"
                                                     << "move 153 87; press L 153 87; move 200 100; release L 200 100"
                                                     << ""
                                                     << "0 0 0 0" << false << probe;
    QTest::newRow("hand: left click places nothing") << "hand"
                                                     << ""
                                                     << "R"
                                                     << "press L 50 60; release L 50 60"
                                                     << ""
                                                     << "0 0 0 0" << false << none;
    // The marker covers 390 to 409 across and the pan layer ends with the picture at 399, so at
    // 405 the marker itself is hit even with the hand.
    QTest::newRow("hand: right click on the part of a marker past the picture") << "hand"
                                                                                << "G 400 150"
                                                                                << "R"
                                                                                << "press R 405 150; release R 405 150"
                                                                                << ""
                                                                                << "0 0 0 0" << false << none;
    QTest::newRow("hand: the part of a marker over the picture is the pan layer's")
        << "hand"
        << "G 400 150"
        << "R"
        << "press R 395 150; release R 395 150"
        << "G 400 150"
        << "0 1 0 0" << false << none;
    // Grabbed 5 right of the centre and let go at 300, the centre lands on 295. The colour is the
    // picture's pattern at (300, 100), with 300 and 300 ^ 100 cut to 8 bits.
    QTest::newRow("hand: drag a marker by its part past the picture")
        << "hand"
        << "G 400 150"
        << "R"
        << "press L 405 150; move 300 100; release L 300 100"
        << "G 295 100"
        << "0 1 0 0" << false << "R: 44|G: 100|B: 72|300,100";
}

void PointerToolsTest::pointerScenarios()
{
    QFETCH(QString, tool);
    QFETCH(QString, existing);
    QFETCH(QString, current);
    QFETCH(QString, steps);
    QFETCH(QString, markers);
    QFETCH(QString, counters);
    QFETCH(bool, buttonDown);
    QFETCH(QString, readout);

    openPicture(400, 300);
    chooseTool(QStringLiteral("marker"));
    placeMarkers(existing);
    // The class is picked through the window, by the counter's letter, after the existing markers
    // are placed; the tool comes last, so that hand rows start with the pan layer on.
    QTest::mouseClick(form->panel()->counter(ClassOf(current))->label(), Qt::LeftButton);
    chooseTool(tool);
    // The set-up has not touched the read-out, so an empty result later means that the steps wrote
    // nothing.
    QCOMPARE(readoutTexts(), QStringLiteral("|||"));

    runSteps(steps);
    QCOMPARE(storeText(), markers);
    QCOMPARE(counterTexts(), counters);
    QCOMPARE(form->tools()->buttonDown(), buttonDown);
    QCOMPARE(readoutTexts(), readout);
    QCOMPARE(form->view()->scrollPosition(), QPoint(0, 0));
    // Rows made of moves or a bare release alone are left out here; the word "press" is not part
    // of "release".
    if (steps.contains(QStringLiteral("press")))
        QVERIFY(form->view()->hasFocus());
    // The store text leaves the size out, so it is checked here; 20 is what the boxes in the rows
    // are worked out from.
    for (const Marker &m : form->session().store().Markers())
        QCOMPARE(m.size, 20);
}

void PointerToolsTest::panning_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QList<QPoint>>("moves");
    QTest::addColumn<QPoint>("expected");
    // True when the picture point grabbed at the press is still under the pointer at the end,
    // which a stop at a limit breaks.
    QTest::addColumn<bool>("followsPointer");

    // -1 stands for the far end of a scroll bar.
    const QSize big(1500, 1000);
    // The scroll value goes against the pointer: 30 to the right takes it from 100 to 70.
    QTest::newRow("right by 30") << big << QPoint(100, 50) << QList<QPoint>{{30, 0}} << QPoint(70, 50) << true;
    QTest::newRow("left and up") << big << QPoint(100, 50) << QList<QPoint>{{-40, -20}} << QPoint(140, 70) << true;
    // Offsets count from the press, not from the step before: 100 - 20 = 80 and 50 - 5 = 45. Added
    // up, the x offsets would come to 95.
    QTest::newRow("steps measure from the same anchor")
        << big << QPoint(100, 50) << QList<QPoint>{{30, 0}, {45, 10}, {20, 5}} << QPoint(80, 45) << true;
    QTest::newRow("stops at zero") << big << QPoint(100, 50) << QList<QPoint>{{150, 0}} << QPoint(0, 50) << false;
    QTest::newRow("stops at the far end")
        << big << QPoint(-1, -1) << QList<QPoint>{{-60, -70}} << QPoint(-1, -1) << false;
    // The first move asks for 10 - 40 = -30 and stops at 0; the second still counts from the
    // press, so 10 + 20 = 30. Nothing of the overshoot is kept.
    QTest::newRow("turning back after the limit")
        << big << QPoint(10, 50) << QList<QPoint>{{40, 0}, {-20, 0}} << QPoint(30, 50) << true;
    QTest::newRow("picture fits the view")
        << QSize(400, 300) << QPoint(0, 0) << QList<QPoint>{{30, 20}} << QPoint(0, 0) << false;
}

void PointerToolsTest::panning()
{
    QFETCH(QSize, picture);
    QFETCH(QPoint, start);
    QFETCH(QList<QPoint>, moves);
    QFETCH(QPoint, expected);
    QFETCH(bool, followsPointer);

    openPicture(picture.width(), picture.height());
    chooseTool(QStringLiteral("hand"));
    // The far end depends on the viewport's size, so it can be looked up only once the picture is
    // open. A negative coordinate stands for it.
    const auto endOr = [this](QPoint p) {
        return QPoint(p.x() < 0 ? hbar()->maximum() : p.x(), p.y() < 0 ? vbar()->maximum() : p.y());
    };
    form->view()->setHorizontalScroll(endOr(start).x());
    form->view()->setVerticalScroll(endOr(start).y());
    QCOMPARE(form->view()->scrollPosition(), endOr(start));

    const QPoint press(200, 150);
    const QPoint grabbed = form->view()->toImage(press);
    // The open hand is the viewport's own cursor, seen while hovering; the closed hand is set for
    // the whole application, so it holds when the pointer leaves the viewport.
    QTest::mouseMove(viewport(), press);
    QVERIFY(SameCursor(viewport()->cursor(), MakeOpenHandCursor()));
    QTest::mousePress(viewport(), Qt::LeftButton, {}, press);
    QVERIFY(QApplication::overrideCursor());
    QVERIFY(SameCursor(*QApplication::overrideCursor(), MakeClosedHandCursor()));
    for (const QPoint &move : moves)
        QTest::mouseMove(viewport(), press + move);
    // Compared before the release, so the scrolling must come from the moves.
    QCOMPARE(form->view()->scrollPosition(), endOr(expected));
    QCOMPARE(form->view()->toImage(press + moves.last()) == grabbed, followsPointer);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, press + moves.last());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(!form->tools()->buttonDown());
    QCOMPARE(form->session().store().MarkerCount(), 0);
}

// The tool is left as the window starts with it. Override shapes are stacked, so if each press
// added one, the single release would take off one and leave the other.
void PointerToolsTest::twoLeftPressesWithoutAReleaseLeaveOneClosedHand()
{
    openPicture(400, 300);
    QTest::mousePress(viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mousePress(viewport(), Qt::LeftButton, {}, QPoint(60, 50));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, QPoint(60, 50));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// Angles are in eighths of a degree, 120 to a usual notch, negative when the wheel is turned
// towards the user, which scrolls down; a full notch moves the view by 5.
void PointerToolsTest::wheel_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("under");
    QTest::addColumn<QList<QPoint>>("deltas");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("startY");
    QTest::addColumn<int>("scrolled");

    const auto none = int(Qt::NoModifier);
    const QList<QPoint> notchDown{{0, -120}};
    QTest::newRow("one notch down") << ""
                                    << "view" << notchDown << none << 100 << 5;
    QTest::newRow("one notch up") << ""
                                  << "view" << QList<QPoint>{{0, 120}} << none << 100 << -5;
    QTest::newRow("240 makes two steps") << ""
                                         << "view" << QList<QPoint>{{0, -240}} << none << 100 << 10;
    // Parts of a notch are added up across events: 60 and 60 make one step of 5.
    QTest::newRow("halves gather into one step") << ""
                                                 << "view" << QList<QPoint>{{0, -60}, {0, -60}} << none << 100 << 5;
    QTest::newRow("a half alone does nothing") << ""
                                               << "view" << QList<QPoint>{{0, 60}} << none << 100 << 0;
    // 200 makes one step and leaves 80; 80 and 40 make the second. With the rest dropped, the view
    // would move by 5 only.
    QTest::newRow("the rest keeps its sign") << ""
                                             << "view" << QList<QPoint>{{0, 200}, {0, 40}} << none << 100 << -10;
    QTest::newRow("stops at the top") << ""
                                      << "view" << QList<QPoint>{{0, 120}} << none << 2 << -2;
    QTest::newRow("never horizontal") << ""
                                      << "view" << QList<QPoint>{{-120, 0}} << none << 100 << 0;
    QTest::newRow("not horizontal with shift") << ""
                                               << "view" << notchDown << int(Qt::ShiftModifier) << 100 << 5;
    // Qt hands a notch turned with Alt held over as a sideways one.
    QTest::newRow("not horizontal with alt") << ""
                                             << "view" << QList<QPoint>{{-120, 0}} << int(Qt::AltModifier) << 100 << 5;
    QTest::newRow("alt, not turned sideways") << ""
                                              << "view" << notchDown << int(Qt::AltModifier) << 100 << 5;
    QTest::newRow("pointer over the tool panel") << ""
                                                 << "panel" << notchDown << none << 100 << 5;
    // A counter's number takes the focus when clicked, and from then on the wheel leaves the view
    // alone.
    QTest::newRow("after clicking a counter's number") << "counter number"
                                                       << "view" << notchDown << none << 100 << 0;
    QTest::newRow("counter's number, pointer over it") << "counter number"
                                                       << "counter" << notchDown << none << 100 << 0;
    QTest::newRow("counter's number, then the picture") << "counter number, picture"
                                                        << "view" << notchDown << none << 100 << 5;
    QTest::newRow("counter's number, then a tool button") << "counter number, tool button"
                                                          << "view" << notchDown << none << 100 << 5;
    // A click on the bare view right of the picture does not give the wheel back, unlike one on
    // the picture.
    QTest::newRow("counter's number, then the view beyond the picture") << "counter number, beyond the picture"
                                                                        << "view" << notchDown << none << 100 << 0;
    QTest::newRow("after clicking a counter's letter") << "counter letter"
                                                       << "view" << notchDown << none << 100 << 5;
    QTest::newRow("size spin edit focused") << "size spin edit"
                                            << "view" << notchDown << none << 100 << 0;
}

void PointerToolsTest::wheel()
{
    QFETCH(QString, clicks);
    QFETCH(QString, under);
    QFETCH(QList<QPoint>, deltas);
    QFETCH(int, modifiers);
    QFETCH(int, startY);
    QFETCH(int, scrolled);

    // Taller than the view, narrower than it: the part right of the picture
    // is the bare view.
    openPicture(500, 1500);
    form->view()->setHorizontalScroll(0);
    form->view()->setVerticalScroll(startY);
    CounterEdit *counter = form->panel()->counter(MarkerClass::G);
    for (const QString &click : clicks.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        if (click == u"counter number")
            QTest::mouseClick(counter, Qt::LeftButton);
        else if (click == u"counter letter")
            QTest::mouseClick(counter->label(), Qt::LeftButton);
        else if (click == u"picture")
            QTest::mouseClick(viewport(), Qt::LeftButton, {}, QPoint(100, 100));
        else if (click == u"tool button")
            QTest::mouseClick(form->panel()->Tools->handButton(), Qt::LeftButton);
        else if (click == u"beyond the picture")
            QTest::mouseClick(viewport(), Qt::LeftButton, {}, QPoint(600, 100));
        else
            form->panel()->SizeSpinEdit->setFocus(Qt::MouseFocusReason);
    }
    // None of the clicks may scroll, or the wheel's share below could not be told apart.
    QCOMPARE(form->view()->scrollPosition(), QPoint(0, startY));

    QWidget *target = counter;
    if (under == u"view")
        target = viewport();
    else if (under == u"panel")
        target = form->panel();
    const QPoint at(10, 10);
    for (const QPoint &delta : deltas) {
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::KeyboardModifiers(modifiers),
                          Qt::NoScrollPhase, false);
        // sendEvent delivers before it returns, so the two half notches arrive in order and the
        // result can be compared at once.
        QApplication::sendEvent(target, &event);
    }
    QCOMPARE(form->view()->scrollPosition(), QPoint(0, startY + scrolled));
    QCOMPARE(form->session().store().MarkerCount(), 0);
}

// sizes lists the point sizes seen in the store during the input, in order; viewFocused tells
// whether the focus has moved on to the view afterwards.
void PointerToolsTest::sizeSpinEdit_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("viewFocused");

    QTest::newRow("keystroke giving 35") << 38 << 1 << 1 << "5" << QList<int>{35} << "35" << true;
    // Typing over the whole text gives 5, which the store takes for a moment before the value is
    // raised to the lower limit 8.
    QTest::newRow("keystroke giving 5") << 20 << 0 << 2 << "5" << QList<int>{5, 8} << "8" << true;
    // The cursor stands after "20", so the 0 makes it 200; that passes through too, then falls to
    // the upper limit 100.
    QTest::newRow("keystroke giving 200") << 20 << 2 << 0 << "0" << QList<int>{200, 100} << "100" << true;
    QTest::newRow("keystroke giving 0") << 20 << 0 << 2 << "0" << QList<int>{0, 8} << "8" << true;
    // An empty text sets the size to 8 at once, with no size in between, and the text is left
    // empty.
    QTest::newRow("keystroke emptying the text") << 20 << 0 << 2 << "backspace" << QList<int>{8} << "" << true;
    QTest::newRow("up arrow at 20") << 20 << 0 << 0 << "up key" << QList<int>{21} << "21" << true;
    QTest::newRow("up arrow at 100") << 100 << 0 << 0 << "up key" << QList<int>{} << "100" << false;
    QTest::newRow("up spin button at 20") << 20 << 0 << 0 << "up button" << QList<int>{21} << "21" << true;
    QTest::newRow("up spin button at 100") << 100 << 0 << 0 << "up button" << QList<int>{} << "100" << false;
    QTest::newRow("down spin button at 8") << 8 << 0 << 0 << "down button" << QList<int>{} << "8" << false;
}

void PointerToolsTest::sizeSpinEdit()
{
    QFETCH(int, start);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(QString, input);
    QFETCH(QList<int>, sizes);
    QFETCH(QString, text);
    QFETCH(bool, viewFocused);

    // A marker centred on the right edge of a picture wider than the view
    // widens the scroll range by half its size, so each resize shows there.
    openPicture(1000, 300);
    placeMarkers(QStringLiteral("R 1000 150; B 20 30"));
    SpinEdit *spin = form->panel()->SizeSpinEdit;
    spin->setValue(start);
    QCOMPARE(form->session().store().PointSize(), start);
    QList<int> passed;
    // The connection ends with this object. It is declared after the list, so it goes first and no
    // late signal can write to a list already gone.
    const QObject recording;
    // The signal comes only when the range differs, so a row's sizes must reach differently far
    // past the edge: 20 and 21 reach 10 and 11, but 19 and 20 both reach 10 and would pass unseen.
    connect(hbar(), &QScrollBar::rangeChanged, &recording, [&] { passed << form->session().store().PointSize(); });

    // The focus comes first, so that taking it cannot undo the selection.
    spin->setFocus(Qt::MouseFocusReason);
    spin->setSelection(selectionStart, selectionLength);
    if (input == u"backspace")
        QTest::keyClick(spin, Qt::Key_Backspace);
    else if (input == u"up key")
        QTest::keyClick(spin, Qt::Key_Up);
    else if (input == u"up button")
        QTest::mouseClick(spin->upButton(), Qt::LeftButton);
    else if (input == u"down button")
        QTest::mouseClick(spin->downButton(), Qt::LeftButton);
    else
        QTest::keyClick(spin, input.at(0).toLatin1());

    QCOMPARE(passed, sizes);
    QCOMPARE(spin->text(), text);
    QCOMPARE(form->view()->hasFocus(), viewFocused);
    QCOMPARE(spin->hasFocus(), !viewFocused);
    const int size = sizes.isEmpty() ? start : sizes.last();
    QCOMPARE(form->session().store().PointSize(), size);
    // Resizing works about the centres, which come through a passing size such as 5 or 200
    // unchanged.
    QCOMPARE(storeText(), QStringLiteral("R 1000 150; B 20 30"));
    for (const Marker &m : form->session().store().Markers())
        QCOMPARE(m.size, size);
    // A box starts size / 2 before its centre, rounded down, so at 1000 it ends size - size / 2
    // past the picture: for 35 that is 35 - 17 = 18 pixels.
    QCOMPARE(hbar()->maximum(), 1000 + size - size / 2 - viewport()->width());
}

// bold names the counter of the current class and focused the widget with the focus; the two can
// differ, since a number takes the focus and a letter does not.
void PointerToolsTest::counterClicks_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("bold");
    QTest::addColumn<QString>("focused");

    QTest::newRow("letter of the bold counter") << "R letter"
                                                << "R"
                                                << "view";
    QTest::newRow("number of the bold counter") << "R number"
                                                << "R"
                                                << "R";
    QTest::newRow("letter of another counter") << "B letter"
                                               << "B"
                                               << "view";
    QTest::newRow("number of another counter") << "K number"
                                               << "K"
                                               << "K";
    QTest::newRow("another, then the bold one again") << "G letter, G letter"
                                                      << "G"
                                                      << "view";
    // The number of B takes the focus; the letter of R then changes the class but leaves the focus
    // in B.
    QTest::newRow("another and back") << "B number, R letter"
                                      << "R"
                                      << "B";
}

void PointerToolsTest::counterClicks()
{
    QFETCH(QString, clicks);
    QFETCH(QString, bold);
    QFETCH(QString, focused);

    openPicture(400, 300);
    placeMarkers(QStringLiteral("G 10 10; K 20 20"));
    for (const QString &click : clicks.split(QStringLiteral(", "))) {
        CounterEdit *counter = form->panel()->counter(ClassOf(click));
        QTest::mouseClick(click.endsWith(QStringLiteral("letter")) ? static_cast<QWidget *>(counter->label()) : counter,
                          Qt::LeftButton);
    }
    QCOMPARE(form->tools()->markerTool().currentClass(), ClassOf(bold));
    // Number and letter go bold together, for the current class and for no other.
    for (MarkerClass c : kMarkerClasses) {
        CounterEdit *counter = form->panel()->counter(c);
        QCOMPARE(counter->font().bold(), c == ClassOf(bold));
        QCOMPARE(counter->label()->font().bold(), c == ClassOf(bold));
    }
    QWidget *focus =
        focused == u"view" ? static_cast<QWidget *>(form->view()) : form->panel()->counter(ClassOf(focused));
    QVERIFY(focus->hasFocus());
    QCOMPARE(storeText(), QStringLiteral("G 10 10; K 20 20"));
    QCOMPARE(counterTexts(), QStringLiteral("0 1 0 1"));
}

void PointerToolsTest::draggingPastTheRightEdgeWidensTheScrollRange()
{
    openPicture(1000, 300);
    chooseTool(QStringLiteral("marker"));
    placeMarkers(QStringLiteral("R 990 150"));
    // The marker at 990 covers 980 to 999, up to the picture's last column, so it adds nothing to
    // the range yet.
    const int pictureEnd = 1000 - viewport()->width();
    QCOMPARE(hbar()->maximum(), pictureEnd);
    // Scrolled to the far end, the picture's right edge meets the viewport's, and the grab point
    // is in view.
    form->view()->setHorizontalScroll(pictureEnd);

    // Grabbed 15 pixels into the box, the marker can reach 5 pixels past the edge.
    const QPoint grab = QPoint(995, 150) - form->view()->scrollPosition();
    // %2 stands for y in all the steps, so the drag is level. The pointer ends 100 pixels past the
    // viewport and is held at 1000; grabbed 5 right of the centre, the marker stops at 995 and
    // covers up to 1004.
    runSteps(QStringLiteral("press L %1 %2; move %3 %2; release L %3 %2")
                 .arg(grab.x())
                 .arg(grab.y())
                 .arg(viewport()->width() + 100));
    QCOMPARE(storeText(), QStringLiteral("R 995 150"));
    QCOMPARE(hbar()->maximum(), pictureEnd + 5);

    // Back inside, the range shrinks to the picture again.
    const QPoint back = QPoint(990, 150) - form->view()->scrollPosition();
    // The grab point is worked out anew from the current scroll position, as the first drag may
    // have changed it.
    runSteps(QStringLiteral("press L %1 %2; move %3 %2; release L %3 %2").arg(back.x()).arg(back.y()).arg(100));
    QCOMPARE(hbar()->maximum(), pictureEnd);
    QCOMPARE(form->session().store().MarkerCount(), 1);
}

void PointerToolsTest::aFullStoreTakesNoMoreMarkers()
{
    openPicture(400, 300);
    chooseTool(QStringLiteral("marker"));
    const QString text = dir->filePath(QStringLiteral("full.txt"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Classes go round R, G, B, K. The capacity is one short of a multiple of 4, so K gets one
    // marker fewer: 3 * 16384 + 16383 = 65535. The remainders keep x within 0 to 399 and y within
    // 0 to 299, inside the picture.
    for (std::size_t i = 0; i < MarkerStore::kCapacity; ++i)
        file.write(QStringLiteral("%1 %2 %3\r\n").arg(QLatin1Char("RGBK"[i % 4])).arg(i % 400).arg(i % 300).toLatin1());
    // Closing writes out what is still buffered; the window reads the file by its name next.
    file.close();
    dialogs->AnswerFile(text);
    form->findChild<QAction *>(QStringLiteral("FileOpenTextFile"))->trigger();
    QCOMPARE(form->session().store().MarkerCount(), MarkerStore::kCapacity);
    const QString counters = counterTexts();
    QCOMPARE(counters, QStringLiteral("16384 16384 16384 16383"));

    runSteps(QStringLiteral("press L 390 290; release L 390 290"));
    QCOMPARE(form->session().store().MarkerCount(), MarkerStore::kCapacity);
    QCOMPARE(counterTexts(), counters);
    QVERIFY(dialogs->messages.isEmpty());
    QVERIFY(!form->tools()->buttonDown());
}

// Sizes that are not positive: one gives an empty box, the other one turned inside out.
void PointerToolsTest::transientSizesHaveNoHitAreaAndNoPixels_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -3;
}

void PointerToolsTest::transientSizesHaveNoHitAreaAndNoPixels()
{
    QFETCH(int, size);

    // A view of its own, so that the store can be given sizes that the point
    // size control passes only for a moment.
    LayerStack layers(50);
    MarkerStore store;
    store.SetBounds(layers.width(), layers.height());
    MarkerFigureCache figures;
    // QFAIL returns from this lambda only, but the failure is recorded, so an error reported
    // through the guard still fails the row.
    HandlerGuard guard([](const std::string &message) { QFAIL(message.c_str()); });
    // The view is handed the layers, store, figures and guard, so it is declared after them and is
    // destroyed before them.
    PictureView view(layers, store, figures, guard);
    // With the pan layer on, a point of the picture would hit that layer and not the marker.
    view.setPanLayerShown(false);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    store.AddMarker(MarkerClass::R, 50, 40);
    store.AddMarker(MarkerClass::B, 120, 80);
    const std::vector<Marker> before = store.Markers();
    // Grabs anew for each pixel, so it shows the store as it is then.
    const auto pixel = [&view](QPoint p) { return QColor(view.viewport()->grab().toImage().pixel(p)); };
    QCOMPARE(view.targetAt(QPoint(50, 40)), (PointerTarget{PointerTarget::Kind::Marker, 0}));
    QCOMPARE(pixel(QPoint(50, 40)), QColor(255, 0, 0));

    store.ResizeAll(size);
    // The third point lies off the first centre by the size itself, on the side a negative size
    // points to: for -3 it is (47, 37), for 0 the first centre again.
    for (const QPoint p : {QPoint(50, 40), QPoint(120, 80), QPoint(50 + size, 40 + size)}) {
        QCOMPARE(view.targetAt(p).kind, PointerTarget::Kind::StaticLayer);
        const Rgb photo = layers.PhotoPixel(p.x(), p.y());
        QCOMPARE(pixel(p), QColor(photo.r, photo.g, photo.b));
    }

    // Back at the start size, the markers must equal the copy taken before: the passing size has
    // not shifted or dropped one.
    store.ResizeAll(MarkerStore::kStartPointSize);
    QVERIFY(store.Markers() == before);
    QCOMPARE(view.targetAt(QPoint(120, 80)), (PointerTarget{PointerTarget::Kind::Marker, 1}));
    QCOMPARE(pixel(QPoint(120, 80)), QColor(0, 0, 255));
}

QTEST_MAIN(PointerToolsTest)
#include "pointer_tools_test.moc"
