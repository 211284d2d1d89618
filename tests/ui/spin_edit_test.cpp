/*
 * Types into a SpinEdit, clicks its buttons and takes the focus from it, then checks its text, its
 * value, the changed signals and where the focus ends up. A second widget in the same window
 * stands for the place the focus goes to. The thread through the cases is that the text may be out
 * of range or no number while it is being typed, and that leaving the edit limits it. Leaving can
 * thus raise a further change from inside the handler of the first. Setting the text raises
 * changed as well, so the cases prepare the text before they connect a handler or a spy.
 */
#include "ui/spin_edit.h"

#include <QFocusEvent>
#include <QLocale>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <climits>
#include <memory>

// The point size edit's range and start value.
constexpr int kMinimum = 8;
constexpr int kMaximum = 100;

// A slot ending in _data fills the table for the slot it is named after. init() and cleanup() run
// around each row, so neither text nor focus carries over.
class SpinEditTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void valueReadsTheText_data();
    void valueReadsTheText();
    void keystrokeWithMovingHandler_data();
    void keystrokeWithMovingHandler();
    void doneTypingKeys_data();
    void doneTypingKeys();
    void spinButtonClick_data();
    void spinButtonClick();
    void spinButtonPressTakesFocus();
    void heldSpinButtonRepeats();
    void repeatTiming();
    void leavingClampsNumbersOnly_data();
    void leavingClampsNumbersOnly();
    void borrowedFocusKeepsText();
    void sameTextRaisesNoChange();
    void setValueLimitsToRange_data();
    void setValueLimitsToRange();

private:
    // Stands in for the point size handler: it reads the value, as the
    // resize does, and moves the focus to the view.
    void ConnectMovingHandler();
    // Call it before ConnectMovingHandler() or a spy on changed: the setText() inside may raise
    // that signal and would be counted.
    void FocusEdit(const QString &text, int cursor);

    // Owns the edit and the view as their Qt parent, so the two plain pointers below are valid
    // from init() to cleanup() and are not deleted by hand.
    std::unique_ptr<QWidget> window_;
    SpinEdit *edit_ = nullptr;
    QWidget *view_ = nullptr;
    // The value read at each changed signal, in order of arrival.
    QList<int> sizes_;
};

// Fixes the decimal separator to a point. The rows that accept a point and refuse a comma would
// otherwise depend on the machine's settings.
void SpinEditTest::initTestCase() { QLocale::setDefault(QLocale::c()); }

