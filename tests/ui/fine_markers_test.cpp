/*
 * Tests the fine marker display and the hiding of marks with mouse and key events sent to a real
 * form. Each test opens a 400 by 300 picture with the marker tool active; most then place markers,
 * zoom, press keys and compare the marker store, the viewport's pixels or saved files. Mouse
 * scripts are written in picture pixels, and onScreen turns them into viewport points for the
 * current zoom, so the zoom has to be set before any point is computed. Markers are written in one
 * short text form, such as "R 100 100", both for those placed beforehand and for those expected.
 */
#include "base/raster.h"
#include "base/view_scale.h"
#include "render/row_source.h"
#include "export/bmp_writer.h"
#include "ui/picture_view.h"
#include "ui/pointer_tools.h"
#include "ui/speed_button_group.h"
#include "ui/spin_edit.h"
#include "ui/tool_panel.h"
#include "ui/unit1.h"
#include "active_window.h"
#include "marker_steps.h"
#include "scripted_dialogs.h"

#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace tallyra;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
// Where the view is centred when zoomed in, so that every step of a row is
// in sight.
constexpr QPoint kMiddle{100, 100};

// QImage::pixel returns an opaque colour and qRgb makes one too, so the two can be compared
// directly.
QRgb Rgb32(Rgb c) { return qRgb(c.r, c.g, c.b); }

} // namespace

// T draws every marker as a small dot, so that cells that touch can each be
// clicked; D held hides every mark over the picture. Both are the view's
// alone: the store, saved pictures and masks stay as they were.
class FineMarkersTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clicks_data();
    void clicks();
    void dotsArePaintedAtEveryZoom_data();
    void dotsArePaintedAtEveryZoom();
    void everyTouchingCentreCanBeMarked_data();
    void everyTouchingCentreCanBeMarked();
    void dHeldHidesEveryMark_data();
    void dHeldHidesEveryMark();
    void hiddenMarkersTakeNoClicks();
    void savedPictureAndMaskDoNotChange();

private:
    void openPicture();
    void openMask();
    void zoomTo(int level);
    void placeMarkers(const QString &markers);
    // The viewport point in the middle of the picture pixel `picture` as it
    // is drawn, moved by `offset` screen pixels.
    QPoint onScreen(QPoint picture, QPoint offset = {}) const;
    // Runs steps such as "press L 100 100; move 100 100 +3 0; release L 110
    // 100": picture pixels, each optionally moved by screen pixels.
    void runSteps(const QString &steps);
    void pressKeys(const QString &keys);
    QString storeText() const;
    // Grabs the viewport alone, so changes in the tool panel or the window can't affect the image
    // comparisons.
    QImage shown() const { return form->view()->viewport()->grab().toImage(); }
    QWidget *viewport() const { return form->view()->viewport(); }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
};

void FineMarkersTest::init()
{
    // The cursor belongs to the whole session and not to the form. One test moves it onto a
    // marker, so each test starts by putting it back in the corner.
    QCursor::setPos(0, 0);
    dir = std::make_unique<QTemporaryDir>();
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(QStringLiteral("Tallyra"), *dialogs);
    QVERIFY(ShowActive(form.get()));
    openPicture();
    form->panel()->Tools->markerButton()->click();
}

void FineMarkersTest::cleanup()
{
    form.reset();
    dialogs.reset();
    dir.reset();
}

void FineMarkersTest::openPicture()
{
    // Dark and even, so that a marker's pixels show against it.
    Raster picture(kWidth, kHeight);
    // Red runs from 40 to 46 and green from 30 to 34 in repeating steps, so neighbouring pixels
    // differ a little and a photo drawn out of place shows up in a comparison.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.SetPixel(x, y, Rgb{std::uint8_t(40 + x % 7), std::uint8_t(30 + y % 5), 60});
    const QString path = dir->filePath(QStringLiteral("cells.bmp"));
    WriteBmpFile(RasterRows(picture), QFile::encodeName(path).toStdString());
    // The answer is queued first because trigger() runs the whole command, dialog included, before
    // it returns.
    dialogs->AnswerFile(path);
    form->findChild<QAction *>(QStringLiteral("FileOpenItem"))->trigger();
    // A failed check here returns from this helper only, but Qt Test still marks the test as
    // failed.
    QCOMPARE(form->session().layers().width(), kWidth);
}

