#include "ui/spin_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <optional>

namespace {

constexpr int kArrowButtonWidth = 13;
constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 100;

std::optional<int> WholeNumber(const QString &text)
{
    const qsizetype digitsFrom = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (text.size() == digitsFrom)
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    return ok ? std::optional<int>(number) : std::nullopt;
}

} // namespace

SpinEdit::SpinEdit(QWidget *parent)
    : QLineEdit(QStringLiteral("0"), parent), up_(MakeButton(Qt::UpArrow, 1)), down_(MakeButton(Qt::DownArrow, -1))
{
    connect(this, &QLineEdit::textChanged, this, &SpinEdit::changed);
}

QToolButton *SpinEdit::MakeButton(Qt::ArrowType arrow, int steps)
{
    auto *button = new QToolButton(this);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(kRepeatDelayMs);
    button->setAutoRepeatInterval(kRepeatIntervalMs);
    button->installEventFilter(this);
    connect(button, &QToolButton::clicked, this, [this, steps] { stepBy(steps); });
    return button;
}

void SpinEdit::setRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
}

int SpinEdit::value() const { return WholeNumber(text()).value_or(minimum_); }

void SpinEdit::setValue(int value) { setText(QString::number(std::clamp(value, minimum_, maximum_))); }

void SpinEdit::stepBy(int steps)
{
    // In 64 bits, so that a typed extreme cannot overflow.
    const qint64 target = qint64(value()) + steps;
    setValue(int(std::clamp<qint64>(target, minimum_, maximum_)));
}

bool SpinEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Only the real press takes the focus, not every auto-repeat, so that a
    // change handler may move the focus away while the button is held.
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if ((watched == up_ || watched == down_) && press && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        setFocus(Qt::MouseFocusReason);
    return QLineEdit::eventFilter(watched, event);
}

bool SpinEdit::IsAcceptedText(const QString &text) const
{
    const QString separator = QLocale().decimalPoint();
    for (const QChar c : text) {
        const bool digit = c >= u'0' && c <= u'9';
        const bool sign = c == u'+' || c == u'-';
        const bool control = c.category() == QChar::Other_Control && c != u'\r';
        if (!digit && !sign && !control && !separator.contains(c))
            return false;
    }
    return true;
}

void SpinEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        stepBy(1);
        return;
    case Qt::Key_Down:
        stepBy(-1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        emit doneTyping();
        return;
    default:
        break;
    }
    if (!IsAcceptedText(event->text())) {
        QApplication::beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SpinEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A menu, a dialog or another window borrows the focus and gives it back;
    // only moving to another control leaves the edit.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason)
        return;
    const std::optional<int> number = WholeNumber(text());
    if (number && (*number < minimum_ || *number > maximum_))
        setValue(*number);
}

void SpinEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int inner = height() - 2 * frame;
    const int left = width() - frame - kArrowButtonWidth;
    up_->setGeometry(left, frame, kArrowButtonWidth, inner / 2);
    down_->setGeometry(left, frame + inner / 2, kArrowButtonWidth, inner - inner / 2);
    setTextMargins(0, 0, kArrowButtonWidth, 0);
}
