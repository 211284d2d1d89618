/*
 * Runs the real main window through a small folder of pictures and checks what the user would see.
 * Before each case a fresh folder, state folder, dialog script and window are set up. A case then
 * opens a series, presses the paging keys and compares the picture shown, the marker count, the
 * note over the view and the dialogs recorded. Answers to a question or file dialog have to be
 * queued before the key press that raises it, because the press runs the whole move before it
 * returns. The files on disk take part too: a count exported on the way is read again when its
 * picture comes back.
 */
#include "base/raster.h"
#include "base/view_scale.h"
#include "render/row_source.h"
#include "export/bmp_writer.h"
#include "ui/picture_view.h"
#include "ui/speed_button_group.h"
#include "ui/tool_panel.h"
#include "ui/unit1.h"
#include "active_window.h"
#include "scripted_dialogs.h"
#include "support/state_folder.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace tallyra;

// A folder counted picture by picture: the start arguments, the keys that
// go through the series, the count that travels with each picture and the
// question before a count is left behind.
class SeriesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startArguments_data();
    void startArguments();
    void nextPictureBringsItsCountAsExported();
    void leavingUnexportedMarkersProposesTheCountBesideThePicture();
    void cancelledQuestionStaysOnThePicture();
    void endsOfTheSeriesOnlySaySo_data();
    void endsOfTheSeriesOnlySaySo();
    void openedPictureMakesItsFolderTheSeries();
    void unreadablePictureIsSteppedOver();
    void countThatDoesNotFitStaysToBeExported();
    void exportProposesTheShownPicturesCount_data();
    void exportProposesTheShownPicturesCount();
    void startWithPicturesChoosesTheMarkerTool();
    void movesKeepTheZoomChosen_data();
    void movesKeepTheZoomChosen();

private:
    QString path(const char *name) const { return dir->filePath(QLatin1String(name)); }
    // The same path as bytes in the file system's encoding, the form that OpenSeries and
    // WriteBmpFile are given. shownPicture() decodes the other way, so both ends compare as
    // QString.
    std::string systemPath(const char *name) const { return QFile::encodeName(path(name)).toStdString(); }
    void writePicture(const char *name, int width, int height = 30) const;
    void writeText(const char *name, const QByteArray &text) const;
    void key(QKeyCombination combination);
    QString note() const;
    QString shownPicture() const;

    // Holds the pictures and the count files of one case; QTemporaryDir deletes them when it is
    // destroyed.
    std::unique_ptr<QTemporaryDir> dir;
    // Each case sees only the journals it left.
    std::unique_ptr<testing::StateFolder> state;
    // Plays the user's part: it hands out the answers queued beforehand and records messages,
    // questions and file dialogs for the comparisons.
    std::unique_ptr<ScriptedDialogs> dialogs;
    // Built last and destroyed first, as it is constructed on *dialogs and works on files in dir.
    std::unique_ptr<TForm1> form;
};

// Builds what a case needs in order of dependence: files, state folder, dialogs, window. cleanup()
// takes it down in reverse. When a check in here fails, QTest does not run the case.
void SeriesTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    // Widths tell the pictures apart; cells10 sorts after cells2.
    writePicture("cells1.bmp", 40);
    writePicture("cells2.bmp", 50);
    writePicture("cells10.bmp", 60);
    // The format of a count file: a line naming the picture, then one marker to a line as a
    // letter, x and y. This one holds two markers, which is where the "2 markers" in the expected
    // notes comes from.
    writeText("cells2.txt", "; cells2.bmp\r\nR 5 5\r\nG 10 10\r\n");
    // No picture by its extension, so it must not add to the length of the series: the notes
    // expect "/ 3", not "/ 4".
    writeText("notes.txt", "not a picture");
    // In place before the window exists and dropped after it, so that it covers the window's whole
    // life.
    state = std::make_unique<testing::StateFolder>();
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(QStringLiteral("Tallyra"), *dialogs);
    QVERIFY(ShowActive(form.get()));
    // With the marker tool chosen, a left click on the picture sets a marker. The cases rely on
    // this to make a count that is not exported yet.
    form->panel()->Tools->markerButton()->click();
}

void SeriesTest::cleanup()
{
    form.reset();
    dialogs.reset();
    state.reset();
    dir.reset();
}

void SeriesTest::writePicture(const char *name, int width, int height) const
{
    // One flat colour is enough, since the cases look at the size and the file name and not at the
    // pixels.
    WriteBmpFile(RasterRows(Raster(width, height, Rgb{90, 120, 150})), systemPath(name));
}

