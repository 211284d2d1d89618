#include "markers/marker_text_file.h"
#include "ui/counter_edit.h"
#include "ui/picture_view.h"
#include "ui/pointer_tools.h"
#include "ui/speed_button_group.h"
#include "ui/spin_edit.h"
#include "ui/tool_panel.h"
#include "ui/unit1.h"
#include "active_window.h"
#include "marker_steps.h"
#include "scripted_dialogs.h"

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <new>

using namespace tallyra;

namespace {

QStringList Lines(std::initializer_list<const char *> lines)
{
    QStringList list;
    for (const char *line : lines)
        list << QString::fromLatin1(line);
    return list;
}

// Fails every change of the marker list, as a full memory would.
class FailingListener : public MarkerStoreListener {
public:
    void MarkerAdded(std::size_t) override { throw std::bad_alloc(); }
    void AllMarkersChanged() override { throw std::bad_alloc(); }
};

} // namespace

// Undo and redo through the keys, the question before unexported markers go,
// the keys for classes and tools, and errors raised inside handlers.
class UndoKeysTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void editSequences_data();
    void editSequences();
    void questionBeforeMarkersGo_data();
    void questionBeforeMarkersGo();
    void exactImportCountsAsExported_data();
    void exactImportCountsAsExported();
    void fullStoreIsShown_data();
    void fullStoreIsShown();
    void classAndToolKeys_data();
    void classAndToolKeys();
    void plainKeysStayWithATextField();
    void enterOrEscapeInASpinEditGivesTheKeysBack_data();
    void enterOrEscapeInASpinEditGivesTheKeysBack();
    void giveClassKeyRecoloursTheMarkerUnderThePointer();
    void errorInAPointerHandlerIsShownAndEndsTheCapture();
    void errorInAControlHandlerIsShown();

private:
    void click(int x, int y, Qt::MouseButton button = Qt::LeftButton);
    void drag(QPoint from, QPoint to);
    void key(const QString &keys);
    QString writeMarkerFile(const QByteArray &content);
    QString counterTexts() const;

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
};

void UndoKeysTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(QStringLiteral("Tallyra"), *dialogs);
    QVERIFY(ShowActive(form.get()));
    form->panel()->Tools->markerButton()->click();
}

void UndoKeysTest::cleanup()
{
    form.reset();
    dialogs.reset();
    dir.reset();
}

void UndoKeysTest::click(int x, int y, Qt::MouseButton button)
{
    QTest::mouseClick(form->view()->viewport(), button, {}, form->view()->toView(QPoint(x, y)));
}

void UndoKeysTest::drag(QPoint from, QPoint to)
{
    QWidget *viewport = form->view()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, form->view()->toView(from));
    QMouseEvent move(QEvent::MouseMove, form->view()->toView(to), viewport->mapToGlobal(form->view()->toView(to)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, form->view()->toView(to));
}

void UndoKeysTest::key(const QString &keys)
{
    const QKeySequence sequence(keys);
    const QKeyCombination combination = sequence[0];
    QTest::keyClick(form->view(), combination.key(), combination.keyboardModifiers());
}