void FineMarkersTest::openMask()
{
    // A white mask with one blue patch: the patch gives the mask something to show over the
    // picture.
    Raster mask(kWidth, kHeight, kWhite);
    mask.FillRect(150, 150, 160, 160, Rgb{0, 0, 200});
    const QString path = dir->filePath(QStringLiteral("mask.bmp"));
    WriteBmpFile(RasterRows(mask), QFile::encodeName(path).toStdString());
    dialogs->AnswerFile(path);
    form->findChild<QAction *>(QStringLiteral("FileOpenMaskItem"))->trigger();
    QVERIFY(form->session().layers().StaticLayer());
}

void FineMarkersTest::zoomTo(int level)
{
    // Level 0 and below stay at the picture's origin; only enlarged views are moved to the working
    // area.
    form->view()->setScale(ViewScale::Level(level), QPoint(0, 0));
    if (level > 0)
        form->view()->centreOn(kMiddle);
}

// Hands the text to the marker tool itself, so the markers a test starts with don't depend on the
// click rules being tested.
void FineMarkersTest::placeMarkers(const QString &markers) { PlaceMarkers(form->tools()->markerTool(), markers); }

QPoint FineMarkersTest::onScreen(QPoint picture, QPoint offset) const
{
    // The tests zoom to whole-number scales, where a pixel is a square block.
    const QPoint corner = form->view()->toView(picture);
    // The distance between two neighbouring pixels gives the size of a block on screen. At 400 %
    // it is 4, so the middle is 2 from the corner; at 100 % it is 1 and the middle is the corner
    // itself.
    const int block = form->view()->toView(picture + QPoint(1, 1)).x() - corner.x();
    return corner + QPoint(block / 2, block / 2) + offset;
}

void FineMarkersTest::runSteps(const QString &steps)
{
    for (const QString &step : steps.split(u';', Qt::SkipEmptyParts)) {
        // The fields are the action, the button, x and y, then an optional offset in screen
        // pixels.
        QStringList f = step.split(u' ', Qt::SkipEmptyParts);
        // A move names no button, so an empty field is put in its place and the coordinates stay
        // at positions 2 and 3 for every action.
        if (f[0] == u"move")
            f.insert(1, QString());
        // An offset such as 3 0 makes six fields; with four there is none.
        const QPoint offset = f.size() > 4 ? QPoint(f[4].toInt(), f[5].toInt()) : QPoint();
        const QPoint at = onScreen(QPoint(f[2].toInt(), f[3].toInt()), offset);
        if (f[0] == u"move") {
            QTest::mouseMove(viewport(), at);
            continue;
        }
        // What is neither a press nor a release is taken as a double click. That step stands for
        // the second press of the pair, so the scripts write its release themselves.
        const Qt::MouseButton button = ButtonOf(f[1]);
        if (f[0] == u"press")
            QTest::mousePress(viewport(), button, {}, at);
        else if (f[0] == u"release")
            QTest::mouseRelease(viewport(), button, {}, at);
        else
            QTest::mouseDClick(viewport(), button, {}, at);
    }
}

void FineMarkersTest::pressKeys(const QString &keys)
{
    // Keys are separated by spaces, so "T T" presses T twice and an empty string presses nothing.
    for (const QString &key : keys.split(u' ', Qt::SkipEmptyParts))
        QTest::keyClick(form->view(), QKeySequence(key)[0].key());
}

// Joined with the same separator that placeMarkers reads. The markers stand in the store's order,
// so the expected texts check that order as well.
QString FineMarkersTest::storeText() const { return Listed(form->session().store()).join(QStringLiteral("; ")); }

