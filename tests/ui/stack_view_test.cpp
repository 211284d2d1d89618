/*
 * Drives a real main window with key clicks, mouse moves and scripted file answers, then reads
 * back the pixels, the read-out over the view and the status bar. The expected values come from
 * files beside the test pictures: .rgb files hold the pixels that should show and .raw files hold
 * the stored samples. A test opens its picture with open(), which also gives the view the focus,
 * then sends input through keys() or hover(), and checks photo(), note() or position(). QtTest
 * calls init() and cleanup() around each data row, so no row sees the planes, markers or display
 * range that another one set.
 */
#include "base/raster.h"
#include "picture_files/bmp_reader.h"
#include "render/row_source.h"
#include "export/bmp_writer.h"
#include "ui/picture_view.h"
#include "ui/pointer_tools.h"
#include "ui/spin_edit.h"
#include "ui/status_panels.h"
#include "ui/tool_panel.h"
#include "ui/unit1.h"
#include "active_window.h"
#include "scripted_dialogs.h"

#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>

using namespace tallyra;

// A TIFF stack in the window: the keys that step its planes and channels
// and set its display range, while the view has the focus; the read-out of
// where the view is; the samples and the micrometres in the status bar. A
// flat picture's status bar stays as it was.
class StackViewTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keysStepThePlanesAndSayWhere_data();
    void keysStepThePlanesAndSayWhere();
    void displayRangeKeysChangeThePixelsAndCtrlBackslashRestoresThem();
    void focusedSpinEditKeepsItsKeys();
    void planeKeysKeepTheMarkersAndTheirHistory();
    void statusBarGivesTheStoredSample_data();
    void statusBarGivesTheStoredSample();
    void positionPanelTakesNoMoreThanTheHintPanelHas();
    void micronsInTheStatusBarAndTheFrameReadout_data();
    void micronsInTheStatusBarAndTheFrameReadout();
    void savedPictureIsWhatTheViewShows();

private:
    static QString picture(const QString &name);
    void open(const QString &path);
    void keys(const QString &typed);
    void hover(QPoint at);
    QString note() const;
    QString position() const { return form->statusPanels()->panelText(StatusPanels::Position); }
    const Raster &photo() const { return form->session().layers().Photo(); }
    // What NAME.rgb says the picture shows.
    static Raster expected(const QString &name);
    // Sample `index` of NAME.raw, as the status bar writes it.
    static QString rawSample(const QString &name, qsizetype index, bool floats);

    // The order matters: members are destroyed last to first, and the form holds on to the dialogs
    // it was built with, so it has to go before them.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
};

void StackViewTest::init()
{
    // One known entry stands for the whole picture folder. If it is absent, init() ends here,
    // before a window is built.
    QVERIFY2(QFile::exists(picture(QStringLiteral("made"))), "the microscope pictures were not written");
    dir = std::make_unique<QTemporaryDir>();
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(QStringLiteral("Tallyra"), *dialogs);
    QVERIFY(ShowActive(form.get()));
}

void StackViewTest::cleanup()
{
    // The form goes first because it was given a reference to the dialogs; the folder goes last,
    // with the BMPs written into it.
    form.reset();
    dialogs.reset();
    dir.reset();
}

QString StackViewTest::picture(const QString &name) { return QStringLiteral(TALLYRA_MICROSCOPE_PICTURES "/") + name; }

// Opens a picture the way a user does, through the menu action. The answer has to be queued before
// the trigger, since the action asks for the file name while it runs. QVERIFY returns from this
// helper alone, so after a failed open the caller still carries on, with the test marked as
// failed.
void StackViewTest::open(const QString &path)
{
    dialogs->AnswerFile(path);
    form->findChild<QAction *>(QStringLiteral("FileOpenItem"))->trigger();
    QVERIFY(dialogs->messages.isEmpty());
    form->view()->setFocus(Qt::OtherFocusReason);
}

void StackViewTest::keys(const QString &typed)
{
    // Each character becomes one key click, in order. toLatin1() gives 0 for a character outside
    // Latin-1, so the typed strings have to stay within it.
    for (const QChar key : typed)
        QTest::keyClick(form->view(), key.toLatin1());
}

