/*
 * Tests that an unexported count outlives a window that ends without closing, and that its journal
 * goes when the count is exported or discarded. leaveCount() plays the killed run: it opens a
 * picture, places markers, checks that the journal is on the disk and replaces the window through
 * newWindow(). The test then queues answers in the scripted dialogs, opens the picture again and
 * checks what was asked, what came back and whether the journal is still there. Pictures and
 * journals live in temporary folders made anew for each test.
 */
#include "base/raster.h"
#include "journal/journal_folder.h"
#include "journal/picture_identity.h"
#include "render/row_source.h"
#include "export/bmp_writer.h"
#include "ui/counter_edit.h"
#include "ui/picture_view.h"
#include "ui/speed_button_group.h"
#include "ui/spin_edit.h"
#include "ui/tool_panel.h"
#include "ui/unit1.h"
#include "active_window.h"
#include "scripted_dialogs.h"
#include "support/state_folder.h"

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <memory>

using namespace tallyra;

// The window after a crash: the unfinished count a killed run left, the
// question that brings it back, and the journal's going once the count is
// exported or let go.
class RecoveryTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startWithoutArgumentsAsksNothing();
    void openingAPictureAsksAboutItsCount_data();
    void openingAPictureAsksAboutItsCount();
    void exportAndDiscardTakeTheJournal_data();
    void exportAndDiscardTakeTheJournal();
    void nextWithNoPictureOffersTheUnfinishedCounts();
    void aStateFolderThatTakesNoFileIsSaidOnce();

private:
    QString path(const char *name) const { return dir->filePath(QLatin1String(name)); }
    std::string systemPath(const char *name) const { return QFile::encodeName(path(name)).toStdString(); }
    void writePicture(const char *name, int width) const;
    std::filesystem::path journalOf(const char *name) const
    {
        return JournalFileOf(state->Journals(), PictureKeyPath(systemPath(name)));
    }
    bool hasJournal(const char *name) const;
    void newWindow();
    void openPicture(const char *name);
    void click(QPoint picture);
    // A run that opens the picture, places `markers` markers at point size
    // `pointSize` and is killed: its journal stays.
    void leaveCount(const char *name, int markers, int pointSize);
    QString note() const;

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<testing::StateFolder> state;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
};

void RecoveryTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    state = std::make_unique<testing::StateFolder>();
    writePicture("cells1.bmp", 620);
    writePicture("cells2.bmp", 200);
    newWindow();
}

void RecoveryTest::cleanup()
{
    form.reset();
    dialogs.reset();
    state.reset();
    dir.reset();
}

void RecoveryTest::writePicture(const char *name, int width) const
{
    WriteBmpFile(RasterRows(Raster(width, 370, Rgb{90, 120, 150})), systemPath(name));
}

// Settles the journal before looking at the disk, so that the answer does not depend on how far
// the writing has come. It goes through the current window's session, so a window must exist.
bool RecoveryTest::hasJournal(const char *name) const
{
    form->session().SettleJournal();
    return std::filesystem::exists(journalOf(name));
}

// Destroys the old window without close(), so it gets no close event and asks nothing about
// unexported markers; this is what stands for the kill. The window goes before the dialogs it was
// built on. The new dialogs start with no answers and no records, so answers must be queued after
// this call.
void RecoveryTest::newWindow()
{
    form.reset();
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(QStringLiteral("Tallyra"), *dialogs);
    QVERIFY(ShowActive(form.get()));
    form->panel()->Tools->markerButton()->click();
}

void RecoveryTest::openPicture(const char *name)
{
    dialogs->AnswerFile(path(name));
    form->FileOpen1Execute();
}

void RecoveryTest::click(QPoint picture)
{
    QTest::mouseClick(form->view()->viewport(), Qt::LeftButton, {}, form->view()->toView(picture));
}

// Markers go in rows of 15, 40 pixels apart across and 36 down. With 150 of them the last, i =
// 149, lands at x 20 + 14 * 40 = 580 and y 20 + 9 * 36 = 344, inside the 620 by 370 picture. A
// larger count or a narrower picture must be checked against this.
void RecoveryTest::leaveCount(const char *name, int markers, int pointSize)
{
    openPicture(name);
    form->panel()->SizeSpinEdit->setValue(pointSize);
    for (int i = 0; i < markers; ++i)
        click(QPoint(20 + i % 15 * 40, 20 + i / 15 * 36));
    QCOMPARE(int(form->session().store().MarkerCount()), markers);
    QVERIFY(hasJournal(name));
    newWindow();
}