void FineMarkersTest::clicks_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("markers");

    // Levels are 2^(level/3): 0 is 100 %, 3 is 200 %, 6 is 400 %. Markers
    // are 20 pixels, so at 100 % a figure covers 10 pixels each side; a dot
    // covers 2 screen pixels each side of the middle of its pixel.
    const QString t = QStringLiteral("T");
    const QString marker = QStringLiteral("marker");
    const QString green = QStringLiteral("G 100 100");
    // Both %1 marks are filled by the one argument, which gives a press and a release at the same
    // place.
    const auto click = [](const char *at) { return QStringLiteral("press L %1; release L %1").arg(QLatin1String(at)); };
    // Three pixels away is outside a dot that reaches 2, though well inside the 10 that a figure
    // would cover.
    QTest::newRow("a click beside a marker adds one")
        << t << marker << 0 << green << click("103 100") << "G 100 100; R 103 100";
    // Two picture pixels are four screen pixels here, again outside the dot.
    QTest::newRow("a click beside a marker at 200 %")
        << t << marker << 3 << green << click("102 100") << "G 100 100; R 102 100";
    QTest::newRow("a centre one pixel from a marker at 400 %")
        << t << marker << 6 << green << click("101 100") << "G 100 100; R 101 100";
    // Even a click right in a dot adds a marker; it takes a movement to grab the old one.
    QTest::newRow("a plain click on a marker adds there")
        << t << marker << 0 << green << click("100 100") << "G 100 100; R 100 100";
    QTest::newRow("a plain click on a marker at 400 %")
        << t << marker << 6 << green << click("100 100") << "G 100 100; R 100 100";
    // Three screen pixels are too few to grab. The new marker goes where the button is released: 2
    // + 3 = 5 screen pixels into blocks of 4 is the next picture pixel, 101.
    QTest::newRow("a shake under the grab distance is a click")
        << t << marker << 6 << green << "press L 100 100; move 100 100 3 0; release L 100 100 3 0"
        << "G 100 100; R 101 100";
    // Four screen pixels are enough to grab, so the marker follows the pointer and no new one is
    // added.
    QTest::newRow("a press and a move grab and drag") << t << marker << 6 << green
                                                      << "press L 100 100; move 100 100 4 0; move 110 105; "
                                                         "release L 110 105"
                                                      << "G 110 105";
    QTest::newRow("a drag at 100 %") << t << marker << 0 << green << "press L 100 100; move 110 105; release L 110 105"
                                     << "G 110 105";
    // Once grabbed, it stays a drag even if the pointer returns to where it started, so the
    // release isn't taken for a click.
    QTest::newRow("dragged away and back places nothing")
        << t << marker << 6 << green << "press L 100 100; move 100 100 6 0; move 100 100; release L 100 100"
        << "G 100 100";
    // The second press falls on the dot just placed. As a plain click it would add another marker,
    // so a double click has to be treated differently.
    QTest::newRow("a double click places one") << t << marker << 0 << ""
                                               << "press L 100 100; release L 100 100; dclick L 100 100; "
                                                  "release L 100 100"
                                               << "R 100 100";
    QTest::newRow("a double click at 400 % places one") << t << marker << 6 << ""
                                                        << "press L 100 100; release L 100 100; dclick L 100 100; "
                                                           "release L 100 100"
                                                        << "R 100 100";
    // Three pixels to the side a separate click would add a marker, as in the first row; as part
    // of a double click it doesn't.
    QTest::newRow("a double click's second press beside the new dot")
        << t << marker << 0 << ""
        << "press L 100 100; release L 100 100; dclick L 100 100 3 0; release L 100 100 3 0"
        << "R 100 100";
    // The second press places nothing, but it still holds the new marker, which then follows the
    // move.
    QTest::newRow("a double click's second press may still drag")
        << t << marker << 0 << ""
        << "press L 100 100; release L 100 100; dclick L 100 100; move 110 100; release L 110 100"
        << "R 110 100";
    // The first press was a drag and placed nothing, so the double click's press counts as a click
    // of its own.
    QTest::newRow("a double click after a drag places")
        << t << marker << 6 << green
        << "press L 100 100; move 110 100; release L 110 100; dclick L 120 100; release L 120 100"
        << "G 110 100; R 120 100";
    // The marker under the pointer goes, although it is the oldest of the three.
    QTest::newRow("a right click in a dot removes that marker") << t << marker << 6 << "R 100 100; G 103 100; B 200 200"
                                                                << "press R 100 100; release R 100 100"
                                                                << "G 103 100; B 200 200";
    // The two middles are 4 screen pixels apart, and the click is 2 from each, so it lies in both
    // dots.
    QTest::newRow("a right click where two dots overlap removes the newer")
        << t << marker << 6 << "R 100 100; G 101 100"
        << "press R 100 100 2 0; release R 100 100 2 0"
        << "R 100 100";
    // The click is 3 pixels from one dot and 7 from the other, so it hits neither and the marker
    // added last goes.
    QTest::newRow("a right click beside every dot removes the newest") << t << marker << 0 << "R 100 100; G 110 100"
                                                                       << "press R 103 100; release R 103 100"
                                                                       << "R 100 100";
    // The last column is 399. A dot there reaches 2 pixels further, so 401 is still inside the dot
    // but no longer on the picture.
    QTest::newRow("hand: a plain click on a dot past the picture places nothing")
        << t << "hand" << 0 << "G 399 150" << click("401 150") << "G 399 150";
    // The press is 2 pixels right of the marker's centre and that distance is kept during the
    // drag: 300 - 2 = 298.
    QTest::newRow("hand: a dot past the picture drags once moved") << t << "hand" << 0 << "G 399 150"
                                                                   << "press L 401 150; move 300 100; release L 300 100"
                                                                   << "G 298 100";
    // T again: the figures are hit by their boxes and grabbed at once.
    QTest::newRow("T again: a click beside a marker grabs it")
        << "T T" << marker << 0 << green << click("103 100") << green;
    // Figures have no grab distance: the same 3 screen pixels that only shook the pointer over a
    // dot move the figure by one picture pixel.
    QTest::newRow("T again: a press and a small move drag") << "T T" << marker << 6 << green
                                                            << "press L 100 100; move 100 100 3 0; "
                                                               "release L 100 100 3 0"
                                                            << "G 101 100";
    // At 95 the click is inside the first figure, which spans about 90 to 110, and outside the
    // second, which starts near 100.
    QTest::newRow("T again: a right click removes the marker under it")
        << "T T" << marker << 0 << "R 100 100; G 110 100"
        << "press R 95 100; release R 95 100"
        << "G 110 100";
    QTest::newRow("without T: a double click places one")
        << "" << marker << 0 << ""
        << "press L 100 100; release L 100 100; dclick L 100 100 3 0; release L 100 100 3 0"
        << "R 100 100";
}

