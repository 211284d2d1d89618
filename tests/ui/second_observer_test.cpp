/*
 * Tests the overlay that compares the open count with a second observer's file. init() writes a
 * picture with a count of three markers and a second count that makes one match and three
 * disagreements with it. openSecond() queues the file name and presses O; from then on N and
 * Shift+N step through the disagreements, A and X decide them, and the note tells the state.
 * Matching after an edit comes later than the edit itself, so waitForMatch() must stand between an
 * edit and a check that depends on it.
 */
#include "ui/second_observer.h"

#include "base/raster.h"
#include "render/row_source.h"
#include "export/bmp_writer.h"
#include "ui/picture_view.h"
#include "ui/speed_button_group.h"
#include "ui/tool_panel.h"
#include "ui/unit1.h"
#include "active_window.h"
#include "scripted_dialogs.h"

#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace tallyra;

// O lays a second observer's count over the picture, the read-out tells
// the agreement, every edit is matched again, N and Shift+N centre the
// disagreements in turn, and A and X settle them.
class SecondObserverTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void oShowsTheAgreementAsCompareTellsIt();
    void blindCountingHidesTheAgreement();
    void oAgainHidesItAndTheViewIsAsBefore();
    void theOverlayFollowsEveryEdit();
    void nAndShiftNCentreTheDisagreementsInOrder_data();
    void nAndShiftNCentreTheDisagreementsInOrder();
    void aFileThatCannotBeReadShowsItsError();
    void aAndXTakeASideOfTheOneMarkedOrUnderThePointer_data();
    void aAndXTakeASideOfTheOneMarkedOrUnderThePointer();
    void nRingsTheDisagreementAtThePicturesEdgeAndFarOut_data();
    void nRingsTheDisagreementAtThePicturesEdgeAndFarOut();

private:
    QString path(const char *name) const { return dir->filePath(QLatin1String(name)); }
    void write(const char *name, const QByteArray &text);
    void press(int key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(form->view(), key, modifiers); }
    void openSecond(const char *name = "second.txt");
    void pointAt(QPoint picture)
    {
        QCursor::setPos(form->view()->viewport()->mapToGlobal(form->view()->toView(picture)));
    }
    QString note() const;
    QImage shown() const { return form->view()->viewport()->grab().toImage(); }
    // Waits until the edits are matched.
    void waitForMatch();

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
};

void SecondObserverTest::write(const char *name, const QByteArray &text)
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

void SecondObserverTest::init()
{
    QCursor::setPos(0, 0);
    dir = std::make_unique<QTemporaryDir>();
    WriteBmpFile(RasterRows(Raster(3000, 2000, Rgb{90, 120, 150})), QFile::encodeName(path("cells.bmp")).toStdString());
    // A pair of one class, a pair of two classes, one only here and one
    // only there.
    write("cells.txt", "; cells.bmp\r\nR 100 100\r\nG 1500 1200\r\nB 1800 600\r\n");
    // Against the 10 pixel radius the R markers are 5 apart and match, while G and K are about 2.8
    // apart and form a pair of two classes. B at 1800, 600 has no partner, nor has the second
    // count's G at 900, 900. Nearly all the notes expected below rest on these places.
    write("second.txt", "; cells.bmp\r\nR 103 104\r\nK 1502 1198\r\nG 900 900\r\n");
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(QStringLiteral("Tallyra"), *dialogs);
    QVERIFY(ShowActive(form.get()));
    form->OpenSeries({QFile::encodeName(path("cells.bmp")).toStdString()});
    QCOMPARE(form->session().store().MarkerCount(), 3);
    form->panel()->Tools->markerButton()->click();
}

void SecondObserverTest::cleanup()
{
    form.reset();
    dialogs.reset();
    dir.reset();
}

void SecondObserverTest::openSecond(const char *name)
{
    dialogs->AnswerFile(path(name));
    press(Qt::Key_O);
}

QString SecondObserverTest::note() const
{
    const auto *readout = form->view()->findChild<QLabel *>(QStringLiteral("ZoomReadout"));
    return readout && readout->isVisible() ? readout->text() : QString();
}

// The spy is set up after the edit and sees only what is emitted from then on, so this works
// because the match is made later, from the event loop. Call it directly after the edit, with no
// event handling in between.
void SecondObserverTest::waitForMatch()
{
    QSignalSpy matched(form->findChild<SecondObserver *>(), &SecondObserver::matched);
    QVERIFY(matched.wait());
}

void SecondObserverTest::oShowsTheAgreementAsCompareTellsIt()
{
    openSecond();
    QCOMPARE(dialogs->fileDialogs.last().title, QStringLiteral("Open a second observer's count"));
    // Dice is twice the matches over the markers of both counts: 2 * 1 / (3 + 3) = 0.333. The pair
    // of two classes does not count as a match.
    QCOMPARE(note(), QStringLiteral("Second count second.txt · radius 10 px · 1 matched, 1 of two classes, "
                                    "1 only here, 1 only there · Dice 0.333"));
}

