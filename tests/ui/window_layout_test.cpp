/*
 * Builds a real TForm1 for each test row, measures it in pixels and drives it with synthetic
 * clicks and keys. Geometry is checked in the form's own coordinates, with child rectangles mapped
 * up to it, while texts are measured with the metrics of the running style and font. File dialogs
 * go to a ScriptedDialogs object that records them, so a shortcut is judged by the title of the
 * dialog it opened. The form has to be shown and active before that, because a widget in an
 * inactive window does not have the focus.
 */
#include "ui/counter_edit.h"
#include "ui/picture_view.h"
#include "ui/pointer_tools.h"
#include "ui/speed_button_group.h"
#include "ui/spin_edit.h"
#include "ui/tool_panel.h"
#include "ui/unit1.h"
#include "active_window.h"
#include "scripted_dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace tallyra;

// The main window as laid out and reached by the keyboard: the client area,
// the texts in their boxes and the menu shortcuts from every control.
class WindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clientAreaLiesBelowTheMenuBar();
    void bottomRowOfTheStartPictureTakesAClick();
    void textsFitTheirBoxes_data();
    void textsFitTheirBoxes();
    void shortcutsWorkFromEveryControl_data();
    void shortcutsWorkFromEveryControl();

private:
    // The form is built on a reference to this object, so it is declared after it: members are
    // destroyed in reverse order, and the form goes first.
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
};

// Qt Test runs this before each row of a data table, so no marker, focus or recorded dialog
// carries over to the next row. If ShowActive fails, the body of that row is not run.
void WindowLayoutTest::init()
{
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(QStringLiteral("Tallyra"), *dialogs);
    QVERIFY(ShowActive(form.get()));
}

void WindowLayoutTest::cleanup()
{
    form.reset();
    dialogs.reset();
}

void WindowLayoutTest::clientAreaLiesBelowTheMenuBar()
{
    // QRect::bottom() is the last row inside the rectangle, so one more gives the first row under
    // the menu bar: a bar 22 px high at the top ends at 21 and the client area starts at 22.
    const int menuBottom = form->menuBar()->geometry().bottom() + 1;
    QCOMPARE(form->height() - menuBottom, 453);
    QCOMPARE(form->width(), 712);
    // The heights stack up without a gap: 41 rows of panel and 393 of view make 434, which leaves
    // 19 of the 453 client rows below the view.
    const QRect panel(form->panel()->mapTo(form.get(), QPoint(0, 0)), form->panel()->size());
    QCOMPARE(panel, QRect(0, menuBottom, 712, 41));
    const QRect view(form->view()->mapTo(form.get(), QPoint(0, 0)), form->view()->size());
    QCOMPARE(view, QRect(0, menuBottom + 41, 712, 393));
    // The 705 x 385 start-up layers fit without scrolling.
    QCOMPARE(form->view()->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(form->view()->verticalScrollBar()->maximum(), 0);
    QVERIFY(!form->view()->horizontalScrollBar()->isVisible());
    QVERIFY(!form->view()->verticalScrollBar()->isVisible());
}

void WindowLayoutTest::bottomRowOfTheStartPictureTakesAClick()
{
    form->panel()->Tools->markerButton()->click();
    const QPoint corner = form->view()->viewport()->mapFrom(form->view(), QPoint(0, 0));
    // The last pixel of a 705 x 385 picture, counted from 0. At 100 % with nothing scrolled,
    // viewport and picture coordinates agree, so the marker must be centred on these same numbers.
    const QPoint bottomRight(704, 384);
    QVERIFY(form->view()->viewport()->rect().contains(bottomRight - corner));
    QTest::mouseClick(form->view()->viewport(), Qt::LeftButton, {}, bottomRight);
    QCOMPARE(form->session().store().MarkerCount(), 1);
    QCOMPARE(form->session().store().At(0).CentreX(), 704);
    QCOMPARE(form->session().store().At(0).CentreY(), 384);
}

void WindowLayoutTest::textsFitTheirBoxes_data()
{
    QTest::addColumn<QString>("control");
    // The box the text is laid out in, in the panel, and the left edge of
    // the control to its right, which it must not reach.
    QTest::addColumn<QRect>("box");
    QTest::addColumn<int>("nextLeft");
    QTest::newRow("Counters") << "Label2" << QRect(8, 16, 42, 13) << 50;
    QTest::newRow("Show grid") << "GridCheckBox" << QRect(440, 8, 65, 17) << 512;
    QTest::newRow("Grid spacing") << "Label3" << QRect(448, 25, 59, 13) << 512;
    QTest::newRow("Point size") << "Label1" << QRect(568, 16, 45, 13) << 616;
    // The limit here is the panel's own right edge, 712, not another control.
    QTest::newRow("Invert") << "InvertButton" << QRect(664, 8, 41, 25) << 712;
}

void WindowLayoutTest::textsFitTheirBoxes()
{
    QFETCH(QString, control);
    QFETCH(QRect, box);
    QFETCH(int, nextLeft);
    auto *widget = form->panel()->findChild<QWidget *>(control);
    QVERIFY(widget);
    // The box comes from the row and not from the widget, so moving a control in the panel means
    // changing the table too. The branches below take off what the control draws beside its text.
    int textLeft = box.left();
    QString text;
    int room = box.width();
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        text = label->text();
    } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
        text = check->text();
        QStyleOptionButton option;
        option.initFrom(check);
        // The text starts after the tick box and its gap. With an indicator of 13 px and a spacing
        // of 6, the 65 px box at 440 leaves 46 px for a text that begins at 459.
        const int indicator = check->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, check)
                              + check->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, check);
        textLeft += indicator;
        room -= indicator;
    } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
        text = button->text();
        // A button's text needs room for its frame on both sides.
        room -= 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    }
    const int textWidth = widget->fontMetrics().horizontalAdvance(text);
    QVERIFY2(textWidth <= room, qPrintable(QStringLiteral("%1 px in %2 px").arg(textWidth).arg(room)));
    QVERIFY(textLeft + textWidth <= nextLeft);
    QVERIFY(widget->fontMetrics().height() <= box.height());
}