// Sends a move with no button down, so it counts as hovering and not as a drag. The point is in
// viewport coordinates, and the tests expect the same x and y back as picture coordinates.
// sendEvent() delivers at once, so the status bar can be read right after.
void StackViewTest::hover(QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, form->view()->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(form->view()->viewport(), &move);
}

// A label that is absent or hidden gives an empty string, so text left in a hidden label cannot
// satisfy a check.
QString StackViewTest::note() const
{
    const auto *readout = form->view()->findChild<QLabel *>(QStringLiteral("ZoomReadout"));
    return readout && readout->isVisible() ? readout->text() : QString();
}

// The file starts with a text line "width height", split at a single space. Then come the rows
// from the top, 3 bytes a pixel with no padding, so row y starts y × width × 3 bytes after that
// line. The file must hold all height rows, since the copy does not check the length. A file that
// cannot be opened gives an empty raster.
Raster StackViewTest::expected(const QString &name)
{
    QFile file(picture(name + QStringLiteral(".rgb")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> size = file.readLine().trimmed().split(' ');
    Raster raster(size[0].toInt(), size[1].toInt());
    const QByteArray pixels = file.readAll();
    for (int y = 0; y < raster.height(); ++y)
        std::memcpy(raster.Row(y), pixels.constData() + qsizetype(y) * raster.width() * 3,
                    std::size_t(raster.width()) * 3);
    return raster;
}

// The .raw file is a plain run of doubles in the machine's own byte order, with no header, so
// sample 76 starts at byte 76 × 8 = 608. Floats are written with up to 6 significant digits, other
// samples as whole numbers. A file that cannot be opened gives an empty string.
QString StackViewTest::rawSample(const QString &name, qsizetype index, bool floats)
{
    QFile file(picture(name + QStringLiteral(".raw")));
    if (!file.open(QIODevice::ReadOnly) || !file.seek(index * qsizetype(sizeof(double))))
        return {};
    double value = 0;
    file.read(reinterpret_cast<char *>(&value), sizeof value);
    return floats ? QString::number(value, 'g', 6) : QString::number(value, 'f', 0);
}

bool SamePixels(const Raster &a, const Raster &b)
{
    // The sizes have to agree before the rows are compared, because the loop uses a's width and
    // height to read b as well.
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.Row(y), b.Row(y), std::size_t(a.width()) * 3) != 0)
            return false;
    return true;
}

void StackViewTest::keysStepThePlanesAndSayWhere_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("typed");
    // Z and T count from 0 here, while the note counts from 1: ".1.0.composite" goes with "z 2 /
    // 5".
    QTest::addColumn<QString>("shown"); // NAME.Z.T.VIEW of what then shows
    QTest::addColumn<QString>("note");
    const QString slices = QStringLiteral("stack_first_plane_empty.tif");
    const QString hyperstack = QStringLiteral("imagej_hyperstack.tif");
    // The note leaves out an axis of length one, so this stack shows z alone, with no c or t.
    QTest::newRow("opened") << slices << QString() << QStringLiteral(".0.0.composite") << QStringLiteral("z 1 / 5");
    QTest::newRow(". steps on") << slices << QStringLiteral(".") << QStringLiteral(".1.0.composite")
                                << QStringLiteral("z 2 / 5");
    // From plane 0 the keys go to 1, 2 and back to 1.
    QTest::newRow(", steps back") << slices << QStringLiteral("..,") << QStringLiteral(".1.0.composite")
                                  << QStringLiteral("z 2 / 5");
    // Four steps reach plane 4 and the fifth changes nothing, but the note then adds that this is
    // the last plane.
    QTest::newRow("stops at the last") << slices << QStringLiteral(".....") << QStringLiteral(".4.0.composite")
                                       << QStringLiteral("z 5 / 5 · the last plane in z");
    QTest::newRow("t of a stack of one") << slices << QStringLiteral("'") << QStringLiteral(".0.0.composite")
                                         << QStringLiteral("The picture has one time point");
    QTest::newRow("' steps t") << hyperstack << QStringLiteral("'") << QStringLiteral(".0.1.composite")
                               << QStringLiteral("z 1 / 3 · composite of 2 channels · t 2 / 2");
    // z goes to 1, t goes to 1 and back to 0, so stepping t leaves z where it was.
    QTest::newRow("; steps t back") << hyperstack << QStringLiteral(".';") << QStringLiteral(".1.0.composite")
                                    << QStringLiteral("z 2 / 3 · composite of 2 channels · t 1 / 2");
    QTest::newRow("/ shows channel 1") << hyperstack << QStringLiteral("/") << QStringLiteral(".0.0.c1")
                                       << QStringLiteral("z 1 / 3 · c 1 / 2 · t 1 / 2");
    // The chosen channel is kept when the plane changes.
    QTest::newRow("/ twice, channel 2 on the next plane")
        << hyperstack << QStringLiteral("//.") << QStringLiteral(".1.0.c2")
        << QStringLiteral("z 2 / 3 · c 2 / 2 · t 1 / 2");
    // With two channels the cycle has three stops: channel 1, channel 2, composite.
    QTest::newRow("/ goes round to the composite")
        << hyperstack << QStringLiteral("///") << QStringLiteral(".0.0.composite")
        << QStringLiteral("z 1 / 3 · composite of 2 channels · t 1 / 2");
    QTest::newRow("channels of one plane") << QStringLiteral("imagej_luts.tif") << QStringLiteral("//")
                                           << QStringLiteral(".0.0.c2") << QStringLiteral("c 2 / 3");
}