void SeriesTest::writeText(const char *name, const QByteArray &text) const
{
    // Opened without QIODevice::Text, so the bytes land as given and \r\n is the same on each
    // platform. The file is closed when it goes out of scope, before the window reads it. An
    // existing file of the name is replaced.
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

void SeriesTest::key(QKeyCombination combination)
{
    // The combination carries key and modifiers in one value; QTest wants them apart. The view
    // gets the key, as it would while the user works on the picture.
    QTest::keyClick(form->view(), combination.key(), combination.keyboardModifiers());
}

QString SeriesTest::note() const
{
    // The label is found by its object name. A missing or hidden label gives an empty string, so a
    // match with an expected note also proves that the note is visible.
    const auto *readout = form->view()->findChild<QLabel *>(QStringLiteral("ZoomReadout"));
    return readout && readout->isVisible() ? readout->text() : QString();
}

QString SeriesTest::shownPicture() const { return QFile::decodeName(QByteArray::fromStdString(form->ImageFileName())); }

void SeriesTest::startArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("picture"); // empty: the window stays empty
    QTest::addColumn<QString>("note");
    // The rows are built before init() has made the folder, so its path is unknown here. An @
    // stands for it and is replaced when the case runs.
    QTest::addColumn<QString>("error");
    QTest::newRow("a folder opens its first picture")
        << QStringList{QStringLiteral(".")} << QStringLiteral("cells1.bmp")
        << QStringLiteral("1 / 3 · cells1.bmp · not counted yet") << QString();
    // Naming pictures makes a series of just those: cells1.bmp lies in the folder too, yet the
    // note says "1 / 2" and not "2 / 3".
    QTest::newRow("pictures named open the first named, with its count")
        << QStringList{QStringLiteral("cells2.bmp"), QStringLiteral("cells10.bmp")} << QStringLiteral("cells2.bmp")
        << QStringLiteral("1 / 2 · cells2.bmp · 2 markers from cells2.txt") << QString();
    QTest::newRow("a missing picture") << QStringList{QStringLiteral("gone.bmp")} << QString() << QString()
                                       << QStringLiteral("Cannot open @/gone.bmp: no such file or folder.");
    // This file exists, so it is turned down for its extension and not for being absent, unlike
    // gone.bmp above.
    QTest::newRow("not a picture")
        << QStringList{QStringLiteral("notes.txt")} << QString() << QString()
        << QStringLiteral("Cannot open @/notes.txt: not a picture (.bmp, .jpg, .jpeg, .tif, .tiff or .png)");
}

void SeriesTest::startArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, picture);
    QFETCH(QString, note);
    QFETCH(QString, error);
    std::vector<std::string> words;
    for (const QString &argument : arguments)
        words.push_back(QFile::encodeName(dir->filePath(argument)).toStdString());
    form->OpenSeries(words);
    // A start that fails has to leave the window empty and say why in exactly one message.
    if (picture.isEmpty()) {
        QVERIFY(form->ImageFileName().empty());
        QCOMPARE(form->windowTitle(), QStringLiteral("[Empty] - Tallyra"));
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(dialogs->messages[0].text, QString(error).replace(QLatin1Char('@'), dir->path()));
        return;
    }
    QVERIFY(dialogs->messages.isEmpty());
    QCOMPARE(shownPicture(), path(picture.toLatin1().constData()));
    // The local variable hides the method of the same name, hence this->.
    QCOMPARE(this->note(), note);
    // Markers read from a count file are no unexported change. If they were, the next move would
    // ask about them.
    QVERIFY(!form->session().history().IsDirty());
}

void SeriesTest::nextPictureBringsItsCountAsExported()
{
    form->OpenSeries({systemPath(".")});
    key(Qt::ControlModifier | Qt::Key_PageDown);
    QCOMPARE(shownPicture(), path("cells2.bmp"));
    // The width shows that the layers were rebuilt for the new picture and that not just the file
    // name moved on.
    QCOMPARE(form->session().layers().width(), 50);
    QCOMPARE(form->session().store().MarkerCount(), 2);
    QCOMPARE(note(), QStringLiteral("2 / 3 · cells2.bmp · 2 markers from cells2.txt"));
    // Nothing changed since the count was read: going on asks nothing.
    key(Qt::ControlModifier | Qt::Key_PageDown);
    QVERIFY(dialogs->questions.isEmpty());
    QCOMPARE(shownPicture(), path("cells10.bmp"));
    // cells10.bmp has no count beside it, so the two markers of cells2.bmp must be gone rather
    // than carried along.
    QCOMPARE(form->session().store().MarkerCount(), 0);
    key(Qt::ControlModifier | Qt::Key_PageUp);
    QCOMPARE(shownPicture(), path("cells2.bmp"));
    QCOMPARE(form->session().store().MarkerCount(), 2);
}

