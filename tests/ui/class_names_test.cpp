/*
 * Checks where class names are taken from and where the window then shows them, by giving it
 * arguments, files and dialog answers and reading its texts back. Each test starts with a folder
 * that holds a counted picture beside a classes file, and a subfolder with a picture and no such
 * file, so the path opened decides whether names apply. Names are taken up while arguments or a
 * picture are being opened, so a test has its files ready before that step and looks at the
 * read-out, the key list or the dialogs after it.
 */
#include "base/raster.h"
#include "render/row_source.h"
#include "export/bmp_writer.h"
#include "ui/counter_edit.h"
#include "ui/marker_tool.h"
#include "ui/picture_view.h"
#include "ui/pointer_tools.h"
#include "ui/tool_panel.h"
#include "ui/unit1.h"
#include "active_window.h"
#include "scripted_dialogs.h"
#include "support/state_folder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tallyra;

// The lab's names of the classes, from --class-names or the
// tallyra-classes.txt beside the pictures, in the read-out when a class is
// chosen, in F1's list, in the question before a count is left and in the
// reading of a second count; without names the window says what it always
// said.
class ClassNamesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void namesReachTheReadoutAndTheKeyList_data();
    void namesReachTheReadoutAndTheKeyList();
    void aCounterClickNamesItsClass();
    void openingAPictureTakesUpTheNamesOfItsFolder();
    void badNamesAreRefused_data();
    void badNamesAreRefused();
    void aBrokenClassesFileIsToldOverThePicture();
    void theQuestionBeforeLeavingTellsTheNamedCounts_data();
    void theQuestionBeforeLeavingTellsTheNamedCounts();
    void aSecondCountsNamedClassesTakeTheirLetters();

private:
    QString path(const QString &name) const { return dir->filePath(name); }
    // OpenSeries() and WriteBmpFile() take paths as byte strings, so the name goes through Qt's
    // file name encoding here.
    std::string systemPath(const QString &name) const { return QFile::encodeName(path(name)).toStdString(); }
    void write(const QString &name, const QByteArray &text) const;
    void start(const QStringList &arguments);
    void press(int key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(form->view(), key, modifiers); }
    QString note() const;
    // The row of the class keys in the list F1 shows.
    QString classKeysRow();

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<testing::StateFolder> state;
    std::unique_ptr<ScriptedDialogs> dialogs;
    // init() builds these from the top down and cleanup() drops them from the bottom up: the
    // window is built on *dialogs, and the folder with its files outlasts them all.
    std::unique_ptr<TForm1> form;
};

void ClassNamesTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    // This subfolder gets no classes file, so a picture opened from it shows what the window says
    // without names.
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("plain")));
    for (const char *name : {"cells.bmp", "plain/plain.bmp"})
        WriteBmpFile(RasterRows(Raster(200, 200, Rgb{90, 120, 150})), systemPath(QLatin1String(name)));
    write(QStringLiteral("cells.txt"), "; cells.bmp\r\nR 5 5\r\nG 10 10\r\nR 20 20\r\n");
    // K gets no name, which shows how a class without one stands beside the named ones.
    write(QStringLiteral("tallyra-classes.txt"), "R=NeuN+\nG=GFP+\nB=double\n");
    state = std::make_unique<testing::StateFolder>();
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(QStringLiteral("Tallyra"), *dialogs);
    QVERIFY(ShowActive(form.get()));
}

void ClassNamesTest::cleanup()
{
    form.reset();
    dialogs.reset();
    state.reset();
    dir.reset();
}

void ClassNamesTest::write(const QString &name, const QByteArray &text) const
{
    QFile file(path(name));
    // Opening with WriteOnly alone empties a file that exists, so a test can replace the classes
    // file that init() wrote.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// As main() hands the words after the program's name to the window; "@/"
// stands for the test's folder.
void ClassNamesTest::start(const QStringList &arguments)
{
    std::vector<std::string> words;
    // Each argument is a copy because replace() changes it in place: "@/plain" becomes the path of
    // the test's folder with /plain behind it.
    for (QString argument : arguments)
        words.push_back(
            QFile::encodeName(argument.replace(QStringLiteral("@/"), dir->path() + QLatin1Char('/'))).toStdString());
    form->OpenSeries(words);
}

QString ClassNamesTest::note() const
{
    const auto *readout = form->view()->findChild<QLabel *>(QStringLiteral("ZoomReadout"));
    return readout && readout->isVisible() ? readout->text() : QString();
}

QString ClassNamesTest::classKeysRow()
{
    QString table;
    // The key list is modal, so trigger() does not return until it is closed. The timer is
    // therefore set first and fires inside the dialog's own event loop, where it copies the
    // label's text. Capturing the local table by reference holds because this function is still
    // waiting in trigger() then.
    QTimer::singleShot(0, qApp, [&table] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (const auto *label = modal->findChild<QLabel *>())
            table = label->text();
        // Closing ends the dialog's loop and lets trigger() return, so it happens even when no
        // label was found; the table is then empty and so is the row returned.
        modal->close();
    });
    form->findChild<QAction *>(QStringLiteral("KeyListKey"))->trigger();
    const QString start = QStringLiteral("<tr><td><b>1, 2, 3, 4</b>&nbsp;&nbsp;</td><td>");
    const qsizetype at = table.indexOf(start);
    if (at < 0)
        return {};
    const qsizetype from = at + start.size();
    // The cell ends at the first closing tag after its start. The text stays HTML, so a < in a
    // name comes back escaped, as the first row of the data expects.
    return table.mid(from, table.indexOf(QStringLiteral("</td>"), from) - from);
}