void SecondObserverTest::blindCountingHidesTheAgreement()
{
    // Blind counting is on before the file is opened, so neither note may give a number: no
    // matches, no Dice and no place such as 1 of 3.
    press(Qt::Key_B);
    openSecond();
    QCOMPARE(note(), QStringLiteral("Second count second.txt · radius 10 px"));
    press(Qt::Key_N);
    QCOMPARE(note(), QStringLiteral("Disagreement: only in this count"));
}

void SecondObserverTest::oAgainHidesItAndTheViewIsAsBefore()
{
    // The second count's lone G lies here, so the overlay has something to draw in view and the
    // grab must change.
    form->view()->centreOn(QPoint(900, 900));
    const QImage before = shown();
    openSecond();
    QVERIFY(shown() != before);
    press(Qt::Key_O);
    QCOMPARE(note(), QStringLiteral("The second count is hidden"));
    QCOMPARE(shown(), before);
    QCOMPARE(dialogs->fileDialogs.size(), 1);
}

void SecondObserverTest::theOverlayFollowsEveryEdit()
{
    openSecond();
    // Placing the G that only the second count has settles it; undo brings
    // the disagreement back.
    form->view()->centreOn(QPoint(900, 900));
    // The click at 901, 899 is about 1.4 pixels from the second count's G, well within the radius,
    // so the two match and two of the three disagreements are left.
    press(Qt::Key_2);
    QTest::mouseClick(form->view()->viewport(), Qt::LeftButton, {}, form->view()->toView(QPoint(901, 899)));
    waitForMatch();
    press(Qt::Key_N);
    QCOMPARE(note(), QStringLiteral("Disagreement 1 of 2: only in this count"));
    press(Qt::Key_Z, Qt::ControlModifier);
    waitForMatch();
    press(Qt::Key_N);
    QCOMPARE(note(), QStringLiteral("Disagreement 2 of 3: only in the second count"));
    // A right click removes the last marker, the one only here.
    form->view()->centreOn(QPoint(1800, 600));
    // The click is away from the marker at 1800, 600, which goes all the same because it is the
    // last one. With it goes its disagreement; from the one marked at 900, 900, now the first of
    // two, Shift+N wraps round to the last.
    QTest::mouseClick(form->view()->viewport(), Qt::RightButton, {}, form->view()->toView(QPoint(1750, 650)));
    waitForMatch();
    press(Qt::Key_N, Qt::ShiftModifier);
    QCOMPARE(note(), QStringLiteral("Disagreement 2 of 2: two classes"));
}

void SecondObserverTest::nAndShiftNCentreTheDisagreementsInOrder_data()
{
    QTest::addColumn<int>("zoomSteps");
    QTest::newRow("100 %") << 0;
    QTest::newRow("zoomed in") << 4;
    QTest::newRow("zoomed out") << -2;
}

void SecondObserverTest::nAndShiftNCentreTheDisagreementsInOrder()
{
    QFETCH(int, zoomSteps);
    for (int i = 0; i < std::abs(zoomSteps); ++i)
        press(zoomSteps > 0 ? Qt::Key_Plus : Qt::Key_Minus, Qt::ControlModifier);
    openSecond();
    const auto centre = [&] { return form->view()->toImage(form->view()->viewport()->rect().center()); };
    // The three places come from top to bottom, y 600, 900 and 1200. The fourth step wraps from
    // the last to the first, and the first Shift+N wraps back again.
    const struct {
        Qt::KeyboardModifiers modifiers;
        QPoint at;
        const char *note;
    } steps[] = {
        {{}, {1800, 600}, "Disagreement 1 of 3: only in this count"},
        {{}, {900, 900}, "Disagreement 2 of 3: only in the second count"},
        {{}, {1500, 1200}, "Disagreement 3 of 3: two classes"},
        {{}, {1800, 600}, "Disagreement 1 of 3: only in this count"},
        {Qt::ShiftModifier, {1500, 1200}, "Disagreement 3 of 3: two classes"},
        {Qt::ShiftModifier, {900, 900}, "Disagreement 2 of 3: only in the second count"},
    };
    // The size of a screen pixel in picture pixels: at a factor of 0.5 it is 2, and the centre may
    // be off by 3. The extra 1 allows for rounding to whole picture pixels.
    const double pixel = 1 / form->view()->scale().Factor();
    for (const auto &s : steps) {
        press(Qt::Key_N, s.modifiers);
        QCOMPARE(note(), QLatin1String(s.note));
        // Within a screen pixel, where the picture does not stop the scroll.
        const QPoint off = centre() - s.at;
        QVERIFY2(std::abs(off.x()) <= pixel + 1 && std::abs(off.y()) <= pixel + 1,
                 qPrintable(QStringLiteral("%1, %2").arg(off.x()).arg(off.y())));
    }
}

void SecondObserverTest::aFileThatCannotBeReadShowsItsError()
{
    dialogs->AnswerFile(path("missing.txt"));
    press(Qt::Key_O);
    QCOMPARE(dialogs->messages.size(), 1);
    QVERIFY(dialogs->messages.last().text.contains(QStringLiteral("missing.txt")));
    // The failed file must not count as opened, so N still finds no second count.
    press(Qt::Key_N);
    QCOMPARE(note(), QStringLiteral("No second count: O opens one"));
}