void SeriesTest::leavingUnexportedMarkersProposesTheCountBesideThePicture()
{
    form->OpenSeries({systemPath(".")});
    // toView() turns a point of the picture into one of the viewport. The marker therefore lands
    // on picture point 12, 14, which the exported line "R 12 14" must repeat.
    QTest::mouseClick(form->view()->viewport(), Qt::LeftButton, {}, form->view()->toView(QPoint(12, 14)));
    QCOMPARE(form->session().store().MarkerCount(), 1);
    dialogs->exportAnswers.push_back(UnexportedAnswer::Export);
    // Enter in the dialog confirms the name it proposes.
    dialogs->AnswerFile(path("cells1.txt"));
    key(Qt::ControlModifier | Qt::Key_PageDown);
    QCOMPARE(dialogs->questions.size(), 1);
    QCOMPARE(dialogs->fileDialogs.size(), 1);
    // The name the dialog proposed is checked on its own, because the scripted answer would lead
    // to the right file whatever was proposed.
    QCOMPARE(dialogs->fileDialogs[0].fileName, path("cells1.txt"));
    QFile written(path("cells1.txt"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The marker line has to close the file, line end included; what stands before it is left open
    // here.
    QVERIFY(written.readAll().endsWith("R 12 14\r\n"));
    // Once the export is done, the move that raised the question is completed.
    QCOMPARE(shownPicture(), path("cells2.bmp"));
    // Back again, the count just written comes with the picture.
    key(Qt::ControlModifier | Qt::Key_PageUp);
    QCOMPARE(form->session().store().MarkerCount(), 1);
    QCOMPARE(note(), QStringLiteral("1 / 3 · cells1.bmp · 1 marker from cells1.txt"));
}

void SeriesTest::cancelledQuestionStaysOnThePicture()
{
    form->OpenSeries({systemPath(".")});
    QTest::mouseClick(form->view()->viewport(), Qt::LeftButton, {}, form->view()->toView(QPoint(12, 14)));
    // Cancel gives up the move as well as the export: the picture and its marker stay, and no file
    // is written.
    dialogs->exportAnswers.push_back(UnexportedAnswer::Cancel);
    key(Qt::ControlModifier | Qt::Key_PageDown);
    QCOMPARE(shownPicture(), path("cells1.bmp"));
    QCOMPARE(form->session().store().MarkerCount(), 1);
    QVERIFY(!QFile::exists(path("cells1.txt")));
}

void SeriesTest::endsOfTheSeriesOnlySaySo_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("note");
    QTest::newRow("past the last") << QStringLiteral("cells10.bmp") << int(Qt::Key_PageDown)
                                   << QStringLiteral("The last picture of the series");
    QTest::newRow("before the first") << QStringLiteral("cells1.bmp") << int(Qt::Key_PageUp)
                                      << QStringLiteral("The first picture of the series");
}

void SeriesTest::endsOfTheSeriesOnlySaySo()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QString, note);
    form->OpenSeries({QFile::encodeName(dir->filePath(start)).toStdString()});
    // An unexported marker is set on purpose. At the end of the series the picture is not left, so
    // even with it the key must raise no question.
    QTest::mouseClick(form->view()->viewport(), Qt::LeftButton, {}, form->view()->toView(QPoint(3, 3)));
    this->key(Qt::ControlModifier | Qt::Key(key));
    QCOMPARE(shownPicture(), dir->filePath(start));
    QCOMPARE(this->note(), note);
    QVERIFY(dialogs->questions.isEmpty());
    QCOMPARE(form->session().store().MarkerCount(), 1);
}

void SeriesTest::openedPictureMakesItsFolderTheSeries()
{
    // The window is still empty here, so there is nothing to page through and the key only brings
    // a note.
    key(Qt::ControlModifier | Qt::Key_PageDown);
    QCOMPARE(note(), QStringLiteral("No series: open a picture first"));
    dialogs->AnswerFile(path("cells2.bmp"));
    form->FileOpen1Execute();
    // The open command reads no count: the picture comes as the open command brings it.
    QCOMPARE(form->session().store().MarkerCount(), 0);
    key(Qt::ControlModifier | Qt::Key_PageDown);
    QCOMPARE(shownPicture(), path("cells10.bmp"));
    // One file was opened, yet the series is its whole folder: cells2.bmp is second of three, and
    // the next is "3 / 3".
    QCOMPARE(note(), QStringLiteral("3 / 3 · cells10.bmp · not counted yet"));
}

