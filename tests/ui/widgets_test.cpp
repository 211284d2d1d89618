/*
 * Checks the hand cursors, the two button pictures, the counter edits and the speed button group
 * on their own, without the main window. The pictures are compared pixel by pixel, with the open
 * hand table serving both its cursor and its button. The widget tests build a small parent on the
 * stack, send mouse events straight to a control and read signals through QSignalSpy. Nothing but
 * the constant tables is shared, so the tests can run in any order.
 */
#include "ui/counter_edit.h"
#include "ui/cursors.h"
#include "ui/speed_button_group.h"

#include <QApplication>
#include <QBitmap>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <array>
#include <memory>

namespace {

// The hand cursors' pictures, rows 0 to 14 of columns 0 to 15:
// X black, o white, . see-through.
constexpr std::array<const char *, 15> kOpenHand{
    ".......XX.......", "...XX.XooXXX....", "..XooXXooXooX...", "..XooXXooXooX.X.", "...XooXooXooXXoX",
    "...XooXooXooXooX", ".XX.XoooooooXooX", "XooXXooooooooooX", "XoooXoooooooooX.", ".XooooooooooooX.",
    "..XoooooooooooX.", "..XooooooooooX..", "...XoooooooooX..", "....XoooooooX...", ".....XooooooX...",
};
// The four empty rows at the top keep the closed hand lined up with the open one, as both cursors
// use the same hot spot. Each row must be 16 characters long, because TablePixel reads up to
// column 15.
constexpr std::array<const char *, 15> kClosedHand{
    "................", "................", "................", "................", ".......XXXXX....",
    ".....XXooXooXX..", "....XoXoooooXoX.", "....XoooooooooX.", "...XXoooooooooX.", "..XoooooooooooX.",
    "..XoooooooooooX.", "...XoooooooooX..", "...XoooooooooX..", "....XoooooooX...", ".....XooooooX...",
};

// Places beyond the table count as see-through, so larger pictures can be checked whole: (20, 3)
// and (5, 20) both give '.'. The bounds are tested first, which keeps the read inside the table.
char TablePixel(const std::array<const char *, 15> &table, int x, int y)
{
    return y < int(table.size()) && x < 16 ? table[y][x] : '.';
}

// A bitmap's pixel is set when it shows colour1, which QBitmap keeps as black.
bool BitSet(const QImage &bitmap, int x, int y) { return bitmap.pixelColor(x, y) == QColor(Qt::black); }

} // namespace

class WidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void cursorMatchesTable_data();
    void cursorMatchesTable();
    void markerButtonPicture_data();
    void markerButtonPicture();
    void handButtonPictureIsOpenHand();

    void counterStartsAsLaidOut();
    void counterLabelStaysLeftOfEdit_data();
    void counterLabelStaysLeftOfEdit();
    void counterClick_data();
    void counterClick();
    void counterShowsCountWhenAsked();

    void speedButtonsStartWithHandDown();
    void speedButtonClick_data();
    void speedButtonClick();
};

void WidgetsTest::cursorMatchesTable_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("Cursor1, open hand") << true;
    QTest::newRow("Cursor2, closed hand") << false;
}

void WidgetsTest::cursorMatchesTable()
{
    QFETCH(bool, open);
    const QCursor cursor = open ? MakeOpenHandCursor() : MakeClosedHandCursor();
    const auto &table = open ? kOpenHand : kClosedHand;

    // Both hands must share the hot spot, or the picture would seem to jump when one cursor
    // replaces the other.
    QCOMPARE(cursor.hotSpot(), QPoint(8, 8));
    const QImage bits = cursor.bitmap().toImage();
    const QImage mask = cursor.mask().toImage();
    // The cursor is larger than the table, and the loop covers all 32 by 32 pixels, so stray marks
    // outside the drawn hand are found as well.
    QCOMPARE(bits.size(), QSize(32, 32));
    QCOMPARE(mask.size(), QSize(32, 32));
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const char expected = TablePixel(table, x, y);
            // The mask decides first: where it is clear the pixel is see-through, whatever the
            // bitmap holds. Under a set mask, a set bit is black and a clear one white.
            const char actual = !BitSet(mask, x, y) ? '.' : BitSet(bits, x, y) ? 'X' : 'o';
            if (actual != expected)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, table says %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(QLatin1Char(actual))
                                     .arg(QLatin1Char(expected))));
        }
    }
}