QString RecoveryTest::note() const
{
    const auto *readout = form->view()->findChild<QLabel *>(QStringLiteral("ZoomReadout"));
    return readout && readout->isVisible() ? readout->text() : QString();
}

void RecoveryTest::startWithoutArgumentsAsksNothing()
{
    leaveCount("cells1.bmp", 3, 20);
    // These are the records of the window that newWindow() made last, so they tell only what the
    // fresh start asked, not what the run before it did.
    QVERIFY(dialogs->restoreQuestions.isEmpty());
    QVERIFY(dialogs->lists.isEmpty());
    QCOMPARE(form->windowTitle(), QStringLiteral("[Empty] - Tallyra"));
    QCOMPARE(form->session().store().MarkerCount(), 0);
}

void RecoveryTest::openingAPictureAsksAboutItsCount_data()
{
    QTest::addColumn<RestoreAnswer>("answer");
    QTest::addColumn<bool>("pictureChanged");
    QTest::addColumn<bool>("byArgument"); // the picture is named at the start, not opened with Ctrl+O
    QTest::newRow("restore") << RestoreAnswer::Restore << false << false;
    QTest::newRow("discard") << RestoreAnswer::Discard << false << false;
    QTest::newRow("restore over a changed picture") << RestoreAnswer::Restore << true << false;
    QTest::newRow("restore at the start") << RestoreAnswer::Restore << false << true;
}

void RecoveryTest::openingAPictureAsksAboutItsCount()
{
    QFETCH(RestoreAnswer, answer);
    QFETCH(bool, pictureChanged);
    QFETCH(bool, byArgument);
    leaveCount("cells1.bmp", 150, 30);
    // A failed check inside leaveCount() returns only from leaveCount(), so the test has to stop
    // itself here before it goes on with a count that was not left.
    QVERIFY(!QTest::currentTestFailed());
    if (pictureChanged)
        writePicture("cells1.bmp", 621);
    dialogs->restoreAnswers.push_back(answer);
    if (byArgument)
        form->OpenSeries({systemPath("cells1.bmp")});
    else
        openPicture("cells1.bmp");
    QCOMPARE(dialogs->restoreQuestions.size(), 1);
    QCOMPARE(dialogs->restoreQuestions[0].caption, QStringLiteral("Tallyra"));
    const QString changed =
        pictureChanged ? QStringLiteral(" The picture has changed since it was counted\\.") : QString();
    // The time differs from run to run, so only its shape is matched. The anchors at both ends
    // make sure that the sentence about a changed picture is there when expected and absent
    // otherwise.
    const QRegularExpression question(QStringLiteral("^This picture has an unfinished count of 150 markers from "
                                                     "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d that was never "
                                                     "exported\\. Restore it\\?")
                                      + changed + QStringLiteral("$"));
    QVERIFY2(question.match(dialogs->restoreQuestions[0].text).hasMatch(),
             qPrintable(dialogs->restoreQuestions[0].text));
    const bool restored = answer == RestoreAnswer::Restore;
    QCOMPARE(int(form->session().store().MarkerCount()), restored ? 150 : 0);
    QCOMPARE(form->panel()->counter(MarkerClass::R)->text(), restored ? QStringLiteral("150") : QStringLiteral("0"));
    // The point size the count was made at comes back with it.
    QCOMPARE(form->panel()->SizeSpinEdit->value(), restored ? 30 : 20);
    QCOMPARE(form->session().store().PointSize(), restored ? 30 : 20);
    // A restored count is still not exported, so it must be dirty and keep its journal. A
    // discarded one leaves a clean history and no journal.
    QCOMPARE(form->session().history().IsDirty(), restored);
    QCOMPARE(hasJournal("cells1.bmp"), restored);
}

void RecoveryTest::exportAndDiscardTakeTheJournal_data()
{
    QTest::addColumn<int>("way"); // 0: Ctrl+E; 1: closed, Export; 2: closed, Discard; 3: closed, Cancel
    QTest::addColumn<bool>("kept");
    QTest::newRow("exported") << 0 << false;
    QTest::newRow("exported on closing") << 1 << false;
    QTest::newRow("discarded on closing") << 2 << false;
    QTest::newRow("closing cancelled") << 3 << true;
}