void SeriesTest::unreadablePictureIsSteppedOver()
{
    // The name passes as a picture and the content does not, so the failure comes when the move
    // tries to read it.
    writeText("cells5.bmp", "no bitmap");
    form->OpenSeries({systemPath("cells2.bmp"), systemPath("cells5.bmp"), systemPath("cells10.bmp")});
    key(Qt::ControlModifier | Qt::Key_PageDown);
    QCOMPARE(dialogs->messages.size(), 1);
    // After the failed move the old picture and its two markers are still there, with one message
    // shown.
    QCOMPARE(shownPicture(), path("cells2.bmp"));
    QCOMPARE(form->session().store().MarkerCount(), 2);
    // The second press goes on from cells5.bmp instead of trying it again. Otherwise the message
    // would come each time and cells10.bmp could not be reached.
    key(Qt::ControlModifier | Qt::Key_PageDown);
    QCOMPARE(shownPicture(), path("cells10.bmp"));
    QCOMPARE(dialogs->messages.size(), 1);
}

void SeriesTest::countThatDoesNotFitStaysToBeExported()
{
    // Past the right edge of the 40 pixel wide picture: moved onto it.
    writeText("cells1.txt", "; cells1.bmp\r\nR 100 5\r\n");
    form->OpenSeries({systemPath("cells1.bmp")});
    QCOMPARE(form->session().store().MarkerCount(), 1);
    // The marker was read at x 100 and moved onto the picture, so the markers no longer match the
    // file. The count is held as changed although the user did nothing.
    QVERIFY(form->session().history().IsDirty());
}

void SeriesTest::exportProposesTheShownPicturesCount_data()
{
    QTest::addColumn<QByteArray>("plain");         // cells10.txt; empty: none
    QTest::addColumn<QByteArray>("withExtension"); // cells10.bmp.txt; empty: none
    QTest::addColumn<bool>("leaving");             // asked on leaving the picture instead of by Ctrl+E
    QTest::addColumn<int>("markers");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("proposed");
    const QString leftAlone = QStringLiteral("3 / 3 · cells10.bmp · cells10.txt beside the picture is not its "
                                             "count: left alone");
    const QByteArray notes = "Bad staining, count again\r\n";
    // Its first line names cells10.png. The base name fits cells10.bmp but the extension does not,
    // so this is the count of another picture.
    const QByteArray otherPicture = "; /run 1/cells10.png\r\nR 5 5\r\n";
    // The case exports cells1.txt on its way here. The proposal must follow the picture shown and
    // not repeat the last name used.
    QTest::newRow("not counted yet, after a count exported on leaving the picture before")
        << QByteArray() << QByteArray() << false << 0 << QStringLiteral("3 / 3 · cells10.bmp · not counted yet")
        << QStringLiteral("cells10.txt");
    // cells10.txt is taken by something that is not this picture's count. The proposal moves to
    // the longer name, so that confirming it does not overwrite the notes.
    QTest::newRow("beside a notes file") << notes << QByteArray() << false << 0 << leftAlone
                                         << QStringLiteral("cells10.bmp.txt");
    QTest::newRow("beside the count of another picture of the name")
        << otherPicture << QByteArray() << false << 0 << leftAlone << QStringLiteral("cells10.bmp.txt");
    // The folder in the first line differs, but the file name matches, and that is enough for the
    // count to be taken.
    QTest::newRow("its count under its own name")
        << otherPicture << QByteArray("; /elsewhere/cells10.bmp\r\nR 3 4\r\n") << false << 1
        << QStringLiteral("3 / 3 · cells10.bmp · 1 marker from cells10.bmp.txt") << QStringLiteral("cells10.bmp.txt");
    QTest::newRow("leaving a picture beside a notes file")
        << notes << QByteArray() << true << 0 << leftAlone << QStringLiteral("cells10.bmp.txt");
}