void StackViewTest::keysStepThePlanesAndSayWhere()
{
    QFETCH(QString, file);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, note);
    open(picture(file));
    keys(typed);
    // The fetched local hides the method of the same name, hence this->.
    QCOMPARE(this->note(), note);
    QVERIFY(SamePixels(photo(), expected(file + shown)));
}

void StackViewTest::displayRangeKeysChangeThePixelsAndCtrlBackslashRestoresThem()
{
    open(picture(QStringLiteral("imagej_hyperstack.tif")));
    // Kept by value, because photo() returns a reference into the session and the keys below
    // change what it shows.
    const Raster automatic = photo();
    QTest::keyClick(form->view(), Qt::Key_BracketLeft, Qt::ControlModifier);
    QVERIFY(note().startsWith(QStringLiteral("display range c1 ")));
    QVERIFY(!note().contains(QStringLiteral("automatic")));
    QVERIFY(!SamePixels(photo(), automatic));
    const Raster narrowed = photo();
    // One step in and one step out have to cancel exactly, down to the last pixel.
    QTest::keyClick(form->view(), Qt::Key_BracketLeft, Qt::ControlModifier);
    QTest::keyClick(form->view(), Qt::Key_BracketRight, Qt::ControlModifier);
    QVERIFY(SamePixels(photo(), narrowed));
    QTest::keyClick(form->view(), Qt::Key_Backslash, Qt::ControlModifier);
    QVERIFY(note().contains(QStringLiteral("(automatic)")));
    QVERIFY(SamePixels(photo(), automatic));
    // [ without Ctrl is still the counting frame's.
    QTest::keyClick(form->view(), Qt::Key_F);
    // F shows the frame, which starts at 25 × 25 px on this picture, and [ takes it down to 20 ×
    // 20.
    QTest::keyClick(form->view(), Qt::Key_BracketLeft);
    QVERIFY(note().startsWith(QStringLiteral("frame 20 × 20 px")));
    QVERIFY(SamePixels(photo(), automatic));
}

void StackViewTest::focusedSpinEditKeepsItsKeys()
{
    open(picture(QStringLiteral("stack_first_plane_empty.tif")));
    SpinEdit *spin = form->panel()->GridSpacingSpinEdit;
    spin->setFocus(Qt::OtherFocusReason);
    // With the old value selected, the 5 replaces it, so text starting with "5." proves that the
    // spin edit received the first two keys.
    spin->selectAll();
    for (const int key : {int(Qt::Key_5), int(Qt::Key_Period), int(Qt::Key_Comma), int(Qt::Key_Slash)})
        QTest::keyClick(spin, key);
    QVERIFY(spin->hasFocus());
    QVERIFY(spin->text().startsWith(QStringLiteral("5.")));
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    QCOMPARE(form->session().Plane(), (PlanePosition{0, 0}));
    QVERIFY(SamePixels(photo(), expected(QStringLiteral("stack_first_plane_empty.tif.0.0.composite"))));
}

