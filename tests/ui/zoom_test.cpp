/*
 * Checks that positions, pixels, saved files and the status readout agree whatever the scale of
 * the view. For each row the form is built afresh, a generated picture is written to a temporary
 * folder and opened through the menu action, and the marker tool is chosen. The tests then change
 * the scale directly or by keys and mostly act through mouse events sent to the viewport. Results
 * are read back from the marker store, the status panels, the saved files or a grab of the screen.
 * View points have to be worked out after scrolling, since the mapping moves with the scroll
 * position.
 */
#include "base/view_scale.h"
#include "render/composed_picture.h"
#include "export/bmp_writer.h"
#include "ui/picture_view.h"
#include "ui/pointer_tools.h"
#include "ui/speed_button_group.h"
#include "ui/status_panels.h"
#include "ui/tool_panel.h"
#include "ui/unit1.h"
#include "active_window.h"
#include "scripted_dialogs.h"

#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace tallyra;

namespace {

// The levels the tests zoom to, as 2^(level/3): 1/8, about 1/3, 1/2, 1, 2, 4.
const QList<std::pair<const char *, int>> kLevels{{"1/8", -9}, {"1/3", -5}, {"1/2", -3}, {"1", 0}, {"2", 3}, {"4", 6}};

// Sends a mouse event straight to the viewport: QTest takes the point (0, 0)
// for the widget's centre.
void Send(QWidget *viewport, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The global point is derived from the local one so that both positions in the event agree.
    // sendEvent delivers at once, so the event can live on the stack and its effects can be
    // checked as soon as this returns.
    QMouseEvent event(type, at, viewport->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// In a QMouseEvent the held buttons are the state after the event, so the press lists its own
// button and the release lists none.
void Click(QWidget *viewport, QPoint at, Qt::MouseButton button)
{
    Send(viewport, QEvent::MouseButtonPress, at, button, button);
    Send(viewport, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

} // namespace

// The view at every zoom: clicks, hit tests, drags and deletes land on the
// picture pixels drawn under the pointer, the pixels are the composition
// scaled, and saves do not depend on the zoom.
class ZoomTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pointerWorksOnWhatIsDrawn_data();
    void pointerWorksOnWhatIsDrawn();
    void halfSizeViewIsTheAreaAverage();
    void savesDoNotDependOnTheZoom();
    void keys_data();
    void keys();
    void spaceLendsTheHandTool();
    void openingAPictureReturnsTo100Percent();
    void zoomingInKeepsTheAimedPoint_data();
    void zoomingInKeepsTheAimedPoint();
    void aPictureSmallerThanTheViewSitsCentred_data();
    void aPictureSmallerThanTheViewSitsCentred();
    void aZoomByKeyRefreshesTheReadout_data();
    void aZoomByKeyRefreshesTheReadout();

private:
    QPoint onScreen(QPoint picture) const;
    void zoomTo(int level);
    void openPicture(QSize size);
    void pressKeys(const QStringList &keys);

    // Declared in the order they are needed: the form uses the dialogs and opens files from the
    // folder, so destruction in reverse order takes the form down first.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
};

void ZoomTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(QStringLiteral("Tallyra"), *dialogs);
    QVERIFY(ShowActive(form.get()));
    // Opening a picture also leaves the scale at 100 %, and the key tests count their zoom steps
    // from there.
    openPicture(QSize(600, 400));
    form->panel()->Tools->markerButton()->click();
}

// Opens a picture with detail in every pixel, as p.bmp.
void ZoomTest::openPicture(QSize size)
{
    // The casts wrap at 256, so the colours keep changing across the whole picture: pixel (40, 60)
    // gets 280, 300 and 300, stored as 24, 44 and 44. Neighbours in a row differ by 7 in red and 3
    // in blue, modulo 256, so a shift by one pixel shows.
    Raster picture(size.width(), size.height());
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.SetPixel(x, y, Rgb{std::uint8_t(x * 7), std::uint8_t(y * 5), std::uint8_t((x + y) * 3)});
    const QString path = dir->filePath(QStringLiteral("p.bmp"));
    WriteBmpFile(RasterRows(picture), QFile::encodeName(path).toStdString());
    // The answer is set before the action runs, because trigger() runs the connected code directly
    // and the file name is asked for during that call. Each call overwrites p.bmp, so a test can
    // replace the picture from init with one of another size.
    dialogs->AnswerFile(path);
    form->findChild<QAction *>(QStringLiteral("FileOpenItem"))->trigger();
}

void ZoomTest::pressKeys(const QStringList &keys)
{
    for (const QString &k : keys) {
        // Only the first combination of a string is used, so each list entry stands for one key
        // press. "Ctrl++" is read as Ctrl with the plus key.
        const QKeyCombination combination = QKeySequence(k)[0];
        QTest::keyClick(form->view(), combination.key(), combination.keyboardModifiers());
    }
}

void ZoomTest::cleanup()
{
    // The form was given the dialogs by reference and goes before them. The folder goes last, and
    // QTemporaryDir deletes it together with the pictures and saves inside.
    form.reset();
    dialogs.reset();
    dir.reset();
}

void ZoomTest::zoomTo(int level) { form->view()->setScale(ViewScale::Level(level), QPoint(0, 0)); }

// The viewport point at the middle of the view pixel that shows the picture
// pixel, scrolled into sight first.
QPoint ZoomTest::onScreen(QPoint picture) const
{
    PictureView *view = form->view();
    const ViewScale &scale = view->scale();
    const QPoint inView(int(scale.ToView(picture.x())), int(scale.ToView(picture.y())));
    // Asks for a scroll position that puts the pixel 40 px in from the left and top edges. The
    // mapping follows the scrolling, as a point taken before it would be off by the distance
    // moved; for the same reason, view points a caller obtained earlier no longer hold after this
    // call.
    view->setHorizontalScroll(inView.x() - 40);
    view->setVerticalScroll(inView.y() - 40);
    return view->toView(picture);
}

void ZoomTest::pointerWorksOnWhatIsDrawn_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QPoint>("picture");
    // Six levels by four points give 24 rows. The points include both ends of the picture's
    // diagonal, (0, 0) and (599, 399), where an error of one pixel would fall outside the picture.
    for (const auto &[name, level] : kLevels) {
        for (const QPoint p : {QPoint(300, 200), QPoint(0, 0), QPoint(599, 399), QPoint(597, 3)}) {
            const QString row = QStringLiteral("%1 at %2,%3").arg(QLatin1String(name)).arg(p.x()).arg(p.y());
            QTest::newRow(qPrintable(row)) << level << p;
        }
    }
}

void ZoomTest::pointerWorksOnWhatIsDrawn()
{
    QFETCH(int, level);
    QFETCH(QPoint, picture);
    zoomTo(level);
    PictureView *view = form->view();
    QWidget *viewport = view->viewport();

    // The picture pixel a view pixel shows: below 100 % the first of those
    // it covers.
    const ViewScale &scale = view->scale();
    // Going to the view and back lands on the start of the block the pixel belongs to. At 1/2, 599
    // lies in view pixel 299, which starts at 598; at 1/8, 597 lies in view pixel 74, which starts
    // at 592. From 100 % up, the pixel itself comes back.
    const auto shownAt = [&scale](QPoint p) {
        return QPoint(int(scale.ToPicture(scale.ToView(p.x()))), int(scale.ToPicture(scale.ToView(p.y()))));
    };

    // Placing: the marker's centre is the picture pixel under the pointer.
    const QPoint at = onScreen(picture);
    const QPoint placed = shownAt(picture);
    QCOMPARE(view->toImage(at), placed);
    // A move with no button held fills the position panel, which must name the same pixel that the
    // click is about to mark.
    Send(viewport, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    QCOMPARE(form->statusPanels()->panelText(StatusPanels::Position),
             QStringLiteral("%1,%2").arg(placed.x()).arg(placed.y()));
    Click(viewport, at, Qt::LeftButton);
    QCOMPARE(int(form->session().store().MarkerCount()), 1);
    QCOMPARE(QPoint(form->session().store().At(0).CentreX(), form->session().store().At(0).CentreY()), placed);

    // Hit-testing: the marker is what the pointer reaches at its centre.
    QCOMPARE(view->targetAt(at), (PointerTarget{PointerTarget::Kind::Marker, 0}));

    // Dragging: the grabbed point follows the pointer in picture pixels.
    const QPoint target = picture.x() > 300 ? picture - QPoint(40, 0) : picture + QPoint(40, 0);
    Send(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // The target lies 40 pixels to the left for points beyond 300 and to the right for the others,
    // so it stays inside the 600 px width: 597 goes to 557 and 300 goes to 340. No scrolling
    // happens between the two mappings, so both points belong to the same view position.
    const QPoint to = view->toView(target);
    Send(viewport, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Send(viewport, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    // This refers to the marker inside the store, so it is read before the right click below
    // removes that marker.
    const Marker &dragged = form->session().store().At(0);
    QCOMPARE(QPoint(dragged.CentreX(), dragged.CentreY()), shownAt(target));

    // Deleting: a right click on the drawn marker removes it.
    Click(viewport, view->toView(target), Qt::RightButton);
    // A count of 0 also shows that the drag moved the marker and did not place a second one, which
    // would still be here.
    QCOMPARE(int(form->session().store().MarkerCount()), 0);
}

void ZoomTest::halfSizeViewIsTheAreaAverage()
{
    // Level -3 turns 600 x 400 into 300 x 200 view pixels, each covering a block of 2 x 2 picture
    // pixels.
    zoomTo(-3);
    PictureView *view = form->view();
    view->setHorizontalScroll(0);
    view->setVerticalScroll(0);
    // RGB888 has three bytes a pixel with red first, which the index into the scan line below
    // relies on.
    const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB888);
    // The half-size picture is smaller than the view and sits centred in it.
    const QPoint corner = view->toView(QPoint(0, 0));
    // The expected values are computed from the same layers and markers composed at full size, in
    // rows of 600 * 3 bytes with no padding between them.
    std::vector<std::uint8_t> full(600 * 400 * 3);
    MarkerFigureCache figures;
    ComposeView(Scene{form->session().layers(), form->session().store(), figures}, ViewScale(), IntRect{0, 0, 600, 400},
                kWhite, full.data(), 600 * 3);
    // Steps of 37 and 41 sample 6 rows and 8 columns, spread over the picture, instead of all
    // 60,000 view pixels.
    for (int y = 0; y < 200; y += 37) {
        for (int x = 0; x < 300; x += 41) {
            for (int channel = 0; channel < 3; ++channel) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += full[std::size_t((2 * y + dy) * 600 + 2 * x + dx) * 3 + std::size_t(channel)];
                const int shownValue = shown.constScanLine(corner.y() + y)[(corner.x() + x) * 3 + channel];
                // Adding 2 before the division rounds to the nearest value, and a difference of 1
                // is allowed for rounding in the view. Values of 62, 62, 69 and 69 sum to 262,
                // which gives 66, so 65 to 67 pass.
                QVERIFY2(std::abs(shownValue - (sum + 2) / 4) <= 1,
                         qPrintable(QStringLiteral("%1,%2: %3 against %4").arg(x).arg(y).arg(shownValue).arg(sum / 4)));
            }
        }
    }
}

void ZoomTest::savesDoNotDependOnTheZoom()
{
    for (const QPoint p : {QPoint(10, 10), QPoint(300, 200), QPoint(599, 399)}) {
        // The tool is called with picture coordinates directly, past the view, so the markers are
        // the same whatever the mapping does and only the saving is under test.
        form->tools()->markerTool().Image3MouseDown(Qt::LeftButton, p.x(), p.y());
        form->tools()->markerTool().Image3MouseUp(Qt::LeftButton, p.x(), p.y());
    }
    QByteArray reference;
    for (const auto &[name, level] : kLevels) {
        zoomTo(level);
        const QString path = dir->filePath(QStringLiteral("saved-%1.bmp").arg(level));
        dialogs->AnswerFile(path);
        form->findChild<QAction *>(QStringLiteral("FileSaveBitmapItem"))->trigger();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        // The first save, at 1/8, becomes the reference, and the saves at the later levels must
        // match it byte for byte. The level's name is the failure message.
        if (reference.isEmpty())
            reference = saved;
        QVERIFY2(saved == reference, name);
    }
}

void ZoomTest::keys_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("units");
    // Qt Test calls a data function before init, so there is no form yet to ask for a scale. Fixed
    // levels can be worked out here, while the fitted scale depends on the view and is left to the
    // test.
    const auto level = [](int k) { return int(ViewScale::Level(k).units()); };
    QTest::newRow("Ctrl+Plus") << QStringList{QStringLiteral("Ctrl++")} << level(1);
    QTest::newRow("Ctrl+=") << QStringList{QStringLiteral("Ctrl+=")} << level(1);
    QTest::newRow("Ctrl+Shift+Plus, as typed on a US keyboard")
        << QStringList{QStringLiteral("Ctrl+Shift++")} << level(1);
    QTest::newRow("Ctrl+Minus twice") << QStringList{QStringLiteral("Ctrl+-"), QStringLiteral("Ctrl+-")} << level(-2);
    QTest::newRow("Ctrl+Minus, Ctrl+1") << QStringList{QStringLiteral("Ctrl+-"), QStringLiteral("Ctrl+1")} << level(0);
    // 0: the scale at which the picture fits the view.
    QTest::newRow("Ctrl+0") << QStringList{QStringLiteral("Ctrl+0")} << 0;
}

void ZoomTest::keys()
{
    QFETCH(QStringList, keys);
    QFETCH(int, units);
    form->view()->setFocus();
    pressKeys(keys);
    if (units == 0) {
        // The fitted scale is read from the view only now, and replaces the 0 for the comparison
        // below. Both scroll ranges must be empty as well, since a picture that fits leaves
        // nothing to scroll to.
        units = int(form->view()->fittingScale().units());
        QVERIFY(form->view()->horizontalScrollBar()->maximum() == 0);
        QVERIFY(form->view()->verticalScrollBar()->maximum() == 0);
    }
    QCOMPARE(int(form->view()->scale().units()), units);
}

void ZoomTest::spaceLendsTheHandTool()
{
    PictureView *view = form->view();
    view->setFocus();
    QVERIFY(!view->panLayerShown());
    // Press and release are sent apart so that the state can be checked while the key is down.
    // Afterwards the marker button must still be checked, as the hand is only on loan.
    QTest::keyPress(view, Qt::Key_Space);
    QVERIFY(view->panLayerShown());
    QTest::keyRelease(view, Qt::Key_Space);
    QVERIFY(!view->panLayerShown());
    QVERIFY(form->panel()->Tools->markerButton()->isChecked());
}

void ZoomTest::openingAPictureReturnsTo100Percent()
{
    // Level -6 is 1/4, so the check on the scale cannot pass unless opening changes it. The file
    // opened is the one init wrote.
    zoomTo(-6);
    dialogs->AnswerFile(dir->filePath(QStringLiteral("p.bmp")));
    form->findChild<QAction *>(QStringLiteral("FileOpenItem"))->trigger();
    QCOMPARE(form->view()->scale(), ViewScale());
    // Just the horizontal range is checked: the 600 columns fit the view at 100 %, but the 400
    // rows are higher than it.
    QCOMPARE(form->view()->horizontalScrollBar()->maximum(), 0);
}

void ZoomTest::zoomingInKeepsTheAimedPoint_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPoint>("aimedAt");

    // Each picture fitted is narrower or lower than the view, and larger
    // than it after nine steps in.
    for (const QSize size : {QSize(600, 400), QSize(1500, 1000), QSize(2000, 400)}) {
        const int w = size.width();
        const int h = size.height();
        // Multiplying before dividing keeps the fraction: 2000 * 5 / 6 is 1666, whereas 5 / 6 on
        // its own would be 0. For 600 x 400 the points are (100, 80), (300, 200) and (500, 320).
        for (const QPoint p : {QPoint(w / 6, h / 5), QPoint(w / 2, h / 2), QPoint(w * 5 / 6, h * 4 / 5)}) {
            const QString row = QStringLiteral("%1 x %2 at %3,%4").arg(w).arg(h).arg(p.x()).arg(p.y());
            QTest::newRow(qPrintable(row)) << size << p;
        }
    }
}

void ZoomTest::zoomingInKeepsTheAimedPoint()
{
    QFETCH(QSize, picture);
    QFETCH(QPoint, aimedAt);
    openPicture(picture);
    PictureView *view = form->view();
    view->setFocus();
    pressKeys({QStringLiteral("Ctrl+0")});
    const QPoint pointer = view->toView(aimedAt);
    // A key press carries no pointer position, so the real cursor is placed on the aimed pixel
    // before the zoom keys are sent.
    QCursor::setPos(view->viewport()->mapToGlobal(pointer));
    // The picture pixels that the pointer's screen pixel shows.
    const QPoint first = view->toImage(pointer);
    // Fitted pictures can be shown smaller than they are, so one screen pixel may cover several
    // picture pixels: 2000 columns in a view 712 px wide put about 2.8 of them under the pointer.
    // The next screen pixel across and down marks the end of that range.
    const QPoint last = view->toImage(pointer + QPoint(1, 1));

    // Nine steps multiply the scale by 8, as three steps double it. A picture fitted at about 0.36
    // ends near 2.8, above 100 %, where a single picture pixel is under the pointer.
    pressKeys(QStringList(9, QStringLiteral("Ctrl++")));
    QVERIFY(view->scale().Magnifies());
    // Within the pixels aimed at, to a rounding of the zoom steps.
    const QPoint under = view->toImage(pointer);
    QVERIFY2(under.x() >= first.x() - 1 && under.x() <= last.x() + 1 && under.y() >= first.y() - 1
                 && under.y() <= last.y() + 1,
             qPrintable(QStringLiteral("aimed at %1,%2 ... %3,%4, under the pointer %5,%6")
                            .arg(first.x())
                            .arg(first.y())
                            .arg(last.x())
                            .arg(last.y())
                            .arg(under.x())
                            .arg(under.y())));
}

void ZoomTest::aPictureSmallerThanTheViewSitsCentred_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("centredAcross");
    QTest::addColumn<bool>("centredDown");

