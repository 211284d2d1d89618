/*
 * Drives a real main window with mouse and key events and compares the text of its counters and
 * its read-out label while B hides the counts and while it does not. Each test gets a new window
 * over a temporary folder; the steps that make a count appear sit in one helper, so a single table
 * of places serves the runs with and without B. Only the series case opens the prepared picture,
 * the others place markers straight away. A save takes its path from an answer scripted
 * beforehand.
 */
#include "base/raster.h"
#include "render/row_source.h"
#include "export/bmp_writer.h"
#include "ui/counter_edit.h"
#include "ui/picture_view.h"
#include "ui/speed_button_group.h"
#include "ui/tool_panel.h"
#include "ui/unit1.h"
#include "active_window.h"
#include "scripted_dialogs.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace tallyra;

// Blind counting: B hides every count the window shows, B again shows them,
// and a window where B was never pressed shows them as always.
class BlindCountingTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void blindHidesEveryCount_data();
    void blindHidesEveryCount();
    void withoutBEveryCountShows_data();
    void withoutBEveryCountShows();
    void countsSetWhileBlindShowAfterwards();
    void exportWritesEveryMarkerWhileBlind();

private:
    // The four counters come first and in the order of kMarkerClasses: counterText() subtracts to
    // get an index, and blindHidesEveryCount() takes anything up to CounterK for a counter. The
    // data table carries the values as int.
    enum class Place { CounterR, CounterG, CounterB, CounterK, SeriesNote, FullStore };

    QString path(const char *name) const { return dir->filePath(QLatin1String(name)); }
    void click(int x, int y);
    void pressB();
    QString note() const;
    // What the window shows at `place`, after doing what makes it show there.
    QString shownAt(Place place);
    QString counterText(Place place) const;

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedDialogs> dialogs;
    // The window is built on *dialogs, so it comes last here and is the first to go, in cleanup()
    // as well.
    std::unique_ptr<TForm1> form;
};

void BlindCountingTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    WriteBmpFile(RasterRows(Raster(40, 30, Rgb{90, 120, 150})), QFile::encodeName(path("cells.bmp")).toStdString());
    QFile count(path("cells.txt"));
    QVERIFY(count.open(QIODevice::WriteOnly));
    // One R and two G make the 3 markers that the note of the series tells.
    count.write("; cells.bmp\r\nR 5 5\r\nG 10 10\r\nG 12 10\r\n");
    count.close();
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(QStringLiteral("Tallyra"), *dialogs);
    QVERIFY(ShowActive(form.get()));
    form->panel()->Tools->markerButton()->click();
}

void BlindCountingTest::cleanup()
{
    form.reset();
    dialogs.reset();
    dir.reset();
}

void BlindCountingTest::click(int x, int y)
{
    // The position is in picture pixels and goes through toView() because the viewport takes the
    // mouse event in its own.
    QTest::mouseClick(form->view()->viewport(), Qt::LeftButton, {}, form->view()->toView(QPoint(x, y)));
}

void BlindCountingTest::pressB() { QTest::keyClick(form->view(), Qt::Key_B); }

QString BlindCountingTest::note() const
{
    const auto *readout = form->view()->findChild<QLabel *>(QStringLiteral("ZoomReadout"));
    return readout && readout->isVisible() ? readout->text() : QString();
}

// Each call adds to the window's state. A second call for a counter would place two more R and
// give 4 instead of 2, so blindHidesEveryCount() reads counters again with counterText() and
// repeats this call only for the notes.
QString BlindCountingTest::shownAt(Place place)
{
    switch (place) {
    case Place::CounterR:
    case Place::CounterG:
    case Place::CounterB:
    case Place::CounterK: {
        // Two R, one K, and none of B, whose counter shows 0.
        for (int x : {10, 20})
            click(x, 10);
        QTest::keyClick(form->view(), Qt::Key_4);
        click(30, 10);
        QTest::keyClick(form->view(), Qt::Key_1);
        return counterText(place);
    }
    case Place::SeriesNote:
        form->OpenSeries({QFile::encodeName(path("cells.bmp")).toStdString()});
        return note();
    case Place::FullStore: {
        // The session hands its store out as const; the cast lets the test fill it without 65,535
        // clicks, and the one click that follows finds no room and brings the note.
        auto &store = const_cast<MarkerStore &>(form->session().store());
        store.Batch([&] {
            for (std::size_t i = 0; i < MarkerStore::kCapacity; ++i)
                store.AddMarker(MarkerClass::K, 400, 300);
        });
        click(30, 30);
        return note();
    }
    }
    return {};
}