void StackViewTest::planeKeysKeepTheMarkersAndTheirHistory()
{
    open(picture(QStringLiteral("stack_first_plane_empty.tif")));
    // Press and release at the same point place one marker. The tool is called directly, so no
    // mouse event passes through the view.
    form->tools()->markerTool().Image3MouseDown(Qt::LeftButton, 4, 5);
    form->tools()->markerTool().Image3MouseUp(Qt::LeftButton, 4, 5);
    keys(QStringLiteral(".."));
    QCOMPARE(int(form->session().store().MarkerCount()), 1);
    // Stepping planes must leave the title as path and program name alone.
    QCOMPARE(form->windowTitle(),
             picture(QStringLiteral("stack_first_plane_empty.tif")) + QStringLiteral(" - Tallyra"));
    // Undo takes back the marker, not the plane steps before it, so the view stays on plane 2.
    QTest::keyClick(form->view(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(int(form->session().store().MarkerCount()), 0);
    QCOMPARE(form->session().Plane(), (PlanePosition{2, 0}));
}

void StackViewTest::statusBarGivesTheStoredSample_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QPoint>("at");
    // The index is plane × width × height + y × width + x. For the second plane of the 10 × 12
    // stack at 7,3 that is 120 + 30 + 7 = 157.
    QTest::addColumn<qsizetype>("index"); // of the sample in NAME.raw
    QTest::addColumn<bool>("floats");
    QTest::newRow("12 bits packed") << QStringLiteral("grey12.tif") << QString() << QPoint(7, 3)
                                    << qsizetype(3 * 23 + 7) << false;
    QTest::newRow("12 bits in 16") << QStringLiteral("camera12.tif") << QString() << QPoint(7, 3)
                                   << qsizetype(3 * 40 + 7) << false;
    QTest::newRow("16 bits, second plane") << QStringLiteral("stack_first_plane_empty.tif") << QStringLiteral(".")
                                           << QPoint(7, 3) << qsizetype(12 * 10 + 3 * 10 + 7) << false;
    QTest::newRow("floats") << QStringLiteral("float32.tif") << QString() << QPoint(7, 3) << qsizetype(3 * 23 + 7)
                            << true;
}

void StackViewTest::statusBarGivesTheStoredSample()
{
    QFETCH(QString, file);
    QFETCH(QString, typed);
    QFETCH(QPoint, at);
    QFETCH(qsizetype, index);
    QFETCH(bool, floats);
    open(picture(file));
    keys(typed);
    hover(at);
    QCOMPARE(position(),
             QStringLiteral("%1,%2 · value %3").arg(at.x()).arg(at.y()).arg(rawSample(file, index, floats)));
    // The colour shown stays beside it.
    const Rgb shown = photo().Pixel(at.x(), at.y());
    QCOMPARE(form->statusPanels()->panelText(StatusPanels::Red), QStringLiteral("R: %1").arg(shown.r));
    // The panel takes the room its text needs from the hint panel.
    const QRect panel = form->statusPanels()->panelRect(StatusPanels::Position);
    QVERIFY(panel.width() > form->statusPanels()->fontMetrics().horizontalAdvance(position()));
    // The first panel is width - 250 wide while the position panel takes nothing from it, so a
    // smaller value shows that room was handed over.
    QVERIFY(form->statusPanels()->firstPanelWidth() < form->width() - 250);
}

void StackViewTest::positionPanelTakesNoMoreThanTheHintPanelHas()
{
    // At this width the hint panel has 300 - 250 = 50 pixels to give, less than the position text
    // needs, so it has to stop at 0.
    form->resize(300, form->height());
    open(picture(QStringLiteral("imagej_hyperstack.tif")));
    for (int x = 0; x < 10; ++x)
        hover(QPoint(x, 2));
    QCOMPARE(form->statusPanels()->firstPanelWidth(), 0);
    form->resize(1000, form->height());
    // This gives 700. The 50 pixels taken at the narrow width stay taken after the resize, and the
    // ten moves took them once, not ten times.
    QCOMPARE(form->statusPanels()->firstPanelWidth(), 1000 - 250 - 50);
}

void StackViewTest::micronsInTheStatusBarAndTheFrameReadout_data()
{
    QTest::addColumn<QString>("file"); // empty: a BMP
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("frame");
    // Here a pixel is 0.5 µm wide and 0.4 µm high, so 3,2 becomes 1.5,0.8 and 25 px become 12.5 ×
    // 10.0.
    QTest::newRow("calibrated in cm") << QStringLiteral("size_cm.tif") << QStringLiteral("3,2 · 1.5,0.8 µm")
                                      << QStringLiteral("frame 25 × 25 px (12.5 × 10.0 µm), 25 % of the field");
    // The composite lists one sample for each channel. Channel 2 follows channel 1 by a whole
    // plane of 14 × 17 = 238 samples, so the two indexes are 37 and 275.
    QTest::newRow("ImageJ hyperstack")
        << QStringLiteral("imagej_hyperstack.tif")
        << QStringLiteral("3,2 · 0.75,0.6 µm · value %1, %2")
               .arg(rawSample(QStringLiteral("imagej_hyperstack.tif"), 2 * 17 + 3, false),
                    rawSample(QStringLiteral("imagej_hyperstack.tif"), 14 * 17 + 2 * 17 + 3, false))
        << QStringLiteral("frame 25 × 25 px (6.25 × 7.5 µm), 25 % of the field");
    // This file gives no micrometres at all: its texts are the same as those of the uncalibrated
    // picture.
    QTest::newRow("inches") << QStringLiteral("size_inch.tif") << QStringLiteral("3,2")
                            << QStringLiteral("frame 25 × 25 px, 25 % of the field");
    QTest::newRow("uncalibrated") << QStringLiteral("size_none.tif") << QStringLiteral("3,2")
                                  << QStringLiteral("frame 25 × 25 px, 25 % of the field");
    QTest::newRow("BMP") << QString() << QStringLiteral("3,2") << QStringLiteral("frame 25 × 25 px, 25 % of the field");
}

void StackViewTest::micronsInTheStatusBarAndTheFrameReadout()
{
    QFETCH(QString, file);
    QFETCH(QString, position);
    QFETCH(QString, frame);
    if (file.isEmpty()) {
        // The BMP goes into the temporary folder, which cleanup() removes.
        const QString bmp = dir->filePath(QStringLiteral("cells.bmp"));
        WriteBmpFile(RasterRows(Raster(30, 20, Rgb{90, 120, 150})), QFile::encodeName(bmp).toStdString());
        open(bmp);
    } else {
        open(picture(file));
    }
    hover(QPoint(3, 2));
    QCOMPARE(this->position(), position);
    QTest::keyClick(form->view(), Qt::Key_F);
    QCOMPARE(note(), frame);
    // A picture that says no more than "x,y" keeps the panels as laid out.
    if (position == QStringLiteral("3,2"))
        QCOMPARE(form->statusPanels()->firstPanelWidth(), form->width() - 250);
}

void StackViewTest::savedPictureIsWhatTheViewShows()
{
    open(picture(QStringLiteral("stack_first_plane_empty.tif")));
    keys(QStringLiteral("."));
    // Narrowing the range makes the view differ from the picture's automatic look, so saving that
    // look instead would be noticed.
    QTest::keyClick(form->view(), Qt::Key_BracketLeft, Qt::ControlModifier);
    const QString saved = dir->filePath(QStringLiteral("saved.bmp"));
    dialogs->AnswerFile(saved);
    form->findChild<QAction *>(QStringLiteral("FileSaveBitmapItem"))->trigger();
    QVERIFY(dialogs->messages.isEmpty());
    QVERIFY(SamePixels(ConvertTo24Bit(ReadBmpFile(QFile::encodeName(saved).toStdString())), photo()));
    // Confirms that the keys did change the picture; without this, the comparison above could pass
    // on unchanged pixels.
    QVERIFY(!SamePixels(photo(), expected(QStringLiteral("stack_first_plane_empty.tif.1.0.composite"))));
}

QTEST_MAIN(StackViewTest)
#include "stack_view_test.moc"