// The probes walk in from both sides of a circle that spans 0 to 16 and is centred on 8. On the
// left, columns 0 and 1 are ring and 2 is inside; on the right, 16 and 15 are ring and 14 is
// inside. The rows at 17 and 18 make sure the spare edge of the 19 by 18 picture stays empty.
void WidgetsTest::markerButtonPicture_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("colour");
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    const QColor none(Qt::transparent);
    QTest::newRow("centre") << QPoint(8, 8) << white;
    QTest::newRow("left ring outer") << QPoint(0, 8) << black;
    QTest::newRow("left ring inner") << QPoint(1, 8) << black;
    QTest::newRow("left inside") << QPoint(2, 8) << white;
    QTest::newRow("right ring outer") << QPoint(16, 8) << black;
    QTest::newRow("right ring inner") << QPoint(15, 8) << black;
    QTest::newRow("right inside") << QPoint(14, 8) << white;
    QTest::newRow("top ring") << QPoint(8, 0) << black;
    QTest::newRow("bottom ring") << QPoint(8, 16) << black;
    QTest::newRow("top-left corner") << QPoint(0, 0) << none;
    QTest::newRow("bottom-right of circle box") << QPoint(16, 16) << none;
    QTest::newRow("beyond the circle") << QPoint(17, 8) << none;
    QTest::newRow("last column") << QPoint(18, 8) << none;
    QTest::newRow("last row") << QPoint(8, 17) << none;
}

void WidgetsTest::markerButtonPicture()
{
    QFETCH(QPoint, pixel);
    QFETCH(QColor, colour);
    // Converting to one fixed format makes the colours comparable whatever format the pixmap uses
    // on the platform.
    const QImage picture = MarkerButtonPicture().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(picture.size(), QSize(19, 18));
    const QColor actual = picture.pixelColor(pixel);
    // Only the alpha is compared for a see-through pixel, since its colour is never seen and may
    // be anything.
    if (colour.alpha() == 0)
        QCOMPARE(actual.alpha(), 0);
    else
        QCOMPARE(actual, colour);
}

void WidgetsTest::handButtonPictureIsOpenHand()
{
    const QImage picture = HandButtonPicture().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(picture.size(), QSize(18, 18));
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 18; ++x) {
            const QColor colour = picture.pixelColor(x, y);
            // Any visible colour other than black counts as 'o' here and must then prove to be
            // pure white below, so a grey pixel from smoothing fails. Rows 15 to 17 and columns 16
            // and 17 lie outside the table and have to be see-through.
            const char actual = colour.alpha() == 0 ? '.' : colour == QColor(0, 0, 0) ? 'X' : 'o';
            QCOMPARE(actual, TablePixel(kOpenHand, x, y));
            if (actual == 'o')
                QCOMPARE(colour, QColor(255, 255, 255));
        }
    }
}