void ClassNamesTest::namesReachTheReadoutAndTheKeyList_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("notes"); // after 1, 2, 3 and 4; empty: the note stays
    QTest::addColumn<QString>("keysRow");
    const QString series = QStringLiteral("1 / 1 · plain.bmp · not counted yet");
    QTest::newRow("names given at the start")
        << QStringList{QStringLiteral("--class-names"), QStringLiteral("R=NeuN+,G=GFP+,B=CD4<CD8"),
                       QStringLiteral("@/plain")}
        << QStringList{QStringLiteral("R · NeuN+"), QStringLiteral("G · GFP+"), QStringLiteral("B · CD4<CD8"),
                       QStringLiteral("K")}
        << QStringLiteral("Choose the class R (NeuN+), G (GFP+), B (CD4&lt;CD8) or K");
    // The first equals sign ends the option's name and the rest, K=dead, is its value. No path
    // follows, so the names have to hold in an empty window too.
    QTest::newRow("names given without a picture")
        << QStringList{QStringLiteral("--class-names=K=dead")}
        << QStringList{QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B"), QStringLiteral("K · dead")}
        << QStringLiteral("Choose the class R, G, B or K (dead)");
    QTest::newRow("the classes file of the series folder")
        << QStringList{QStringLiteral("@/")}
        << QStringList{QStringLiteral("R · NeuN+"), QStringLiteral("G · GFP+"), QStringLiteral("B · double"),
                       QStringLiteral("K")}
        << QStringLiteral("Choose the class R (NeuN+), G (GFP+), B (double) or K");
    // The option replaces the classes file as a whole: R and B go back to bare letters although
    // the file beside cells.bmp names them. The option may also come after the path.
    QTest::newRow("names given outrank the classes file")
        << QStringList{QStringLiteral("@/cells.bmp"), QStringLiteral("--class-names"), QStringLiteral("G=Iba1+")}
        << QStringList{QStringLiteral("R"), QStringLiteral("G · Iba1+"), QStringLiteral("B"), QStringLiteral("K")}
        << QStringLiteral("Choose the class R, G (Iba1+), B or K");
    // With no names at all, choosing a class writes nothing, so the note of the opened series
    // stays through all four keys.
    QTest::newRow("no names") << QStringList{QStringLiteral("@/plain")} << QStringList{series, series, series, series}
                              << QStringLiteral("Choose the class R, G, B or K");
}

void ClassNamesTest::namesReachTheReadoutAndTheKeyList()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, notes);
    QFETCH(QString, keysRow);
    start(arguments);
    QVERIFY(dialogs->messages.isEmpty());
    // The keys stand in the order of kMarkerClasses, so k picks the key, the class and the
    // expected note alike.
    const int keys[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4};
    for (int k = 0; k < 4; ++k) {
        press(keys[k]);
        QCOMPARE(form->tools()->markerTool().currentClass(), kMarkerClasses[std::size_t(k)]);
        QCOMPARE(note(), notes[k]);
    }
    QCOMPARE(classKeysRow(), keysRow);
}

void ClassNamesTest::aCounterClickNamesItsClass()
{
    start({QStringLiteral("@/cells.bmp")});
    QTest::mouseClick(form->panel()->counter(MarkerClass::G)->label(), Qt::LeftButton);
    QCOMPARE(note(), QStringLiteral("G · GFP+"));
}

void ClassNamesTest::openingAPictureTakesUpTheNamesOfItsFolder()
{
    dialogs->AnswerFile(path(QStringLiteral("cells.bmp")));
    press(Qt::Key_O, Qt::ControlModifier);
    press(Qt::Key_2);
    QCOMPARE(note(), QStringLiteral("G · GFP+"));
    dialogs->AnswerFile(path(QStringLiteral("plain/plain.bmp")));
    press(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(form->ImageFileName(), systemPath(QStringLiteral("plain/plain.bmp")));
    // Zooming puts a fresh text in the read-out. If key 2 still knew a name from the first folder,
    // it would write over that text, so finding the zoom unchanged shows that the names went with
    // the picture.
    press(Qt::Key_Minus, Qt::ControlModifier);
    const QString zoom = note();
    QVERIFY(zoom.endsWith(QStringLiteral(" %")));
    press(Qt::Key_2);
    QCOMPARE(note(), zoom);
    QCOMPARE(classKeysRow(), QStringLiteral("Choose the class R, G, B or K"));
}

void ClassNamesTest::badNamesAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    // The value is split at its commas first: "R=NeuN+,GFP+" gives "R=NeuN+" and "GFP+", and the
    // error quotes the second piece because it has no equals sign.
    QTest::newRow("a comma in a name") << QStringList{QStringLiteral("--class-names"), QStringLiteral("R=NeuN+,GFP+"),
                                                      QStringLiteral("@/")}
                                       << QStringLiteral("option --class-names: 'GFP+' is not LETTER=NAME, such as "
                                                         "R=NeuN+; a class name holds no comma.");
    QTest::newRow("an equals sign in a name")
        << QStringList{QStringLiteral("--class-names=R=a=b"), QStringLiteral("@/")}
        << QStringLiteral("option --class-names: 'R=a=b': a class name holds no '='");
    QTest::newRow("no names after the option")
        << QStringList{QStringLiteral("@/"), QStringLiteral("--class-names")}
        << QStringLiteral("option --class-names needs the names, as R=NeuN+,G=GFP+,B=double.");
}

