#include "active_window.h"
#include "scripted_dialogs.h"

#include "base/view_scale.h"
#include "export/bmp_writer.h"
#include "render/composition.h"
#include "ui/picture_view.h"
#include "ui/pointer_tools.h"
#include "ui/speed_button_group.h"
#include "ui/status_panels.h"
#include "ui/tool_panel.h"
#include "ui/unit1.h"

#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace tallyra;

namespace {

// The levels the tests zoom to, as 2^(level/3): 1/8, about 1/3, 1/2, 1, 2, 4.
const QList<std::pair<const char *, int>> kLevels{{"1/8", -9}, {"1/3", -5}, {"1/2", -3},
                                                  {"1", 0},    {"2", 3},    {"4", 6}};

// Sends a mouse event straight to the viewport: QTest takes the point (0, 0)
// for the widget's centre.
void Send(QWidget *viewport, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, viewport->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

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

private:
    QPoint onScreen(QPoint picture) const;
    void zoomTo(int level);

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
    // A 600 x 400 picture with detail in every pixel.
    Raster picture(600, 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x)
            picture.SetPixel(x, y, Rgb{std::uint8_t(x * 7), std::uint8_t(y * 5), std::uint8_t((x + y) * 3)});
    const QString path = dir->filePath(QStringLiteral("p.bmp"));
    WriteBmpFile(RasterRows(picture), QFile::encodeName(path).toStdString());
    dialogs->AnswerFile(path);
    form->findChild<QAction *>(QStringLiteral("FileOpenItem"))->trigger();
    form->panel()->Tools->markerButton()->click();
}

void ZoomTest::cleanup()
{
    form.reset();
    dialogs.reset();
    dir.reset();
}

void ZoomTest::zoomTo(int level)
{
    form->view()->setScale(ViewScale::Level(level), QPoint(0, 0));
}

// The viewport point at the middle of the view pixel that shows the picture
// pixel, scrolled into sight first.
QPoint ZoomTest::onScreen(QPoint picture) const
{
    PictureView *view = form->view();
    const ViewScale &scale = view->scale();
    const QPoint inView(int(scale.ToView(picture.x())), int(scale.ToView(picture.y())));
    view->setHorizontalScroll(inView.x() - 40);
    view->setVerticalScroll(inView.y() - 40);
    return view->toView(picture);
}

void ZoomTest::pointerWorksOnWhatIsDrawn_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QPoint>("picture");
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
    const auto shownAt = [&scale](QPoint p) {
        return QPoint(int(scale.ToPicture(scale.ToView(p.x()))), int(scale.ToPicture(scale.ToView(p.y()))));
    };

    // Placing: the marker's centre is the picture pixel under the pointer.
    const QPoint at = onScreen(picture);
    const QPoint placed = shownAt(picture);
    QCOMPARE(view->toImage(at), placed);
    Send(viewport, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    QCOMPARE(form->statusPanels()->panelText(StatusPanels::Position),
             QStringLiteral("%1,%2").arg(placed.x()).arg(placed.y()));
    Click(viewport, at, Qt::LeftButton);
    QCOMPARE(int(form->store().MarkerCount()), 1);
    QCOMPARE(QPoint(form->store().At(0).CentreX(), form->store().At(0).CentreY()), placed);

    // Hit-testing: the marker is what the pointer reaches at its centre.
    QCOMPARE(view->targetAt(at), (PointerTarget{PointerTarget::Kind::Marker, 0}));

    // Dragging: the grabbed point follows the pointer in picture pixels.
    const QPoint target = picture.x() > 300 ? picture - QPoint(40, 0) : picture + QPoint(40, 0);
    Send(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    const QPoint to = view->toView(target);
    Send(viewport, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Send(viewport, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    const Marker &dragged = form->store().At(0);
    QCOMPARE(QPoint(dragged.CentreX(), dragged.CentreY()), shownAt(target));

    // Deleting: a right click on the drawn marker removes it.
    Click(viewport, view->toView(target), Qt::RightButton);
    QCOMPARE(int(form->store().MarkerCount()), 0);
}

void ZoomTest::halfSizeViewIsTheAreaAverage()
{
    zoomTo(-3);
    PictureView *view = form->view();
    view->setHorizontalScroll(0);
    view->setVerticalScroll(0);
    const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB888);
    std::vector<std::uint8_t> full(600 * 400 * 3);
    MarkerFigureCache figures;
    ComposeRegion(Scene{form->layers(), form->store(), figures}, Composition::Picture, 0, 0, 600, 400, kWhite,
                  full.data(), 600 * 3);
    for (int y = 0; y < 200; y += 37) {
        for (int x = 0; x < 300; x += 41) {
            for (int channel = 0; channel < 3; ++channel) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += full[std::size_t((2 * y + dy) * 600 + 2 * x + dx) * 3 + std::size_t(channel)];
                const int shownValue = shown.constScanLine(y)[x * 3 + channel];
                QVERIFY2(std::abs(shownValue - (sum + 2) / 4) <= 1,
                         qPrintable(QStringLiteral("%1,%2: %3 against %4").arg(x).arg(y).arg(shownValue).arg(sum / 4)));
            }
        }
    }
}

void ZoomTest::savesDoNotDependOnTheZoom()
{
    for (const QPoint p : {QPoint(10, 10), QPoint(300, 200), QPoint(599, 399)}) {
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
        if (reference.isEmpty())
            reference = saved;
        QVERIFY2(saved == reference, name);
    }
}

void ZoomTest::keys_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("units");
    const auto level = [](int k) { return int(ViewScale::Level(k).units()); };
    QTest::newRow("Ctrl+Plus") << QStringList{QStringLiteral("Ctrl++")} << level(1);
    QTest::newRow("Ctrl+=") << QStringList{QStringLiteral("Ctrl+=")} << level(1);
    QTest::newRow("Ctrl+Shift+Plus, as typed on a US keyboard")
        << QStringList{QStringLiteral("Ctrl+Shift++")} << level(1);
    QTest::newRow("Ctrl+Minus twice") << QStringList{QStringLiteral("Ctrl+-"), QStringLiteral("Ctrl+-")} << level(-2);
    QTest::newRow("Ctrl+Minus, Ctrl+1")
        << QStringList{QStringLiteral("Ctrl+-"), QStringLiteral("Ctrl+1")} << level(0);
    // 0: the scale at which the picture fits the view.
    QTest::newRow("Ctrl+0") << QStringList{QStringLiteral("Ctrl+0")} << 0;
}

void ZoomTest::keys()
{
    QFETCH(QStringList, keys);
    QFETCH(int, units);
    form->view()->setFocus();
    for (const QString &k : keys) {
        const QKeyCombination combination = QKeySequence(k)[0];
        QTest::keyClick(form->view(), combination.key(), combination.keyboardModifiers());
    }
    if (units == 0) {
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
    QTest::keyPress(view, Qt::Key_Space);
    QVERIFY(view->panLayerShown());
    QTest::keyRelease(view, Qt::Key_Space);
    QVERIFY(!view->panLayerShown());
    QVERIFY(form->panel()->Tools->markerButton()->isChecked());
}

void ZoomTest::openingAPictureReturnsTo100Percent()
{
    zoomTo(-6);
    dialogs->AnswerFile(dir->filePath(QStringLiteral("p.bmp")));
    form->findChild<QAction *>(QStringLiteral("FileOpenItem"))->trigger();
    QCOMPARE(form->view()->scale(), ViewScale());
    QCOMPARE(form->view()->horizontalScrollBar()->maximum(), 0);
}

QTEST_MAIN(ZoomTest)
#include "zoom_test.moc"