void FineMarkersTest::clicks()
{
    QFETCH(QString, keys);
    QFETCH(QString, tool);
    QFETCH(int, level);
    QFETCH(QString, existing);
    QFETCH(QString, steps);
    QFETCH(QString, markers);

    // Markers are placed and the view is zoomed before the keys are pressed, so T switches the
    // display of markers that are already there.
    placeMarkers(existing);
    if (tool == u"hand")
        form->panel()->Tools->handButton()->click();
    zoomTo(level);
    pressKeys(keys);
    // Each T toggles the display, so an odd number of presses leaves the dots on.
    QCOMPARE(form->view()->fineMarkers(), keys.count(u'T') % 2 == 1);

    runSteps(steps);
    QCOMPARE(storeText(), markers);
    // Each script ends with a release, and no press may be remembered after it.
    QVERIFY(!form->tools()->buttonDown());
    // Dots change only what is drawn; the stored size stays 20, for new markers as well as old
    // ones.
    for (const Marker &m : form->session().store().Markers())
        QCOMPARE(m.size, 20);
}

void FineMarkersTest::dotsArePaintedAtEveryZoom_data()
{
    QTest::addColumn<int>("level");
    // At level -9 the scale is 2^-3. The pixel checks are skipped there, and the row tests only
    // that a second T brings back the same image.
    QTest::newRow("1/8") << -9;
    QTest::newRow("100 %") << 0;
    QTest::newRow("200 %") << 3;
    QTest::newRow("400 %") << 6;
    // Level 12 is 2^4, or 16 screen pixels for each picture pixel.
    QTest::newRow("1600 %") << 12;
}