void SeriesTest::exportProposesTheShownPicturesCount()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, withExtension);
    QFETCH(bool, leaving);
    QFETCH(int, markers);
    QFETCH(QString, note);
    QFETCH(QString, proposed);
    if (!plain.isEmpty())
        writeText("cells10.txt", plain);
    if (!withExtension.isEmpty())
        writeText("cells10.bmp.txt", withExtension);
    form->OpenSeries({systemPath(".")});
    // Gives cells1.bmp a count to export. The first key press then raises the question and the
    // first file dialog; the second finds the count of cells2.bmp unchanged and asks nothing.
    QTest::mouseClick(form->view()->viewport(), Qt::LeftButton, {}, form->view()->toView(QPoint(12, 14)));
    dialogs->exportAnswers.push_back(UnexportedAnswer::Export);
    dialogs->AnswerFile(path("cells1.txt"));
    key(Qt::ControlModifier | Qt::Key_PageDown);
    key(Qt::ControlModifier | Qt::Key_PageDown);
    QCOMPARE(shownPicture(), path("cells10.bmp"));
    QCOMPARE(this->note(), note);
    QVERIFY(dialogs->messages.isEmpty());
    QCOMPARE(form->session().store().MarkerCount(), markers);
    if (leaving) {
        // Leaving asks only about changes, so cells10.bmp needs a marker of its own first.
        QTest::mouseClick(form->view()->viewport(), Qt::LeftButton, {}, form->view()->toView(QPoint(20, 20)));
        dialogs->exportAnswers.push_back(UnexportedAnswer::Export);
        key(Qt::ControlModifier | Qt::Key_PageUp);
    } else {
        key(Qt::ControlModifier | Qt::Key_E);
    }
    // One dialog for cells1.txt on the way, one for the picture shown. No answer is queued for the
    // second, which counts as cancelling it.
    QCOMPARE(dialogs->fileDialogs.size(), 2);
    QCOMPARE(dialogs->fileDialogs.last().fileName, path(proposed.toLatin1().constData()));
    // Cancelled: the picture and whatever lies beside it stay.
    QCOMPARE(shownPicture(), path("cells10.bmp"));
    // cells10.txt exists just when the row put it there: the cancelled export neither wrote nor
    // removed it.
    QCOMPARE(QFile(path("cells10.txt")).exists(), !plain.isEmpty());
}

void SeriesTest::startWithPicturesChoosesTheMarkerTool()
{
    // init() has chosen the marker tool already. Without switching to the hand first, the checks
    // below would hold even if the start chose nothing.
    form->panel()->Tools->handButton()->click();
    form->OpenSeries({systemPath("cells1.bmp")});
    QVERIFY(form->panel()->Tools->markerButton()->isChecked());
    QVERIFY(!form->view()->panLayerShown());
    QTest::mouseClick(form->view()->viewport(), Qt::LeftButton, {}, form->view()->toView(QPoint(12, 14)));
    QCOMPARE(form->session().store().MarkerCount(), 1);
}

void SeriesTest::movesKeepTheZoomChosen_data()
{
    QTest::addColumn<QList<int>>("zoomKeys"); // pressed with Ctrl on the first picture
    QTest::addColumn<bool>("fitted");         // the next comes fitted, else at the first one's scale
    const int in = Qt::Key_Plus;
    const int fit = Qt::Key_0;
    QTest::newRow("100 %") << QList<int>{} << false;
    QTest::newRow("zoomed in twice") << QList<int>{in, in} << false;
    QTest::newRow("zoomed out") << QList<int>{int(Qt::Key_Minus)} << false;
    QTest::newRow("fitted to the view") << QList<int>{fit} << true;
    // Zooming in after fitting ends the fitting: from then on the scale reached is carried to the
    // next picture as it is.
    QTest::newRow("fitted, then zoomed in") << QList<int>{fit, in} << false;
}

void SeriesTest::movesKeepTheZoomChosen()
{
    QFETCH(QList<int>, zoomKeys);
    QFETCH(bool, fitted);
    // Of another shape than cells1: fitted, it has a scale of its own.
    writePicture("tall.bmp", 40, 120);
    key(Qt::ControlModifier | Qt::Key_Plus);
    form->OpenSeries({systemPath("cells1.bmp"), systemPath("tall.bmp")});
    // The first picture of a start comes at 100 %, whatever the zoom before.
    QCOMPARE(form->view()->scale(), ViewScale());
    for (int zoomKey : zoomKeys)
        key(Qt::ControlModifier | Qt::Key(zoomKey));
    const ViewScale first = form->view()->scale();
    key(Qt::ControlModifier | Qt::Key_PageDown);
    QCOMPARE(shownPicture(), path("tall.bmp"));
    if (fitted) {
        // The scale that fits tall.bmp must differ from the one that fitted cells1.bmp. Were they
        // equal, a scale merely carried over would pass the next check.
        QVERIFY(form->view()->fittingScale() != first);
        QCOMPARE(form->view()->scale(), form->view()->fittingScale());
    } else {
        QCOMPARE(form->view()->scale(), first);
    }
}

// The Q_OBJECT class is defined in a .cpp, so moc's output has to be included after it.
QTEST_MAIN(SeriesTest)
#include "series_test.moc"