void ClassNamesTest::badNamesAreRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    start(arguments);
    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(dialogs->messages[0].kind, ScriptedDialogs::Message::Kind::Error);
    QCOMPARE(dialogs->messages[0].caption, QStringLiteral("Tallyra"));
    QCOMPARE(dialogs->messages[0].text, error);
    // As after any bad argument, the window stays empty.
    QVERIFY(form->ImageFileName().empty());
    QCOMPARE(form->windowTitle(), QStringLiteral("[Empty] - Tallyra"));
    // One bad piece refuses the whole option: the R=NeuN+ that was well formed is not kept, and
    // the classes file in the folder given is not used in its place.
    QVERIFY(form->session().Names().empty());
}

void ClassNamesTest::aBrokenClassesFileIsToldOverThePicture()
{
    write(QStringLiteral("tallyra-classes.txt"), "R=NeuN+\nG\n");
    start({QStringLiteral("@/")});
    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(dialogs->messages[0].text, path(QStringLiteral("tallyra-classes.txt"))
                                            + QStringLiteral(": line 2: 'G' is not LETTER=NAME, such as R=NeuN+"));
    // The picture and its count are there to be counted, by the letters.
    QCOMPARE(form->ImageFileName(), systemPath(QStringLiteral("cells.bmp")));
    QCOMPARE(form->session().store().MarkerCount(), 3);
    QCOMPARE(classKeysRow(), QStringLiteral("Choose the class R, G, B or K"));
}

void ClassNamesTest::theQuestionBeforeLeavingTellsTheNamedCounts_data()
{
    QTest::addColumn<bool>("named"); // the classes file stays beside the picture
    QTest::addColumn<QString>("question");
    const QString asked = QStringLiteral("The markers have not been exported. Export them now?");
    // The two R of cells.txt make 2 NeuN+, and its one G and the G clicked in the test make 2
    // GFP+. Classes with no markers are told as 0, and K goes by its letter.
    QTest::newRow("named") << true << asked + QStringLiteral("\n\n2 NeuN+ · 2 GFP+ · 0 double · 0 K");
    QTest::newRow("no names") << false << asked;
}

void ClassNamesTest::theQuestionBeforeLeavingTellsTheNamedCounts()
{
    QFETCH(bool, named);
    QFETCH(QString, question);
    // The file has to go before start(), which takes up the names of the picture's folder.
    if (!named)
        QVERIFY(QFile::remove(path(QStringLiteral("tallyra-classes.txt"))));
    start({QStringLiteral("@/cells.bmp")});
    press(Qt::Key_2);
    // This marker is in no file yet, which gives close() something to ask about; the three loaded
    // from cells.txt came from an export.
    QTest::mouseClick(form->view()->viewport(), Qt::LeftButton, {}, form->view()->toView(QPoint(50, 60)));
    QCOMPARE(form->session().store().MarkerCount(), 4);
    form->close();
    QCOMPARE(dialogs->questions.size(), 1);
    QCOMPARE(dialogs->questions[0].text, question);
    QVERIFY(form->isVisible());
}

void ClassNamesTest::aSecondCountsNamedClassesTakeTheirLetters()
{
    start({QStringLiteral("@/cells.bmp")});
    // In the order of the file, GFP+ would be R and NeuN+ G.
    write(QStringLiteral("second.csv"), "index,axis-0,axis-1,label\n0,10,10,GFP+\n1,5,5,NeuN+\n2,20,20,NeuN+\n");
    dialogs->AnswerFile(path(QStringLiteral("second.csv")));
    press(Qt::Key_O);
    // The three points lie where cells.txt has its markers: GFP+ on the G at 10, 10 and NeuN+ on
    // the R at 5, 5 and 20, 20. All pairs agree in class, so Dice is 2 * 3 / (3 + 3) = 1.000. With
    // the letters swapped, the pairs would show up as "of two classes" instead.
    QCOMPARE(note(), QStringLiteral("Second count second.csv · radius 10 px · 3 matched, 0 of two classes, "
                                    "0 only here, 0 only there · Dice 1.000"));
}

QTEST_MAIN(ClassNamesTest)
#include "class_names_test.moc"