QString UndoKeysTest::writeMarkerFile(const QByteArray &content)
{
    const QString path = dir->filePath(QStringLiteral("in.txt"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

QString UndoKeysTest::counterTexts() const
{
    QStringList texts;
    for (MarkerClass c : kMarkerClasses)
        texts << form->panel()->counter(c)->text();
    return texts.join(QLatin1Char(' '));
}

void UndoKeysTest::editSequences_data()
{
    QTest::addColumn<QStringList>("steps");
    // After each step: the markers, then the four counters.
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("place three, undo twice, redo")
        << Lines({"place R 10 10", "place G 20 20", "place B 30 30", "Ctrl+Z", "Ctrl+Z", "Ctrl+Y"})
        << Lines({"R 10 10|1 0 0 0", "R 10 10,G 20 20|1 1 0 0", "R 10 10,G 20 20,B 30 30|1 1 1 0",
                  "R 10 10,G 20 20|1 1 0 0", "R 10 10|1 0 0 0", "R 10 10,G 20 20|1 1 0 0"});
    QTest::newRow("redo by Ctrl+Shift+Z, dropped by a new change")
        << Lines({"place R 10 10", "Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+Z", "place K 5 5", "Ctrl+Y"})
        << Lines({"R 10 10|1 0 0 0", "|0 0 0 0", "R 10 10|1 0 0 0", "|0 0 0 0", "K 5 5|0 0 0 1", "K 5 5|0 0 0 1"});
    QTest::newRow("remove the newest and one, undo both")
        << Lines({"place R 10 10", "place G 40 40", "place B 80 80", "right 200 200", "rightmarker 10 10", "Ctrl+Z",
                  "Ctrl+Z"})
        << Lines({"R 10 10|1 0 0 0", "R 10 10,G 40 40|1 1 0 0", "R 10 10,G 40 40,B 80 80|1 1 1 0",
                  "R 10 10,G 40 40|1 1 0 0", "G 40 40|0 1 0 0", "R 10 10,G 40 40|1 1 0 0",
                  "R 10 10,G 40 40,B 80 80|1 1 1 0"});
    QTest::newRow("a whole drag is one step")
        << Lines({"place R 100 100", "drag 100 100 160 130", "Ctrl+Z", "Ctrl+Y"})
        << Lines({"R 100 100|1 0 0 0", "R 160 130|1 0 0 0", "R 100 100|1 0 0 0", "R 160 130|1 0 0 0"});
    QTest::newRow("clear, undo, redo") << Lines({"place R 10 10", "place K 20 20", "clear", "Ctrl+Z", "Ctrl+Y"})
                                       << Lines({"R 10 10|1 0 0 0", "R 10 10,K 20 20|1 0 0 1", "|0 0 0 0",
                                                 "R 10 10,K 20 20|1 0 0 1", "|0 0 0 0"});
    QTest::newRow("an import stopped by a bad line is one step")
        << Lines({"place B 1 1", "import R 5 6\r\nG 7 8\r\nR x y\r\nK 1 1\r\n", "Ctrl+Z", "Ctrl+Y"})
        << Lines({"B 1 1|0 0 1 0", "B 1 1,R 5 6,G 7 8|1 1 1 0", "B 1 1|0 0 1 0", "B 1 1,R 5 6,G 7 8|1 1 1 0"});
    QTest::newRow("point size is not a step")
        << Lines({"place G 50 50", "size 9", "Ctrl+Z", "Ctrl+Y"})
        << Lines({"G 50 50|0 1 0 0", "G 50 50|0 1 0 0", "|0 0 0 0", "G 50 50|0 1 0 0"});
}

void UndoKeysTest::editSequences()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    QCOMPARE(steps.size(), expected.size());
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString &step = steps[i];
        const QStringList words = step.split(QLatin1Char(' '));
        if (words[0] == QLatin1String("place")) {
            const MarkerClass c = *ClassFromLetter(words[1].at(0).toLatin1());
            form->tools()->markerTool().setCurrentClass(c);
            click(words[2].toInt(), words[3].toInt());
        } else if (words[0] == QLatin1String("right")) {
            click(words[1].toInt(), words[2].toInt(), Qt::RightButton);
        } else if (words[0] == QLatin1String("rightmarker")) {
            click(words[1].toInt(), words[2].toInt(), Qt::RightButton);
        } else if (words[0] == QLatin1String("drag")) {
            drag(QPoint(words[1].toInt(), words[2].toInt()), QPoint(words[3].toInt(), words[4].toInt()));
        } else if (words[0] == QLatin1String("clear")) {
            form->findChild<QAction *>(QStringLiteral("ClearDynamic"))->trigger();
        } else if (words[0] == QLatin1String("import")) {
            dialogs->AnswerFile(writeMarkerFile(step.mid(7).toLatin1()));
            form->findChild<QAction *>(QStringLiteral("FileOpenTextFile"))->trigger();
        } else if (words[0] == QLatin1String("size")) {
            form->panel()->SizeSpinEdit->setValue(words[1].toInt());
        } else {
            key(step);
        }
        const QString shown =
            Listed(form->session().store()).join(QLatin1Char(',')) + QLatin1Char('|') + counterTexts();
        QVERIFY2(shown == expected[i], qPrintable(step + QStringLiteral(": ") + shown));
    }
}

void UndoKeysTest::questionBeforeMarkersGo_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<UnexportedAnswer>>("answers");
    QTest::addColumn<bool>("exportSucceeds");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("goesOn");
    const QList<UnexportedAnswer> none;
    const QList<UnexportedAnswer> discard{UnexportedAnswer::Discard};
    const QList<UnexportedAnswer> cancel{UnexportedAnswer::Cancel};
    const QList<UnexportedAnswer> exportThem{UnexportedAnswer::Export};
    for (const QString &command : {QStringLiteral("close"), QStringLiteral("open")}) {
        const auto row = [&](const char *name) { return (command + QLatin1Char(' ') + QLatin1String(name)).toUtf8(); };
        QTest::newRow(row("unchanged").constData()) << QStringList{} << command << none << true << false << true;
        QTest::newRow(row("changed, discard").constData())
            << Lines({"place"}) << command << discard << true << true << true;
        QTest::newRow(row("changed, cancel").constData())
            << Lines({"place"}) << command << cancel << true << true << false;
        QTest::newRow(row("changed, export").constData())
            << Lines({"place"}) << command << exportThem << true << true << true;
        QTest::newRow(row("changed, export fails").constData())
            << Lines({"place"}) << command << exportThem << false << true << false;
        QTest::newRow(row("exported").constData())
            << Lines({"place", "export"}) << command << none << true << false << true;
        QTest::newRow(row("exported, then changed").constData())
            << Lines({"place", "export", "place"}) << command << cancel << true << true << false;
        QTest::newRow(row("changed, undone back").constData())
            << Lines({"place", "Ctrl+Z"}) << command << none << true << false << true;
    }
}