void WindowLayoutTest::shortcutsWorkFromEveryControl_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("dialogTitle");
    const QStringList controls{QStringLiteral("ScrollBox1"),   QStringLiteral("SizeSpinEdit"),
                               QStringLiteral("InvertButton"), QStringLiteral("GridSpacingSpinEdit"),
                               QStringLiteral("GridCheckBox"), QStringLiteral("CounterR"),
                               QStringLiteral("CounterK")};
    const QList<std::pair<int, QString>> shortcuts{
        {Qt::Key_O, QStringLiteral("Open image")},
        {Qt::Key_I, QStringLiteral("Import markers from a text file")},
        {Qt::Key_S, QStringLiteral("Save image")},
        {Qt::Key_E, QStringLiteral("Export markers to a text file")},
    };
    for (const QString &control : controls) {
        // Seven controls by four shortcuts give 28 rows, with names such as "ScrollBox1 Ctrl+O".
        // The key is stored as an int, the type of its column, and the test turns it back into a
        // Qt::Key.
        for (const auto &[key, title] : shortcuts) {
            const QString name = control + QStringLiteral(" Ctrl+") + QKeySequence(key).toString();
            QTest::newRow(qPrintable(name)) << control << key << title;
        }
    }
}

void WindowLayoutTest::shortcutsWorkFromEveryControl()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, dialogTitle);
    auto *control = form->findChild<QWidget *>(focus);
    QVERIFY(control);
    if (auto *counter = qobject_cast<CounterEdit *>(control)) {
        // A click on the number chooses the class and leaves the focus there.
        QTest::mouseClick(counter, Qt::LeftButton);
        QVERIFY(counter->hasFocus());
    } else {
        control->setFocus(Qt::TabFocusReason);
    }
    QTRY_VERIFY(control->hasFocus());
    QTest::keyClick(control, Qt::Key(key), Qt::ControlModifier);
    // Exactly one dialog is expected: a key the control kept for itself gives 0 and a shortcut
    // that fired twice gives 2. The check also has to come before first(), which needs a list that
    // is not empty.
    QCOMPARE(dialogs->fileDialogs.size(), 1);
    QCOMPARE(dialogs->fileDialogs.first().title, dialogTitle);
}

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