void FineMarkersTest::dotsArePaintedAtEveryZoom()
{
    QFETCH(int, level);

    placeMarkers(QStringLiteral("R 100 100; K 130 100"));
    zoomTo(level);
    const QImage figures = shown();
    QTest::keyClick(form->view(), Qt::Key_T);
    const QImage dots = shown();
    // Its middle in the class colour, a white ring, the photo beyond: five
    // screen pixels across whatever the zoom.
    for (const auto &[picture, colour] : {std::pair{QPoint(100, 100), ClassColor(MarkerClass::R)},
                                          std::pair{QPoint(130, 100), ClassColor(MarkerClass::K)}}) {
        // The second marker is 30 picture pixels from the first, which is 480 screen pixels at
        // 1600 %, so it may lie outside the viewport.
        if (level < 0 || !viewport()->rect().contains(onScreen(picture)))
            continue;
        const QPoint middle = onScreen(picture);
        QCOMPARE(dots.pixel(middle), Rgb32(colour));
        QCOMPARE(dots.pixel(middle + QPoint(1, 1)), Rgb32(colour));
        // The ring is white 2 pixels out along the axes and at (1, 2), while the corner (2, 2) in
        // the next loop is not, so the dot is rounded and not a full square.
        for (const QPoint ring : {QPoint(2, 0), QPoint(-2, 0), QPoint(0, 2), QPoint(0, -2), QPoint(1, 2)})
            QCOMPARE(dots.pixel(middle + ring), Rgb32(kWhite));
        for (const QPoint beyond : {QPoint(3, 0), QPoint(-3, 0), QPoint(0, 3), QPoint(2, 2)})
            QVERIFY(dots.pixel(middle + beyond) != Rgb32(kWhite));
    }
    if (level >= 0) {
        // Beside the dot, the figure showed; now the photo does.
        const QPoint beside = onScreen(QPoint(100, 100), QPoint(3, 0));
        QCOMPARE(figures.pixel(beside), Rgb32(ClassColor(MarkerClass::R)));
        // Three screen pixels to the right fall on different picture pixels: 103 at 100 %, 101 at
        // 400 % and still 100 at 1600 %. So the view is asked which photo pixel to expect.
        const QPoint under = form->view()->toImage(beside);
        QCOMPARE(dots.pixel(beside), Rgb32(form->session().layers().PhotoPixel(under.x(), under.y())));
    }
    QTest::keyClick(form->view(), Qt::Key_T);
    QCOMPARE(shown(), figures);
}

void FineMarkersTest::everyTouchingCentreCanBeMarked_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("fine");
    QTest::newRow("fine at 100 %") << 0 << true;
    QTest::newRow("fine at 200 %") << 3 << true;
    QTest::newRow("fine at 400 %") << 6 << true;
    QTest::newRow("figures at 400 %") << 6 << false;
}

void FineMarkersTest::everyTouchingCentreCanBeMarked()
{
    QFETCH(int, level);
    QFETCH(bool, fine);

    // Rows and columns of centres 2, 3 and 4 pixels apart, odd rows shifted
    // by one: a cluster of touching cells.
    std::vector<QPoint> centres;
    const int steps[] = {2, 3, 4};
    int y = 90;
    for (int row = 0; row < 9; ++row) {
        int x = 88 + row % 2;
        for (int column = 0; column < 9; ++column) {
            centres.emplace_back(x, y);
            // The steps start at a different place in each row: the first runs 88, 90, 93, 97 and
            // the second 89, 92, 96, 98. The closest centres in a row are 2 apart, which at 100 %
            // lies within the dot just placed.
            x += steps[(row + column) % 3];
        }
        y += steps[row % 3];
    }
    // A figure of size 8 still reaches about 4 pixels each side, as far as the widest step in a
    // row, so in the row with figures most clicks land on an earlier marker.
    form->panel()->SizeSpinEdit->setValue(8);
    zoomTo(level);
    if (fine)
        QTest::keyClick(form->view(), Qt::Key_T);
    for (const QPoint c : centres)
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(c));

    std::vector<QPoint> placed;
    for (const Marker &m : form->session().store().Markers())
        placed.emplace_back(m.CentreX(), m.CentreY());
    if (fine) {
        // All 81 centres must be there, in the order they were clicked. With figures fewer than 40
        // may be.
        QCOMPARE(placed, centres);
    } else {
        // A figure's box covers the next centres: most clicks grab.
        QVERIFY(placed.size() < centres.size() / 2);
    }
}