void UndoKeysTest::questionBeforeMarkersGo()
{
    QFETCH(QStringList, before);
    QFETCH(QString, command);
    QFETCH(QList<UnexportedAnswer>, answers);
    QFETCH(bool, exportSucceeds);
    QFETCH(bool, asked);
    QFETCH(bool, goesOn);
    const QString text = dir->filePath(QStringLiteral("count.txt"));
    for (const QString &step : before) {
        if (step == QLatin1String("place")) {
            click(10 + int(form->session().store().MarkerCount()) * 10, 10);
        } else if (step == QLatin1String("export")) {
            dialogs->AnswerFile(text);
            form->findChild<QAction *>(QStringLiteral("FileSaveTextFile"))->trigger();
        } else {
            key(step);
        }
    }
    QFile::remove(text);
    for (UnexportedAnswer answer : answers)
        dialogs->exportAnswers.push_back(answer);
    if (answers.contains(UnexportedAnswer::Export))
        dialogs->AnswerFile(exportSucceeds ? text : dir->filePath(QStringLiteral("no folder/count.txt")));
    const int markers = form->session().store().MarkerCount();

    bool wentOn = false;
    if (command == QLatin1String("close")) {
        QCloseEvent close;
        QApplication::sendEvent(form.get(), &close);
        wentOn = close.isAccepted();
    } else {
        // The open dialog runs only once the markers may go; cancelling it
        // keeps them.
        const qsizetype dialogsBefore = dialogs->fileDialogs.size();
        form->findChild<QAction *>(QStringLiteral("FileOpenItem"))->trigger();
        wentOn = dialogs->fileDialogs.size() > dialogsBefore + (answers.contains(UnexportedAnswer::Export) ? 1 : 0);
    }
    QCOMPARE(dialogs->questions.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(dialogs->questions.first().caption, QStringLiteral("Tallyra"));
        QCOMPARE(dialogs->questions.first().text,
                 QStringLiteral("The markers have not been exported. Export them now?"));
    }
    QCOMPARE(wentOn, goesOn);
    QCOMPARE(int(form->session().store().MarkerCount()), markers);
    const bool exported = answers.contains(UnexportedAnswer::Export) && exportSucceeds;
    QCOMPARE(QFile::exists(text), exported);
    QCOMPARE(dialogs->messages.size(), answers.contains(UnexportedAnswer::Export) && !exportSucceeds ? 1 : 0);
}

void UndoKeysTest::exactImportCountsAsExported_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("asked");
    const QByteArray exported("; /slides/a.jpg\r\n; Total markers: 2\r\n; R markers: 1\r\n; G markers: 1\r\n"
                              "; B markers: 0\r\n; K markers: 0\r\n; Color   X   Y\r\nR 10 10\r\nG 20 30\r\n");
    QTest::newRow("an export into an empty store") << Lines({"import"}) << exported << false;
    QTest::newRow("an export into a cleared store") << Lines({"place", "clear", "import"}) << exported << false;
    QTest::newRow("into a store with a marker") << Lines({"place", "import"}) << exported << true;
    QTest::newRow("then a marker placed") << Lines({"import", "place"}) << exported << true;
    QTest::newRow("a centre the picture clamps") << Lines({"import"}) << QByteArray("R 10 10\r\nG 9000 10\r\n") << true;
    QTest::newRow("stopped by a bad line") << Lines({"import"}) << QByteArray("R 10 10\r\nG x 10\r\n") << true;
}