void RecoveryTest::exportAndDiscardTakeTheJournal()
{
    QFETCH(int, way);
    QFETCH(bool, kept);
    openPicture("cells1.bmp");
    click(QPoint(40, 40));
    QVERIFY(hasJournal("cells1.bmp"));
    dialogs->AnswerFile(path("cells1.txt"));
    if (way == 0) {
        QTest::keyClick(form->view(), Qt::Key_E, Qt::ControlModifier);
    } else {
        // Way 1 takes the first answer, Export, way 2 Discard and way 3 Cancel. The file name
        // queued above is needed only when something is exported; the other ways leave it unused.
        const UnexportedAnswer answers[] = {UnexportedAnswer::Export, UnexportedAnswer::Discard,
                                            UnexportedAnswer::Cancel};
        dialogs->exportAnswers.push_back(answers[way - 1]);
        form->close();
        QCOMPARE(dialogs->questions.size(), 1);
        QCOMPARE(form->isVisible(), kept);
    }
    // Only ways 0 and 1 export, so only they may leave a text file.
    QCOMPARE(QFile::exists(path("cells1.txt")), way < 2);
    QCOMPARE(hasJournal("cells1.bmp"), kept);
}

void RecoveryTest::nextWithNoPictureOffersTheUnfinishedCounts()
{
    // Without unfinished counts the key says what it always said.
    QTest::keyClick(form->view(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(note(), QStringLiteral("No series: open a picture first"));
    QVERIFY(dialogs->lists.isEmpty());

    leaveCount("cells2.bmp", 4, 20);
    // Queued after leaveCount(), which replaced the dialogs. The first list is cancelled and must
    // open nothing; the second takes entry 0, the only one. No restore answer is queued, so the
    // script restores by default and the four markers come back.
    dialogs->listAnswers.push_back(std::nullopt);
    dialogs->listAnswers.push_back(0);
    QTest::keyClick(form->view(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(dialogs->lists.size(), 1);
    QCOMPARE(dialogs->lists[0].caption, QStringLiteral("Unfinished counts"));
    QCOMPARE(dialogs->lists[0].entries.size(), 1);
    QVERIFY2(dialogs->lists[0].entries[0].startsWith(path("cells2.bmp") + QStringLiteral(" · 4 markers · ")),
             qPrintable(dialogs->lists[0].entries[0]));
    QVERIFY(form->ImageFileName().empty());
    QVERIFY(dialogs->restoreQuestions.isEmpty());

    QTest::keyClick(form->view(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(dialogs->lists.size(), 2);
    QCOMPARE(QFile::decodeName(QByteArray::fromStdString(form->ImageFileName())), path("cells2.bmp"));
    QCOMPARE(dialogs->restoreQuestions.size(), 1);
    QCOMPARE(int(form->session().store().MarkerCount()), 4);
    // With a picture open the key goes along its series again.
    QTest::keyClick(form->view(), Qt::Key_PageUp, Qt::ControlModifier);
    // The list count stays at two, so the key no longer offers unfinished counts. The one question
    // is about the restored markers, which are not exported.
    QCOMPARE(dialogs->lists.size(), 2);
    QCOMPARE(dialogs->questions.size(), 1);
}

void RecoveryTest::aStateFolderThatTakesNoFileIsSaidOnce()
{
    // A plain file stands where the state folder should be, so no folder can be made beneath it.
    // The variable is set before the new window is built, so that its journal meets the obstacle.
    QFile blocked(path("blocked"));
    QVERIFY(blocked.open(QIODevice::WriteOnly));
    blocked.close();
    qputenv("XDG_STATE_HOME", QFile::encodeName(path("blocked")));
    newWindow();
    openPicture("cells1.bmp");
    click(QPoint(40, 40));
    QTRY_VERIFY(note().startsWith(QStringLiteral("Cannot write the journal ")));
    QVERIFY2(note().endsWith(QStringLiteral("; until the count is exported, a crash loses it")), qPrintable(note()));
    // Counting goes on, and the trouble is not told again.
    QTest::keyClick(form->view(), Qt::Key_B);
    // B puts another note in place of the warning, and this text is the baseline: a warning told
    // again during the later clicks or on the second picture would replace it.
    const QString blind = note();
    for (int i = 0; i < 5; ++i)
        click(QPoint(60 + 20 * i, 60));
    dialogs->exportAnswers.push_back(UnexportedAnswer::Discard);
    openPicture("cells2.bmp");
    click(QPoint(30, 30));
    form->session().SettleJournal();
    // Leaves a late warning time to be delivered before the note is compared.
    QTest::qWait(50);
    QCOMPARE(note(), blind);
    QCOMPARE(int(form->session().store().MarkerCount()), 1);
}

QTEST_MAIN(RecoveryTest)
#include "recovery_test.moc"