void FineMarkersTest::dHeldHidesEveryMark_data()
{
    QTest::addColumn<bool>("fine");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("hiddenAfter");

    // Each way of ending the key press is tried with both displays, since hiding has to work the
    // same for dots and figures.
    for (const bool fine : {false, true}) {
        const char *look = fine ? "dots" : "figures";
        QTest::addRow("%s: release", look) << fine << "release" << false;
        QTest::addRow("%s: auto-repeat", look) << fine << "repeat" << true;
        QTest::addRow("%s: auto-repeat, then release", look) << fine << "repeat, release" << false;
        QTest::addRow("%s: release with Shift held", look) << fine << "shift release" << false;
        QTest::addRow("%s: the view loses the focus", look) << fine << "focus" << false;
        QTest::addRow("%s: the window loses the focus", look) << fine << "window" << false;
    }
}

void FineMarkersTest::dHeldHidesEveryMark()
{
    QFETCH(bool, fine);
    QFETCH(QString, end);
    QFETCH(bool, hiddenAfter);

    PictureView *view = form->view();
    // Taken before the mask, the markers and the second count exist, so it shows what the view
    // must look like while D is held.
    const QImage bare = shown();
    openMask();
    placeMarkers(QStringLiteral("R 100 100; G 200 150"));
    // A second count: a ring around R's partner and a cross where only it
    // has a marker.
    const QString second = dir->filePath(QStringLiteral("second.txt"));
    QFile file(second);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The first line names the picture the count belongs to. R 102 101 lies close enough to the
    // first count's R 100 100 to be paired with it, and B 300 250 has no partner.
    file.write("; cells.bmp\r\nR 102 101\r\nB 300 250\r\n");
    file.close();
    // O asks for the second count's file, so the answer has to be waiting.
    dialogs->AnswerFile(second);
    QTest::keyClick(view, Qt::Key_O);
    QVERIFY(form->session().ShownSecond());
    if (fine)
        QTest::keyClick(view, Qt::Key_T);
    const QImage marked = shown();
    // If nothing had been drawn, comparing with the bare view later would prove nothing.
    QVERIFY(marked != bare);

    // A press without a release keeps the key down for the steps that follow.
    QTest::keyPress(view, Qt::Key_D);
    QVERIFY(view->marksHidden());
    QCOMPARE(shown(), bare);
    for (const QString &step : end.split(QStringLiteral(", "))) {
        if (step == u"release") {
            QTest::keyRelease(view, Qt::Key_D);
        } else if (step == u"repeat") {
            // Some platforms report a held key as pairs of release and press, both flagged as
            // repeats. The events are built by hand to carry that flag, and the flagged release
            // must not bring the marks back.
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_D, Qt::NoModifier, QStringLiteral("d"), true);
            QApplication::sendEvent(view, &release);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, QStringLiteral("d"), true);
            QApplication::sendEvent(view, &press);
        } else if (step == u"shift release") {
            // The release carries a modifier the press did not have, so it has to be recognised by
            // its key alone.
            QTest::keyRelease(view, Qt::Key_D, Qt::ShiftModifier);
        } else if (step == u"focus") {
            // Once the focus is elsewhere the view won't receive the release of D, so losing the
            // focus has to end the hiding.
            form->panel()->SizeSpinEdit->setFocus(Qt::MouseFocusReason);
        } else {
            // Sent straight to the view with the reason Qt gives when another window becomes
            // active, so the test needs no second window.
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(view, &out);
        }
    }
    QCOMPARE(view->marksHidden(), hiddenAfter);
    QCOMPARE(shown(), hiddenAfter ? bare : marked);
}