void SecondObserverTest::aAndXTakeASideOfTheOneMarkedOrUnderThePointer_data()
{
    QTest::addColumn<int>("key");
    // N presses before the key; with none, the pointer is over `at`.
    QTest::addColumn<int>("steps");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("markers");
    QTest::addColumn<QString>("told");
    const QString taken = QStringLiteral("The second count's side is taken · decided 1 of 3");
    const QString kept = QStringLiteral("This count's side is kept · decided 1 of 3");
    // The store starts with three markers. Taking the second side removes the one only here,
    // leaving 2, or adds the one only there, making 4. A pair of two classes is one marker in
    // either count, so the number stays 3, as it does with X.
    QTest::newRow("A on the one marked: removed") << int(Qt::Key_A) << 1 << QPoint(1800, 600) << 2 << taken;
    QTest::newRow("X on the one marked: kept") << int(Qt::Key_X) << 1 << QPoint(1800, 600) << 3 << kept;
    QTest::newRow("A under the pointer: added") << int(Qt::Key_A) << 0 << QPoint(900, 900) << 4 << taken;
    QTest::newRow("X under the pointer: left out") << int(Qt::Key_X) << 0 << QPoint(900, 900) << 3 << kept;
    QTest::newRow("A on a pair under the pointer") << int(Qt::Key_A) << 0 << QPoint(1500, 1200) << 3 << taken;
    QTest::newRow("A beside every mark") << int(Qt::Key_A) << 0 << QPoint(1200, 900) << 3
                                         << QStringLiteral("No open disagreement under the pointer");
}

void SecondObserverTest::aAndXTakeASideOfTheOneMarkedOrUnderThePointer()
{
    QFETCH(int, key);
    QFETCH(int, steps);
    QFETCH(QPoint, at);
    QFETCH(int, markers);
    QFETCH(QString, told);
    openSecond();
    for (int i = 0; i < steps; ++i)
        press(Qt::Key_N);
    form->view()->centreOn(at);
    pointAt(at);
    press(key);
    QCOMPARE(note(), told);
    QCOMPARE(int(form->session().store().MarkerCount()), markers);
    // One step, markers and decision together.
    press(Qt::Key_Z, Qt::ControlModifier);
    // In the row beside every mark the key decided nothing, and the undo must still leave the
    // three markers loaded from the file.
    QCOMPARE(int(form->session().store().MarkerCount()), 3);
    press(Qt::Key_N);
    QVERIFY2(note().contains(QStringLiteral(" of 3: ")) && !note().contains(QStringLiteral("decided")),
             qPrintable(note()));
}

void SecondObserverTest::nRingsTheDisagreementAtThePicturesEdgeAndFarOut_data()
{
    QTest::addColumn<bool>("fitted");
    QTest::newRow("100 %") << false;
    QTest::newRow("fitted") << true;
}

void SecondObserverTest::nRingsTheDisagreementAtThePicturesEdgeAndFarOut()
{
    QFETCH(bool, fitted);
    // Only the corner's marker lies in the second count, apart from what
    // this count has.
    write("corner.txt", "; cells.bmp\r\nR 100 100\r\nG 1500 1200\r\nB 1800 600\r\nK 2995 1996\r\n");
    if (fitted)
        press(Qt::Key_0, Qt::ControlModifier);
    openSecond("corner.txt");
    press(Qt::Key_N);
    QCOMPARE(note(), QStringLiteral("Disagreement 1 of 1: only in the second count"));
    // The marker is 5 pixels from the right edge and 4 from the bottom of the 3000 by 2000
    // picture, so at 100 % it cannot be centred and both scroll bars must stop at their ends.
    const QPoint corner(2995, 1996);
    // As far as the view goes, with the corner in sight.
    const QPoint at = form->view()->toView(corner);
    QVERIFY(form->view()->viewport()->rect().contains(at));
    if (!fitted) {
        QCOMPARE(form->view()->horizontalScrollBar()->value(), form->view()->horizontalScrollBar()->maximum());
        QCOMPARE(form->view()->verticalScrollBar()->value(), form->view()->verticalScrollBar()->maximum());
    }
    // The halo's white ring, which nothing else draws, is about it.
    const auto whiteAround = [&] {
        // Counts white pixels in a square of 41 by 41 around the marker. The square can reach past
        // the viewport's edge, so points outside the image are skipped. The place was taken after
        // N had scrolled, and it holds only while the view stays put.
        const QImage image = shown();
        int white = 0;
        for (int y = at.y() - 20; y <= at.y() + 20; ++y)
            for (int x = at.x() - 20; x <= at.x() + 20; ++x)
                if (image.rect().contains(x, y) && image.pixel(x, y) == qRgb(255, 255, 255))
                    ++white;
        return white;
    };
    QVERIFY(whiteAround() > 10);
    // Decided, it is no longer ringed.
    press(Qt::Key_X);
    QCOMPARE(whiteAround(), 0);
}

QTEST_MAIN(SecondObserverTest)
#include "second_observer_test.moc"