    // The 600 x 400 picture is narrower than the view when it fits, and
    // higher than it at 100 %.
    QTest::newRow("100 %, as it always was") << QStringList{} << false << false;
    // The height limits the fit here: in a view 393 px high the 400 rows shrink to 393 and the 600
    // columns to about 590, which leaves bands at the sides but none above or below.
    QTest::newRow("fitted") << QStringList{QStringLiteral("Ctrl+0")} << true << false;
    QTest::newRow("1/2") << QStringList(3, QStringLiteral("Ctrl+-")) << true << true;
    QTest::newRow("1/8") << QStringList(9, QStringLiteral("Ctrl+-")) << true << true;
    QTest::newRow("back to 100 %") << QStringList{QStringLiteral("Ctrl+-"), QStringLiteral("Ctrl+1")} << false << false;
}

void ZoomTest::aPictureSmallerThanTheViewSitsCentred()
{
    QFETCH(QStringList, keys);
    QFETCH(bool, centredAcross);
    QFETCH(bool, centredDown);
    PictureView *view = form->view();
    view->setFocus();
    pressKeys(keys);

    // The bands of the view's own colour on either side of the picture,
    // across the middle row and down the middle column.
    const QImage shown = view->viewport()->grab().toImage();
    const QRgb background = view->palette().color(QPalette::Button).rgb();
    // Counts background pixels inwards from both ends of a line of count pixels and stops at the
    // first other colour. A line of 3 background, 4 picture and 3 background pixels gives (3, 3).
    // A line of nothing but background gives count for both, which the checks on left and top
    // below turn into a failure.
    const auto bands = [&](QPoint from, QPoint step, int count) {
        int before = 0;
        while (before < count && shown.pixel(from + step * before) == background)
            ++before;
        int after = 0;
        while (after < count && shown.pixel(from + step * (count - 1 - after)) == background)
            ++after;
        return std::pair(before, after);
    };
    const auto [left, right] = bands(QPoint(0, shown.height() / 2), QPoint(1, 0), shown.width());
    const auto [top, bottom] = bands(QPoint(shown.width() / 2, 0), QPoint(0, 1), shown.height());
    QVERIFY(left < shown.width());
    QVERIFY(top < shown.height());
    if (centredAcross) {
        QVERIFY(left > 0);
        // The two bands may differ by one when the spare width is odd: at 1/8 the picture is 75 px
        // wide, and a view of 712 px has 637 to share, 318 on one side and 319 on the other.
        QVERIFY2(std::abs(left - right) <= 1, qPrintable(QStringLiteral("%1 left, %2 right").arg(left).arg(right)));
    } else {
        QCOMPARE(left, 0);
    }
    if (centredDown) {
        QVERIFY(top > 0);
        QVERIFY2(std::abs(top - bottom) <= 1, qPrintable(QStringLiteral("%1 above, %2 below").arg(top).arg(bottom)));
    } else {
        QCOMPARE(top, 0);
    }

    // A click lands on the picture pixel drawn under it.
    const QPoint at(left + 5, top + 5);
    // The expected pixel is read before the click, so placing the marker cannot influence it. Five
    // pixels in from the drawn corner is still on the picture at 1/8, where it measures 75 x 50,
    // and means picture pixel (40, 40).
    const QPoint picture = view->toImage(at);
    Click(view->viewport(), at, Qt::LeftButton);
    QCOMPARE(int(form->session().store().MarkerCount()), 1);
    QCOMPARE(QPoint(form->session().store().At(0).CentreX(), form->session().store().At(0).CentreY()), picture);
    // Ties the mapping to the screen: picture pixel (0, 0) must map to the corner where the grab
    // shows the picture starting.
    QCOMPARE(view->toView(QPoint(0, 0)), QPoint(left, top));
}