void UndoKeysTest::exactImportCountsAsExported()
{
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, file);
    QFETCH(bool, asked);
    for (const QString &step : steps) {
        if (step == QLatin1String("place")) {
            click(10 + int(form->session().store().MarkerCount()) * 10, 10);
        } else if (step == QLatin1String("clear")) {
            form->findChild<QAction *>(QStringLiteral("ClearDynamic"))->trigger();
        } else {
            dialogs->AnswerFile(writeMarkerFile(file));
            form->findChild<QAction *>(QStringLiteral("FileOpenTextFile"))->trigger();
        }
    }
    form->findChild<QAction *>(QStringLiteral("FileOpenItem"))->trigger();
    QCOMPARE(dialogs->questions.size(), asked ? 1 : 0);
}

void UndoKeysTest::fullStoreIsShown_data()
{
    QTest::addColumn<int>("markersBefore");
    // "click", or the marker lines of a file to import.
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<bool>("shown");
    const int full = int(MarkerStore::kCapacity);
    QTest::newRow("a click that fills the store") << full - 1 << QByteArray("click") << false;
    QTest::newRow("a click on a full store") << full << QByteArray("click") << true;
    QTest::newRow("an import that just fills the store") << full - 1 << QByteArray("R 1 1\r\n") << false;
    QTest::newRow("an import that stopped at the limit") << full - 1 << QByteArray("R 1 1\r\nG 2 2\r\n") << true;
    QTest::newRow("an import into a full store") << full << QByteArray("R 1 1\r\n") << true;
}

void UndoKeysTest::fullStoreIsShown()
{
    QFETCH(int, markersBefore);
    QFETCH(QByteArray, action);
    QFETCH(bool, shown);
    auto &store = const_cast<MarkerStore &>(form->session().store());
    // Stacked away from the click, so that it lands on the picture.
    store.Batch([&] {
        for (int i = 0; i < markersBefore; ++i)
            store.AddMarker(MarkerClass::K, 400, 300);
    });
    const auto *readout = form->view()->findChild<QLabel *>(QStringLiteral("ZoomReadout"));
    QVERIFY(!readout->isVisible());
    if (action == "click") {
        click(30, 30);
    } else {
        dialogs->AnswerFile(writeMarkerFile(action));
        form->findChild<QAction *>(QStringLiteral("FileOpenTextFile"))->trigger();
    }
    QCOMPARE(int(form->session().store().MarkerCount()), int(MarkerStore::kCapacity));
    QCOMPARE(readout->isVisible(), shown);
    if (shown)
        QCOMPARE(readout->text(), QStringLiteral("65,535 markers: the store is full"));
    QVERIFY(dialogs->messages.isEmpty());
}

void UndoKeysTest::classAndToolKeys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("currentClass");
    QTest::addColumn<bool>("handTool");
    QTest::newRow("1") << "1" << int(MarkerClass::R) << false;
    QTest::newRow("2") << "2" << int(MarkerClass::G) << false;
    QTest::newRow("3") << "3" << int(MarkerClass::B) << false;
    QTest::newRow("4") << "4" << int(MarkerClass::K) << false;
    QTest::newRow("H") << "H" << int(MarkerClass::R) << true;
    QTest::newRow("H then M") << "H,M" << int(MarkerClass::R) << false;
    QTest::newRow("3 then H") << "3,H" << int(MarkerClass::B) << true;
}

void UndoKeysTest::classAndToolKeys()
{
    QFETCH(QString, keys);
    QFETCH(int, currentClass);
    QFETCH(bool, handTool);
    for (const QString &k : keys.split(QLatin1Char(',')))
        key(k);
    QCOMPARE(int(form->tools()->markerTool().currentClass()), currentClass);
    for (MarkerClass c : kMarkerClasses)
        QCOMPARE(form->panel()->counter(c)->font().bold(), int(c) == currentClass);
    QCOMPARE(form->view()->panLayerShown(), handTool);
    QCOMPARE(form->panel()->Tools->handButton()->isChecked(), handTool);
    QVERIFY(form->view()->hasFocus());
}