void SpinEditTest::init()
{
    window_ = std::make_unique<QWidget>();
    window_->resize(200, 100);
    edit_ = new SpinEdit(window_.get());
    edit_->setRange(kMinimum, kMaximum);
    edit_->setValue(20);
    edit_->setGeometry(10, 10, 41, 26);
    view_ = new QWidget(window_.get());
    view_->setFocusPolicy(Qt::StrongFocus);
    view_->setGeometry(10, 40, 100, 50);
    // The test object outlives the single cases, so the list has to be emptied by hand; the
    // widgets are new each time.
    sizes_.clear();
    window_->show();
    window_->activateWindow();
    // Keyboard focus takes effect only in an active window, and nearly all cases check or move it.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void SpinEditTest::cleanup() { window_.reset(); }

void SpinEditTest::ConnectMovingHandler()
{
    // The value is noted before the focus moves. Moving it makes the edit limit its text, which
    // raises changed again inside this call. Typing 5 over 20 thus notes 5, then 8. With the two
    // lines swapped, the inner call would come first and 8 would be noted twice.
    connect(edit_, &SpinEdit::changed, this, [this] {
        sizes_ << edit_->value();
        view_->setFocus();
    });
}

// cursor -1 selects the whole text.
void SpinEditTest::FocusEdit(const QString &text, int cursor)
{
    edit_->setFocus();
    QVERIFY(edit_->hasFocus());
    edit_->setText(text);
    if (cursor < 0)
        edit_->selectAll();
    else
        edit_->setCursorPosition(cursor);
}

void SpinEditTest::valueReadsTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    // Numbers outside 8 to 100 are read as they stand: value() does not limit them, so a handler
    // sees what was typed.
    QTest::newRow("zero below the range") << QStringLiteral("0") << 0;
    QTest::newRow("two below the range") << QStringLiteral("2") << 2;
    QTest::newRow("negative") << QStringLiteral("-7") << -7;
    QTest::newRow("above the range") << QStringLiteral("5000") << 5000;
    QTest::newRow("plus sign") << QStringLiteral("+12") << 12;
    QTest::newRow("leading zeros") << QStringLiteral("0035") << 35;
    // The two ends of int still read as numbers; one step past the upper end, in "beyond int"
    // below, does not.
    QTest::newRow("largest int") << QStringLiteral("2147483647") << INT_MAX;
    QTest::newRow("smallest int") << QStringLiteral("-2147483648") << INT_MIN;
    // From here on the text is no whole number an int can hold, and value() falls back to the
    // minimum, 8.
    QTest::newRow("empty") << QString() << kMinimum;
    QTest::newRow("lone minus") << QStringLiteral("-") << kMinimum;
    QTest::newRow("lone plus") << QStringLiteral("+") << kMinimum;
    QTest::newRow("digit then minus") << QStringLiteral("5-") << kMinimum;
    QTest::newRow("two signs") << QStringLiteral("--5") << kMinimum;
    QTest::newRow("decimal separator") << QStringLiteral("2.5") << kMinimum;
    QTest::newRow("trailing separator") << QStringLiteral("20.") << kMinimum;
    QTest::newRow("beyond int") << QStringLiteral("2147483648") << kMinimum;
    QTest::newRow("letters") << QStringLiteral("abc") << kMinimum;
    QTest::newRow("hexadecimal") << QStringLiteral("0x10") << kMinimum;
    QTest::newRow("inner blank") << QStringLiteral("1 2") << kMinimum;
}

void SpinEditTest::valueReadsTheText()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    // Setting the text from code takes what the keyboard refuses, such as letters, so those rows
    // can be tried at all.
    edit_->setText(text);
    QCOMPARE(edit_->value(), value);
}