void ZoomTest::aZoomByKeyRefreshesTheReadout_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("keys");

    // Two tools by four key sequences give 8 rows, as the readout has to follow the zoom with
    // either tool chosen.
    for (const char *tool : {"marker", "hand"}) {
        const QString t = QLatin1String(tool);
        QTest::newRow(qPrintable(t + QStringLiteral(", in"))) << t << QStringList{QStringLiteral("Ctrl++")};
        QTest::newRow(qPrintable(t + QStringLiteral(", out"))) << t << QStringList{QStringLiteral("Ctrl+-")};
        QTest::newRow(qPrintable(t + QStringLiteral(", fit"))) << t << QStringList{QStringLiteral("Ctrl+0")};
        QTest::newRow(qPrintable(t + QStringLiteral(", out and back to 100 %")))
            << t << QStringList{QStringLiteral("Ctrl+-"), QStringLiteral("Ctrl+1")};
    }
}

void ZoomTest::aZoomByKeyRefreshesTheReadout()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, keys);
    PictureView *view = form->view();
    (tool == u"hand" ? form->panel()->Tools->handButton() : form->panel()->Tools->markerButton())->click();
    const QPoint pointer(250, 150);
    QCursor::setPos(view->viewport()->mapToGlobal(pointer));
    Send(view->viewport(), QEvent::MouseMove, pointer, Qt::NoButton, Qt::NoButton);
    const QString before = form->statusPanels()->panelText(StatusPanels::Position);
    // At 100 % and unscrolled, viewport and picture coordinates are equal, so the starting text is
    // the pointer's own position.
    QCOMPARE(before, QStringLiteral("250,150"));

    // No mouse event is sent after the keys, so the panels can be right only if the zoom itself
    // renews them. The pointer stays at (250, 150) in the viewport while the picture pixel under
    // it may change.
    pressKeys(keys);
    const QPoint p = view->toImage(pointer);
    // The expected colour is taken from the photo layer at the pixel now under the pointer, not
    // from the composed view.
    const Rgb c = form->session().layers().PhotoPixel(p.x(), p.y());
    QCOMPARE(form->statusPanels()->panelText(StatusPanels::Position), QStringLiteral("%1,%2").arg(p.x()).arg(p.y()));
    QCOMPARE(form->statusPanels()->panelText(StatusPanels::Red), QStringLiteral("R: %1").arg(c.r));
    QCOMPARE(form->statusPanels()->panelText(StatusPanels::Green), QStringLiteral("G: %1").arg(c.g));
    QCOMPARE(form->statusPanels()->panelText(StatusPanels::Blue), QStringLiteral("B: %1").arg(c.b));
    // Moving the pointer and zooming must not place a marker, even with the marker tool chosen.
    QCOMPARE(int(form->session().store().MarkerCount()), 0);
}

QTEST_MAIN(ZoomTest)
#include "zoom_test.moc"