void UndoKeysTest::plainKeysStayWithATextField()
{
    SpinEdit *spin = form->panel()->GridSpacingSpinEdit;
    spin->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(spin->hasFocus());
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_3);
    QTest::keyClick(spin, Qt::Key_H);
    QCOMPARE(spin->text(), QStringLiteral("3"));
    QCOMPARE(form->tools()->markerTool().currentClass(), MarkerClass::R);
    QVERIFY(!form->view()->panLayerShown());
}

void UndoKeysTest::enterOrEscapeInASpinEditGivesTheKeysBack_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("finish");
    QTest::addColumn<QString>("text");

    QTest::newRow("grid spacing, Enter") << "GridSpacingSpinEdit"
                                         << "25" << int(Qt::Key_Return) << "25";
    QTest::newRow("grid spacing, keypad Enter") << "GridSpacingSpinEdit"
                                                << "120" << int(Qt::Key_Enter) << "120";
    QTest::newRow("grid spacing below its minimum, Escape") << "GridSpacingSpinEdit"
                                                            << "2" << int(Qt::Key_Escape) << "4";
    // At the top of its range the up arrow changes nothing and leaves the
    // focus in the edit.
    QTest::newRow("point size at its maximum, Enter") << "SizeSpinEdit"
                                                      << "up" << int(Qt::Key_Return) << "100";
}

void UndoKeysTest::enterOrEscapeInASpinEditGivesTheKeysBack()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(int, finish);
    QFETCH(QString, text);

    auto *spin = form->findChild<SpinEdit *>(control);
    QVERIFY(spin);
    if (typed == u"up")
        spin->setValue(spin->maximum());
    spin->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(spin->hasFocus());
    spin->selectAll();
    if (typed == u"up") {
        QTest::keyClick(spin, Qt::Key_Up);
    } else {
        for (const QChar digit : typed)
            QTest::keyClick(spin, digit.toLatin1());
    }
    QVERIFY(spin->hasFocus());
    QTest::keyClick(spin, Qt::Key(finish));
    QVERIFY(form->view()->hasFocus());
    QCOMPARE(spin->text(), text);

    // The next class key chooses the class and types nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
    QCOMPARE(form->tools()->markerTool().currentClass(), MarkerClass::G);
    QCOMPARE(spin->text(), text);
}

void UndoKeysTest::giveClassKeyRecoloursTheMarkerUnderThePointer()
{
    click(50, 50);
    click(60, 60);
    click(200, 100);
    form->tools()->markerTool().setCurrentClass(MarkerClass::K);
    QCursor::setPos(form->view()->viewport()->mapToGlobal(form->view()->toView(QPoint(55, 55))));
    key(QStringLiteral("C"));
    // The newest of the two overlapping markers takes the class, in its place.
    QCOMPARE(Listed(form->session().store()), (Lines({"R 50 50", "K 60 60", "R 200 100"})));
    QCOMPARE(counterTexts(), QStringLiteral("2 0 0 1"));
    key(QStringLiteral("Ctrl+Z"));
    QCOMPARE(Listed(form->session().store()), (Lines({"R 50 50", "R 60 60", "R 200 100"})));
    QCOMPARE(counterTexts(), QStringLiteral("3 0 0 0"));
    // Away from every marker the key changes nothing.
    QCursor::setPos(form->view()->viewport()->mapToGlobal(form->view()->toView(QPoint(400, 300))));
    key(QStringLiteral("C"));
    QCOMPARE(counterTexts(), QStringLiteral("3 0 0 0"));
}

void UndoKeysTest::errorInAPointerHandlerIsShownAndEndsTheCapture()
{
    FailingListener failing;
    // The store is the window's; the listener only injects the failure.
    auto &store = const_cast<MarkerStore &>(form->session().store());
    store.AddListener(&failing);
    click(30, 30);
    store.RemoveListener(&failing);
    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(dialogs->messages.first().text, QStringLiteral("Out of system resources."));
    QCOMPARE(dialogs->messages.first().caption, QStringLiteral("Tallyra"));
    // The program goes on: the next click places a marker as usual.
    click(60, 60);
    QCOMPARE(form->session().store().MarkerCount(), 2);
}

void UndoKeysTest::errorInAControlHandlerIsShown()
{
    click(30, 30);
    FailingListener failing;
    auto &store = const_cast<MarkerStore &>(form->session().store());
    store.AddListener(&failing);
    form->panel()->SizeSpinEdit->setValue(30);
    store.RemoveListener(&failing);
    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(dialogs->messages.first().text, QStringLiteral("Out of system resources."));
}

QTEST_MAIN(UndoKeysTest)
#include "undo_keys_test.moc"