void FineMarkersTest::hiddenMarkersTakeNoClicks()
{
    PictureView *view = form->view();
    placeMarkers(QStringLiteral("G 100 100"));
    view->setFocus();
    QTest::keyPress(view, Qt::Key_D);
    // With the marks hidden, the pointer finds the picture under the marker and not the marker.
    QCOMPARE(view->targetAt(onScreen(QPoint(100, 100))).kind, PointerTarget::Kind::StaticLayer);
    // A press and a drag on the hidden marker: the picture's, so the release
    // places a marker and the hidden one stays.
    runSteps(QStringLiteral("press L 100 100; move 110 100; release L 110 100"));
    // The new marker stands where the button was released, and the hidden one has not moved.
    QCOMPARE(storeText(), QStringLiteral("G 100 100; R 110 100"));
    // C gives no hidden marker a class.
    QCursor::setPos(viewport()->mapToGlobal(onScreen(QPoint(100, 100))));
    // A key event carries no position, which is why the real cursor was put over the hidden marker
    // first.
    QTest::keyClick(view, Qt::Key_C);
    QCOMPARE(storeText(), QStringLiteral("G 100 100; R 110 100"));
    QVERIFY(view->marksHidden());
    QTest::keyRelease(view, Qt::Key_D);
    // After the release the marker can be hit again. At 95 the point is inside the first figure,
    // about 90 to 110, and left of the second, so the target is marker 0.
    QCOMPARE(view->targetAt(onScreen(QPoint(95, 100))), (PointerTarget{PointerTarget::Kind::Marker, 0}));
}

void FineMarkersTest::savedPictureAndMaskDoNotChange()
{
    openMask();
    // Two of the markers sit in corners of the picture, so figures cut off by its edge are
    // compared too.
    placeMarkers(QStringLiteral("R 100 100; G 103 101; B 399 0; K 0 299"));
    form->panel()->GridCheckBox->click();
    // Runs a save command and returns the file's bytes, or nothing if the file can't be opened.
    const auto save = [this](const char *action, const QString &name) {
        const QString path = dir->filePath(name);
        dialogs->AnswerFile(path);
        form->findChild<QAction *>(QLatin1String(action))->trigger();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray picture = save("FileSaveBitmapItem", QStringLiteral("before.bmp"));
    const QByteArray mask = save("FileSaveMaskItem", QStringLiteral("before-mask.bmp"));
    // Two failed saves would both give empty data and compare equal, so the references are checked
    // first.
    QVERIFY(!picture.isEmpty());
    QVERIFY(!mask.isEmpty());

    zoomTo(6);
    QTest::keyClick(form->view(), Qt::Key_T);
    QVERIFY(form->view()->fineMarkers());
    // Whole files are compared, so the zoom and the dots may not change a single byte.
    QCOMPARE(save("FileSaveBitmapItem", QStringLiteral("fine.bmp")), picture);
    QCOMPARE(save("FileSaveMaskItem", QStringLiteral("fine-mask.bmp")), mask);
    // The picture is saved while D is still down, so the marks are hidden in the view but must be
    // in the file.
    QTest::keyPress(form->view(), Qt::Key_D);
    QCOMPARE(save("FileSaveBitmapItem", QStringLiteral("hidden.bmp")), picture);
    QTest::keyRelease(form->view(), Qt::Key_D);
    for (const Marker &m : form->session().store().Markers())
        QCOMPARE(m.size, 20);
}

// Expands to a main() that creates a QApplication, which the widgets need. The include after it
// brings in the meta-object code for a Q_OBJECT class declared in a source file.
QTEST_MAIN(FineMarkersTest)
#include "fine_markers_test.moc"