void SpinEditTest::keystrokeWithMovingHandler_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("key");
    // The values the handler reads. Two entries mean that the typed number lay outside the range
    // and was limited when the handler took the focus away.
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("focusOnView");

    QTest::newRow("text reads 35") << QStringLiteral("3") << 1 << int(Qt::Key_5) << QList<int>{35}
                                   << QStringLiteral("35") << true;
    // The cursor -1 selects the 20, so the key replaces it. The handler reads 5, then 8 once the
    // focus is gone.
    QTest::newRow("text reads 5") << QStringLiteral("20") << -1 << int(Qt::Key_5) << QList<int>{5, 8}
                                  << QStringLiteral("8") << true;
    QTest::newRow("text reads 200") << QStringLiteral("20") << 2 << int(Qt::Key_0) << QList<int>{200, 100}
                                    << QStringLiteral("100") << true;
    // An empty text reads as 8 but is no number, so leaving does not fill it in: one entry, and
    // the text stays empty.
    QTest::newRow("text emptied") << QStringLiteral("9") << -1 << int(Qt::Key_Backspace) << QList<int>{8} << QString()
                                  << true;
    QTest::newRow("minus before the digits")
        << QStringLiteral("20") << 0 << int(Qt::Key_Minus) << QList<int>{-20, 8} << QStringLiteral("8") << true;
    // "2-" reads as 8 for the same reason and is kept as typed, while "-20" in the row before is a
    // number and is limited.
    QTest::newRow("minus after a digit") << QStringLiteral("2") << 1 << int(Qt::Key_Minus) << QList<int>{8}
                                         << QStringLiteral("2-") << true;
    // The value is 30 before and after. The signal follows the text, which became "+30".
    QTest::newRow("plus sign") << QStringLiteral("30") << 0 << int(Qt::Key_Plus) << QList<int>{30}
                               << QStringLiteral("+30") << true;
    QTest::newRow("decimal separator") << QStringLiteral("2") << 1 << int(Qt::Key_Period) << QList<int>{8}
                                       << QStringLiteral("2.") << true;
    QTest::newRow("up arrow at 20") << QStringLiteral("20") << 2 << int(Qt::Key_Up) << QList<int>{21}
                                    << QStringLiteral("21") << true;
    // At the limit the arrow changes nothing. No signal comes, the handler does not run and the
    // focus stays in the edit.
    QTest::newRow("up arrow at 100") << QStringLiteral("100") << 3 << int(Qt::Key_Up) << QList<int>{}
                                     << QStringLiteral("100") << false;
    QTest::newRow("down arrow at 20") << QStringLiteral("20") << 2 << int(Qt::Key_Down) << QList<int>{19}
                                      << QStringLiteral("19") << true;
    QTest::newRow("down arrow at 8") << QStringLiteral("8") << 1 << int(Qt::Key_Down) << QList<int>{}
                                     << QStringLiteral("8") << false;
    // The step starts from the fallback for an empty text: 8 and one more is 9.
    QTest::newRow("up arrow on no number")
        << QString() << 0 << int(Qt::Key_Up) << QList<int>{9} << QStringLiteral("9") << true;
    // The step ends inside the range in a single change. 500 goes straight to 100, with no 501
    // seen by the handler.
    QTest::newRow("up arrow above the range")
        << QStringLiteral("500") << 3 << int(Qt::Key_Up) << QList<int>{100} << QStringLiteral("100") << true;
    QTest::newRow("down arrow below the range")
        << QStringLiteral("-3") << 2 << int(Qt::Key_Down) << QList<int>{8} << QStringLiteral("8") << true;
    QTest::newRow("letter refused") << QStringLiteral("20") << 2 << int(Qt::Key_A) << QList<int>{}
                                    << QStringLiteral("20") << false;
    QTest::newRow("blank refused") << QStringLiteral("20") << 2 << int(Qt::Key_Space) << QList<int>{}
                                   << QStringLiteral("20") << false;
    // Rests on the C locale set in initTestCase().
    QTest::newRow("comma refused on C locale")
        << QStringLiteral("20") << 2 << int(Qt::Key_Comma) << QList<int>{} << QStringLiteral("20") << false;
    QTest::newRow("enter types nothing") << QStringLiteral("20") << 2 << int(Qt::Key_Return) << QList<int>{}
                                         << QStringLiteral("20") << false;
    QTest::newRow("keypad enter types nothing")
        << QStringLiteral("20") << 2 << int(Qt::Key_Enter) << QList<int>{} << QStringLiteral("20") << false;
}

void SpinEditTest::keystrokeWithMovingHandler()
{
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(int, key);
    QFETCH(QList<int>, sizes);
    QFETCH(QString, after);
    QFETCH(bool, focusOnView);

    FocusEdit(before, cursor);
    // Connected after the text is in place. Otherwise setting it would already call the handler,
    // fill sizes_ and move the focus off before the key is pressed.
    ConnectMovingHandler();
    QTest::keyClick(edit_, Qt::Key(key));

    QCOMPARE(sizes_, sizes);
    QCOMPARE(edit_->text(), after);
    QCOMPARE(view_->hasFocus(), focusOnView);
    // Checked beside the view's focus so that a row in which neither widget has it fails.
    QCOMPARE(edit_->hasFocus(), !focusOnView);
}

void SpinEditTest::doneTypingKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("doneSignals");
    QTest::addColumn<QString>("after");

    QTest::newRow("enter") << int(Qt::Key_Return) << QStringLiteral("35") << 1 << QStringLiteral("35");
    // The signal itself is what moves the focus here, and leaving then limits the 5 to 8.
    QTest::newRow("keypad enter below the range")
        << int(Qt::Key_Enter) << QStringLiteral("5") << 1 << QStringLiteral("8");
    QTest::newRow("escape above the range")
        << int(Qt::Key_Escape) << QStringLiteral("500") << 1 << QStringLiteral("100");
    // The signal comes even without a number to finish, and the empty text is left alone.
    QTest::newRow("escape on no number") << int(Qt::Key_Escape) << QString() << 1 << QString();
    // The counterpart: the digit is typed after the 3, no signal is raised and the focus stays.
    QTest::newRow("a digit is no such key") << int(Qt::Key_7) << QStringLiteral("3") << 0 << QStringLiteral("37");
}