void WidgetsTest::counterStartsAsLaidOut()
{
    QWidget panel;
    // The panel owns the counter and deletes it when the test ends.
    auto *counter = new CounterEdit(QStringLiteral("CounterG"), QStringLiteral("  G"), QColor(0, 128, 0), &panel);
    counter->move(136, 8);
    QCOMPARE(counter->objectName(), QStringLiteral("CounterG"));
    QCOMPARE(counter->text(), QStringLiteral("0"));
    QCOMPARE(counter->size(), QSize(41, 21));
    QVERIFY(counter->isReadOnly());
    // The edit can be focused with the mouse but is passed over by the Tab key.
    QCOMPARE(counter->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(counter->palette().color(QPalette::Text), QColor(0, 128, 0));
    QCOMPARE(counter->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
    QCOMPARE(counter->font().pixelSize(), 11);
    QCOMPARE(counter->cursor().shape(), Qt::IBeamCursor);

    QLabel *label = counter->label();
    // The label is a sibling of the edit, not its child, so it can stand to the left of it without
    // being clipped.
    QCOMPARE(label->parentWidget(), &panel);
    QCOMPARE(label->text(), QStringLiteral("  G"));
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    QCOMPARE(label->font().pixelSize(), 13);
    QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!label->font().bold());
}

void WidgetsTest::counterLabelStaysLeftOfEdit_data()
{
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QPoint>("editPosition");
    QTest::newRow("regular at CounterR") << false << QPoint(72, 8);
    QTest::newRow("bold at CounterR") << true << QPoint(72, 8);
    QTest::newRow("bold at CounterK") << true << QPoint(264, 8);
}

void WidgetsTest::counterLabelStaysLeftOfEdit()
{
    QFETCH(bool, bold);
    QFETCH(QPoint, editPosition);
    QWidget panel;
    auto *counter = new CounterEdit(QStringLiteral("CounterR"), QStringLiteral("  R"), QColor(255, 0, 0), &panel);
    counter->move(editPosition);
    QLabel *label = counter->label();
    // Taken before the font changes, so the widths can be compared afterwards.
    const int regularWidth = label->width();
    counter->setBold(bold);

    QCOMPARE(counter->font().bold(), bold);
    QCOMPARE(label->font().bold(), bold);
    // The label must be resized along with its font, or a bold letter could be cut off.
    QCOMPARE(label->size(), label->sizeHint());
    QVERIFY(label->width() >= regularWidth);
    // The right edge is fixed and growth goes to the left. With the edit at x 72 the label ends at
    // 69 whatever its width, which leaves a gap of 3.
    QCOMPARE(label->x() + label->width() + 3, counter->x());
    // The label is centred on the edit, with the difference halved in whole pixels. For an edit 21
    // high at y 8, a label 16 high would sit at 8 + 5 / 2 = 10.
    QCOMPARE(label->y(), counter->y() + (counter->height() - label->height()) / 2);

    // Switching the other way as well shows that the label follows a shrinking font as it does a
    // growing one.
    counter->setBold(!bold);
    QCOMPARE(label->x() + label->width() + 3, counter->x());
}

void WidgetsTest::counterClick_data()
{
    QTest::addColumn<bool>("onLabel");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("releaseInside");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("editFocused");

    QTest::newRow("left click on the number") << false << int(Qt::LeftButton) << true << 1 << true;
    QTest::newRow("left click on the letter") << true << int(Qt::LeftButton) << true << 1 << false;
    // Focus follows the press, whichever button is used, while the clicked signal belongs to the
    // left button alone.
    QTest::newRow("right click on the number") << false << int(Qt::RightButton) << true << 0 << true;
    QTest::newRow("right click on the letter") << true << int(Qt::RightButton) << true << 0 << false;
    // The press has already moved the focus when the release outside cancels the click.
    QTest::newRow("number released elsewhere") << false << int(Qt::LeftButton) << false << 0 << true;
    QTest::newRow("letter released elsewhere") << true << int(Qt::LeftButton) << false << 0 << false;
}

void WidgetsTest::counterClick()
{
    QFETCH(bool, onLabel);
    QFETCH(int, button);
    QFETCH(bool, releaseInside);
    QFETCH(int, clicks);
    QFETCH(bool, editFocused);

    QWidget window;
    window.resize(200, 60);
    auto *counter = new CounterEdit(QStringLiteral("CounterB"), QStringLiteral("  B"), QColor(0, 0, 255), &window);
    counter->move(100, 8);
    // Holds the focus at the start, so the edit can only have it later because of the click under
    // test.
    auto *other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(0, 40, 50, 20);
    window.show();
    window.activateWindow();
    // Widgets report focus only in an active window, so the test waits for that before it sets
    // any.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus();

    // The cast gives both branches one common type, as neither the label nor the edit converts to
    // the other.
    QWidget *target = onLabel ? static_cast<QWidget *>(counter->label()) : counter;
    const QPoint press = target->rect().center();
    // Outside the control pressed, still inside the window.
    const QPoint release = releaseInside ? press : target->mapFrom(&window, QPoint(150, 50));
    // The spy watches the counter even when the label is pressed, because the counter reports
    // clicks on either of them.
    QSignalSpy spy(counter, &CounterEdit::clicked);
    QTest::mousePress(target, Qt::MouseButton(button), {}, press);
    QTest::mouseRelease(target, Qt::MouseButton(button), {}, release);

    QCOMPARE(spy.count(), clicks);
    QCOMPARE(counter->hasFocus(), editFocused);
}

void WidgetsTest::counterShowsCountWhenAsked()
{
    QWidget panel;
    // Declared after the panel, so it is destroyed first and removes itself from its parent, which
    // then does not delete it a second time.
    CounterEdit counter(QStringLiteral("CounterK"), QStringLiteral("  K"), QColor(0, 0, 0), &panel);
    counter.setCount(65535);
    // The number is shown without a thousands separator.
    QCOMPARE(counter.text(), QStringLiteral("65535"));
    counter.setCount(0);
    QCOMPARE(counter.text(), QStringLiteral("0"));
}

void WidgetsTest::speedButtonsStartWithHandDown()
{
    QWidget panel;
    SpeedButtonGroup group(&panel);
    QCOMPARE(group.markerButton()->objectName(), QStringLiteral("MarkerSpeedButton"));
    QCOMPARE(group.handButton()->objectName(), QStringLiteral("HandSpeedButton"));
    QCOMPARE(group.markerButton()->parentWidget(), &panel);
    QCOMPARE(group.markerButton()->size(), QSize(23, 22));
    QCOMPARE(group.handButton()->size(), QSize(23, 22));
    // Buttons that refuse the focus leave the keyboard with the widget that had it.
    QCOMPARE(group.markerButton()->focusPolicy(), Qt::NoFocus);
    QCOMPARE(group.handButton()->focusPolicy(), Qt::NoFocus);
    QCOMPARE(group.down(), SpeedButtonGroup::Tool::Hand);
    QVERIFY(group.handButton()->isChecked());
    QVERIFY(!group.markerButton()->isChecked());

    QSignalSpy marker(&group, &SpeedButtonGroup::markerClicked);
    group.setDown(SpeedButtonGroup::Tool::Marker);
    QCOMPARE(group.down(), SpeedButtonGroup::Tool::Marker);
    QVERIFY(!group.handButton()->isChecked());
    // Setting the tool from code moves the buttons but must stay silent, so that only a real click
    // is reported.
    QCOMPARE(marker.count(), 0);
}

void WidgetsTest::speedButtonClick_data()
{
    QTest::addColumn<QList<bool>>("clicksOnMarker");
    QTest::addColumn<int>("markerClicks");
    QTest::addColumn<int>("handClicks");
    QTest::addColumn<bool>("markerDown");

    QTest::newRow("marker") << QList<bool>{true} << 1 << 0 << true;
    // The hand is down from the start, and a click on it is still reported although nothing
    // changes.
    QTest::newRow("hand while down") << QList<bool>{false} << 0 << 1 << false;
    // The second click must not release the button: one of the two is down at all times.
    QTest::newRow("marker twice") << QList<bool>{true, true} << 2 << 0 << true;
    QTest::newRow("marker then hand") << QList<bool>{true, false} << 1 << 1 << false;
}

void WidgetsTest::speedButtonClick()
{
    QFETCH(QList<bool>, clicksOnMarker);
    QFETCH(int, markerClicks);
    QFETCH(int, handClicks);
    QFETCH(bool, markerDown);

    QWidget window;
    SpeedButtonGroup group(&window);
    group.markerButton()->move(0, 0);
    group.handButton()->move(24, 0);
    auto *focused = new QWidget(&window);
    focused->setFocusPolicy(Qt::StrongFocus);
    focused->setGeometry(0, 30, 20, 20);
    window.show();
    window.activateWindow();
    // Needed for the focus check at the end, which would fail in a window that is not active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    focused->setFocus();

    QSignalSpy marker(&group, &SpeedButtonGroup::markerClicked);
    QSignalSpy hand(&group, &SpeedButtonGroup::handClicked);
    // Each entry is one click, true for the marker button and false for the hand, made in the
    // order of the list.
    for (bool onMarker : clicksOnMarker)
        QTest::mouseClick(onMarker ? group.markerButton() : group.handButton(), Qt::LeftButton);

    QCOMPARE(marker.count(), markerClicks);
    QCOMPARE(hand.count(), handClicks);
    QCOMPARE(group.markerButton()->isChecked(), markerDown);
    QCOMPARE(group.handButton()->isChecked(), !markerDown);
    QCOMPARE(group.down(), markerDown ? SpeedButtonGroup::Tool::Marker : SpeedButtonGroup::Tool::Hand);
    // The clicks must leave the focus where it was.
    QVERIFY(focused->hasFocus());
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(WidgetsTest)
#include "widgets_test.moc"