QString BlindCountingTest::counterText(Place place) const
{
    // CounterB, for one, is 2 - 0 = 2 and picks the third class; SeriesNote would give 4, so only
    // the four counters may come here.
    const MarkerClass c = kMarkerClasses[std::size_t(int(place) - int(Place::CounterR))];
    return form->panel()->counter(c)->text();
}

void BlindCountingTest::blindHidesEveryCount_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("blind");
    // A hidden counter is empty, not 0, also where the class has no markers.
    QTest::newRow("counter R") << int(Place::CounterR) << QStringLiteral("2") << QString();
    QTest::newRow("counter G") << int(Place::CounterG) << QStringLiteral("0") << QString();
    QTest::newRow("counter B") << int(Place::CounterB) << QStringLiteral("0") << QString();
    QTest::newRow("counter K") << int(Place::CounterK) << QStringLiteral("1") << QString();
    QTest::newRow("note of a move in the series")
        << int(Place::SeriesNote) << QStringLiteral("1 / 1 · cells.bmp · 3 markers from cells.txt")
        << QStringLiteral("1 / 1 · cells.bmp · counted in cells.txt");
    QTest::newRow("note of a full store")
        << int(Place::FullStore) << QStringLiteral("65,535 markers: the store is full")
        << QStringLiteral("The store is full");
}

void BlindCountingTest::blindHidesEveryCount()
{
    QFETCH(int, place);
    QFETCH(QString, shown);
    QFETCH(QString, blind);
    pressB();
    QCOMPARE(note(), QStringLiteral("Blind counting: the counts are hidden"));
    QCOMPARE(shownAt(Place(place)), blind);
    pressB();
    QCOMPARE(note(), QStringLiteral("The counts are shown"));
    // A counter shows its count at once; a note shows it when it comes again.
    QCOMPARE(Place(place) <= Place::CounterK ? counterText(Place(place)) : shownAt(Place(place)), shown);
}

void BlindCountingTest::withoutBEveryCountShows_data() { blindHidesEveryCount_data(); }

void BlindCountingTest::withoutBEveryCountShows()
{
    QFETCH(int, place);
    QFETCH(QString, shown);
    QCOMPARE(shownAt(Place(place)), shown);
}

void BlindCountingTest::countsSetWhileBlindShowAfterwards()
{
    pressB();
    click(10, 10);
    click(20, 10);
    QCOMPARE(form->panel()->counter(MarkerClass::R)->text(), QString());
    pressB();
    QCOMPARE(form->panel()->counter(MarkerClass::R)->text(), QStringLiteral("2"));
    QCOMPARE(form->panel()->counter(MarkerClass::K)->text(), QStringLiteral("0"));
}

void BlindCountingTest::exportWritesEveryMarkerWhileBlind()
{
    pressB();
    click(10, 10);
    click(20, 12);
    dialogs->AnswerFile(path("blind.txt"));
    form->FileSaveTextFileClick();
    QFile written(path("blind.txt"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    QVERIFY(text.contains("; Total markers: 2\r\n"));
    // The total and the marker lines, in the order of the clicks, are in the file though the
    // counters were hidden throughout.
    QVERIFY(text.endsWith("R 10 10\r\nR 20 12\r\n"));
    QVERIFY(dialogs->messages.isEmpty());
}

QTEST_MAIN(BlindCountingTest)
#include "blind_counting_test.moc"