// The window hands the focus to the view when the user is done typing.
void SpinEditTest::doneTypingKeys()
{
    QFETCH(int, key);
    QFETCH(QString, before);
    QFETCH(int, doneSignals);
    QFETCH(QString, after);

    FocusEdit(before, int(before.size()));
    // Does what the window does on this signal. Without it the focus would not move, and the rows
    // out of range would not be limited by leaving.
    connect(edit_, &SpinEdit::doneTyping, view_, [this] { view_->setFocus(); });
    QSignalSpy done(edit_, &SpinEdit::doneTyping);
    QTest::keyClick(edit_, Qt::Key(key));

    QCOMPARE(done.count(), doneSignals);
    QCOMPARE(view_->hasFocus(), doneSignals > 0);
    QCOMPARE(edit_->text(), after);
}

void SpinEditTest::spinButtonClick_data()
{
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("focusOnView");

    QTest::newRow("up at 20") << true << QStringLiteral("20") << QList<int>{21} << QStringLiteral("21") << true;
    QTest::newRow("down at 20") << false << QStringLiteral("20") << QList<int>{19} << QStringLiteral("19") << true;
    // No change, so the handler does not send the focus back. It stays in the edit, which took it
    // when the button was pressed.
    QTest::newRow("up at 100") << true << QStringLiteral("100") << QList<int>{} << QStringLiteral("100") << false;
    QTest::newRow("down at 8") << false << QStringLiteral("8") << QList<int>{} << QStringLiteral("8") << false;
}

void SpinEditTest::spinButtonClick()
{
    QFETCH(bool, up);
    QFETCH(QString, before);
    QFETCH(QList<int>, sizes);
    QFETCH(QString, after);
    QFETCH(bool, focusOnView);

    edit_->setText(before);
    // The click starts with the focus elsewhere, so the rows at a limit show that pressing the
    // button brings it to the edit.
    view_->setFocus();
    ConnectMovingHandler();
    QTest::mouseClick(up ? edit_->upButton() : edit_->downButton(), Qt::LeftButton);

    QCOMPARE(sizes_, sizes);
    QCOMPARE(edit_->text(), after);
    QCOMPARE(view_->hasFocus(), focusOnView);
}

void SpinEditTest::spinButtonPressTakesFocus()
{
    view_->setFocus();
    QSignalSpy spy(edit_, &SpinEdit::changed);
    // Press and release are sent apart, since they do different things: the press moves the focus,
    // the release makes the step from 20 to 21.
    QTest::mousePress(edit_->upButton(), Qt::LeftButton);
    QVERIFY(edit_->hasFocus());
    QCOMPARE(spy.count(), 0);
    QTest::mouseRelease(edit_->upButton(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(edit_->text(), QStringLiteral("21"));
    // The focus belongs to the edit's text and not to the button inside it.
    QVERIFY(!edit_->upButton()->hasFocus());
}

void SpinEditTest::heldSpinButtonRepeats()
{
    QToolButton *button = edit_->upButton();
    // Shortens the wait for this case; the timing users get is checked in repeatTiming().
    button->setAutoRepeatDelay(5);
    button->setAutoRepeatInterval(5);
    ConnectMovingHandler();
    QTest::mousePress(button, Qt::LeftButton);
    QSignalSpy spy(edit_, &SpinEdit::changed);
    // The handler moves the focus away after each step; the repeat goes on.
    while (spy.count() < 3)
        QVERIFY(spy.wait());
    QVERIFY(view_->hasFocus());
    QTest::mouseRelease(button, Qt::LeftButton);
    // Read after the release, which makes one more step. With three repeats while the button was
    // held, that gives at least four.
    const int steps = int(spy.count());
    QVERIFY(steps >= 4);
    // Each signal stands for one step of one: four signals take the 20 to 24. The handler has to
    // have noted as many values.
    QCOMPARE(edit_->value(), 20 + steps);
    QCOMPARE(sizes_.size(), steps);
}

void SpinEditTest::repeatTiming()
{
    for (QToolButton *button : {edit_->upButton(), edit_->downButton()}) {
        QVERIFY(button->autoRepeat());
        QCOMPARE(button->autoRepeatDelay(), 400);
        QCOMPARE(button->autoRepeatInterval(), 100);
        // A button that took the focus by itself would pull it out of the edit on each click.
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    }
}

void SpinEditTest::leavingClampsNumbersOnly_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("changes");

    QTest::newRow("below the range") << QStringLiteral("5") << QStringLiteral("8") << 1;
    QTest::newRow("above the range") << QStringLiteral("200") << QStringLiteral("100") << 1;
    QTest::newRow("negative") << QStringLiteral("-7") << QStringLiteral("8") << 1;
    QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("8") << 1;
    QTest::newRow("inside the range") << QStringLiteral("50") << QStringLiteral("50") << 0;
    // A number inside the range is not rewritten, so the plus sign survives.
    QTest::newRow("signed inside the range") << QStringLiteral("+100") << QStringLiteral("+100") << 0;
    QTest::newRow("empty") << QString() << QString() << 0;
    QTest::newRow("digit then minus") << QStringLiteral("5-") << QStringLiteral("5-") << 0;
    QTest::newRow("pasted letters") << QStringLiteral("abc") << QStringLiteral("abc") << 0;
    // Too large for an int, hence no number here: it is kept as typed instead of becoming 100.
    QTest::newRow("beyond int") << QStringLiteral("99999999999") << QStringLiteral("99999999999") << 0;
}

void SpinEditTest::leavingClampsNumbersOnly()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, changes);

    FocusEdit(before, 0);
    // Spied on only now, so that the text set by FocusEdit() does not count as a change.
    QSignalSpy spy(edit_, &SpinEdit::changed);
    view_->setFocus();
    QCOMPARE(edit_->text(), after);
    QCOMPARE(spy.count(), changes);
}

