#include "ui/counter_edit.h"

#include "ui/interface_font.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

namespace {

constexpr int kEditWidth = 41;
constexpr int kEditHeight = 21;
constexpr int kLabelSpacing = 3;
constexpr int kNumberPixels = 11;
constexpr int kLetterPixels = 13;

bool IsLeftButton(QEvent *event) { return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton; }

} // namespace

CounterEdit::CounterEdit(const QString &objectName, const QString &labelText, const QColor &color, QWidget *parent)
    : QLineEdit(QStringLiteral("0"), parent), label_(new QLabel(labelText, parent))
{
    setObjectName(objectName);
    setReadOnly(true);
    // Qt gives read-only edits the arrow; this one still shows the text cursor.
    setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::ClickFocus);
    setFont(InterfaceFont(kNumberPixels));
    QPalette editPalette = palette();
    editPalette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
    editPalette.setColor(QPalette::Text, color);
    setPalette(editPalette);
    resize(kEditWidth, kEditHeight);

    label_->setFont(InterfaceFont(kLetterPixels));
    QPalette labelPalette = label_->palette();
    labelPalette.setColor(QPalette::WindowText, color);
    label_->setPalette(labelPalette);
    label_->setCursor(Qt::PointingHandCursor);
    label_->installEventFilter(this);
    PlaceLabel();
}

CounterEdit::~CounterEdit()
{
    // The label's own destruction must not reach our filter half-destroyed.
    if (label_)
        label_->removeEventFilter(this);
    delete label_;
}

void CounterEdit::setBold(bool bold)
{
    QFont number = font();
    number.setBold(bold);
    setFont(number);
    QFont letter = label_->font();
    letter.setBold(bold);
    label_->setFont(letter);
    PlaceLabel();
}

void CounterEdit::setCount(int count)
{
    count_ = count;
    setText(countHidden_ ? QString() : QString::number(count));
}

void CounterEdit::setCountHidden(bool hidden)
{
    countHidden_ = hidden;
    setCount(count_);
}

void CounterEdit::PlaceLabel()
{
    label_->adjustSize();
    label_->move(x() - label_->width() - kLabelSpacing, y() + (height() - label_->height()) / 2);
}

bool CounterEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == label_) {
        if (event->type() == QEvent::MouseButtonPress && IsLeftButton(event)) {
            labelPressed_ = true;
        } else if (event->type() == QEvent::MouseButtonRelease && IsLeftButton(event) && labelPressed_) {
            labelPressed_ = false;
            if (label_->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
                emit clicked();
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

void CounterEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        editPressed_ = true;
    QLineEdit::mousePressEvent(event);
}

void CounterEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !editPressed_)
        return;
    editPressed_ = false;
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

void CounterEdit::moveEvent(QMoveEvent *event)
{
    QLineEdit::moveEvent(event);
    PlaceLabel();
}

void CounterEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    PlaceLabel();
}

void CounterEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::ParentChange) {
        label_->setParent(parentWidget());
        label_->setVisible(!isHidden());
        PlaceLabel();
    }
}

void CounterEdit::setVisible(bool visible)
{
    QLineEdit::setVisible(visible);
    label_->setVisible(visible);
}
