/*
 * Sends key presses to the picture view of a real form and checks the counting frame in the layer
 * state, the readout text, the view's pixels and a saved bitmap. Each test works on a new form
 * with a plain 120 by 90 picture already open. The grid is switched through its check box, and a
 * file dialog takes its answer from a queue that has to be filled before the command that asks.
 */
#include "base/raster.h"
#include "picture_files/bmp_reader.h"
#include "render/row_source.h"
#include "export/bmp_writer.h"
#include "ui/picture_view.h"
#include "ui/tool_panel.h"
#include "ui/unit1.h"
#include "active_window.h"
#include "scripted_dialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tallyra;

// F shows the counting frame in every field of the grid, [ and ] size it,
// and a window where F was never pressed looks as it always did.
class CountingFrameTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fShowsTheGridWithTheFrameAndHidesBoth();
    void fLeavesAGridShownBeforeIt();
    void hidingTheGridHidesTheFrame();
    void keysSizeTheFrameAndTheReadoutNamesIt_data();
    void keysSizeTheFrameAndTheReadoutNamesIt();
    void savedPictureHoldsTheFrame();
    void withoutFTheViewIsAsBefore();

private:
    QString path(const char *name) const { return dir->filePath(QLatin1String(name)); }
    void press(int key) { QTest::keyClick(form->view(), key); }
    QString note() const;
    QImage shown() const { return form->view()->viewport()->grab().toImage(); }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
};

void CountingFrameTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    WriteBmpFile(RasterRows(Raster(120, 90, Rgb{90, 120, 150})), QFile::encodeName(path("cells.bmp")).toStdString());
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(QStringLiteral("Tallyra"), *dialogs);
    QVERIFY(ShowActive(form.get()));
    form->OpenSeries({QFile::encodeName(path("cells.bmp")).toStdString()});
}

void CountingFrameTest::cleanup()
{
    // The form goes first because it works through the dialogs object it was given by reference;
    // the folder goes last, once nothing uses its files.
    form.reset();
    dialogs.reset();
    dir.reset();
}

QString CountingFrameTest::note() const
{
    // A missing or hidden readout gives an empty string, so a test that expects a text fails on
    // the comparison and not on a null pointer.
    const auto *readout = form->view()->findChild<QLabel *>(QStringLiteral("ZoomReadout"));
    return readout && readout->isVisible() ? readout->text() : QString();
}

void CountingFrameTest::fShowsTheGridWithTheFrameAndHidesBoth()
{
    QVERIFY(!form->session().layers().FrameDrawn());
    press(Qt::Key_F);
    QVERIFY(form->panel()->GridCheckBox->isChecked());
    QVERIFY(form->session().layers().GridShown());
    QVERIFY(form->session().layers().FrameDrawn());
    press(Qt::Key_F);
    QVERIFY(!form->session().layers().Frame().Shown());
    QVERIFY(!form->panel()->GridCheckBox->isChecked());
    QVERIFY(!form->session().layers().GridShown());
    QCOMPARE(note(), QStringLiteral("The counting frame is hidden"));
}

void CountingFrameTest::fLeavesAGridShownBeforeIt()
{
    // The grid is on before F is pressed, so the second F has to take away the frame alone.
    form->panel()->GridCheckBox->click();
    press(Qt::Key_F);
    press(Qt::Key_F);
    QVERIFY(!form->session().layers().Frame().Shown());
    QVERIFY(form->panel()->GridCheckBox->isChecked());
    QVERIFY(form->session().layers().GridShown());
}

void CountingFrameTest::hidingTheGridHidesTheFrame()
{
    press(Qt::Key_F);
    form->panel()->GridCheckBox->click();
    QVERIFY(!form->session().layers().Frame().Shown());
    // F then shows the frame again, and the grid with it.
    press(Qt::Key_F);
    QVERIFY(form->session().layers().FrameDrawn());
}

void CountingFrameTest::keysSizeTheFrameAndTheReadoutNamesIt_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("readout");
    // The field is 50 pixels square, an area of 2500. A side of 25 covers 625, which is 25 %. Each
    // bracket key changes the side by 5: 30 gives 900 or 36 %, and 15 gives 225 or 9 %.
    QTest::newRow("F") << QList<int>{Qt::Key_F} << QStringLiteral("frame 25 × 25 px, 25 % of the field");
    QTest::newRow("larger") << QList<int>{Qt::Key_F, Qt::Key_BracketRight}
                            << QStringLiteral("frame 30 × 30 px, 36 % of the field");
    QTest::newRow("smaller twice") << QList<int>{Qt::Key_F, Qt::Key_BracketLeft, Qt::Key_BracketLeft}
                                   << QStringLiteral("frame 15 × 15 px, 9 % of the field");
    // Six steps up from 25 would make 55; the side stops at the field's 50.
    QTest::newRow("whole field") << QList<int>{Qt::Key_F,
                                               Qt::Key_BracketRight,
                                               Qt::Key_BracketRight,
                                               Qt::Key_BracketRight,
                                               Qt::Key_BracketRight,
                                               Qt::Key_BracketRight,
                                               Qt::Key_BracketRight}
                                 << QStringLiteral("frame 50 × 50 px, 100 % of the field");
    // No F comes first, so the bracket key alone has to bring up the readout. The side ends at 5
    // and not at 0: 25 of 2500 pixels is 1 %.
    QTest::newRow("smallest") << QList<int>{Qt::Key_BracketLeft, Qt::Key_BracketLeft, Qt::Key_BracketLeft,
                                            Qt::Key_BracketLeft, Qt::Key_BracketLeft}
                              << QStringLiteral("frame 5 × 5 px, 1 % of the field");
}

void CountingFrameTest::keysSizeTheFrameAndTheReadoutNamesIt()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, readout);
    for (int key : keys)
        press(key);
    QCOMPARE(note(), readout);
}

void CountingFrameTest::savedPictureHoldsTheFrame()
{
    press(Qt::Key_F);
    dialogs->AnswerFile(path("framed.bmp"));
    form->FileSaveBitmap1Execute();
    QVERIFY(dialogs->messages.isEmpty());
    const Raster saved = ReadBmpFile(QFile::encodeName(path("framed.bmp")).toStdString()).pixels;
    // Spacing 50, side 25: the first field's frame has its left edge at
    // x = 12, solid from the field's top, and its top edge at y = 12,
    // dashed from x = 13 on, four pixels black and four white.
    QCOMPARE(saved.Pixel(12, 1), kBlack);
    // The three samples along this edge fit dashes counted in eights from x = 0: 13 % 8 is 5 and
    // 20 % 8 is 4, both in the white half, while 16 % 8 is 0 and black.
    QCOMPARE(saved.Pixel(13, 12), kWhite);
    QCOMPARE(saved.Pixel(16, 12), kBlack);
    QCOMPARE(saved.Pixel(20, 12), kWhite);
    QCOMPARE(saved.Pixel(20, 13), (Rgb{90, 120, 150}));
}

void CountingFrameTest::withoutFTheViewIsAsBefore()
{
    const QImage before = shown();
    press(Qt::Key_F);
    // Without this check the last comparison would also pass if F drew nothing.
    QVERIFY(shown() != before);
    press(Qt::Key_F);
    QCOMPARE(shown(), before);
}

QTEST_MAIN(CountingFrameTest)
#include "counting_frame_test.moc"