// A popup menu or another window takes the focus for a while only. The user is not done typing, so
// the text must not be limited yet.
void SpinEditTest::borrowedFocusKeepsText()
{
    // 5 is below the range: had either focus loss been taken for leaving, the text would read 8.
    FocusEdit(QStringLiteral("5"), 1);
    QSignalSpy spy(edit_, &SpinEdit::changed);

    QMenu menu(window_.get());
    menu.addAction(QStringLiteral("Entry"));
    QSignalSpy shown(&menu, &QMenu::aboutToShow);
    // popup() returns at once, where exec() would block the case until the menu closed. The signal
    // count then confirms that the menu really opened.
    menu.popup(window_->mapToGlobal(QPoint(20, 20)));
    QCOMPARE(shown.count(), 1);
    menu.close();

    // Sent by hand with the reason Qt gives when a window is deactivated, so the case does not
    // depend on the window system. sendEvent() delivers it before returning, which is why the
    // event may live on the stack.
    QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(edit_, &deactivated);

    QCOMPARE(edit_->text(), QStringLiteral("5"));
    QCOMPARE(spy.count(), 0);
}

void SpinEditTest::sameTextRaisesNoChange()
{
    edit_->setText(QStringLiteral("20"));
    // From here the text is known to be "20". Setting the same text or the same value must stay
    // silent, or handlers would work for nothing.
    QSignalSpy spy(edit_, &SpinEdit::changed);
    edit_->setText(QStringLiteral("20"));
    edit_->setValue(20);
    QCOMPARE(spy.count(), 0);
    edit_->setText(QStringLiteral("21"));
    QCOMPARE(spy.count(), 1);
}

void SpinEditTest::setValueLimitsToRange_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("inside") << 50 << QStringLiteral("50");
    QTest::newRow("minimum") << 8 << QStringLiteral("8");
    QTest::newRow("below") << 3 << QStringLiteral("8");
    QTest::newRow("above") << 1000 << QStringLiteral("100");
}

// A value set from code is limited at once, 1000 to 100, without waiting for the focus to leave as
// typed text does.
void SpinEditTest::setValueLimitsToRange()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    edit_->setValue(value);
    QCOMPARE(edit_->text(), text);
}

// Runs initTestCase() once, then the cases in the order they are declared.
QTEST_MAIN(SpinEditTest)
#include "spin_edit_test.moc"
