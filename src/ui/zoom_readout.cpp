#include "ui/zoom_readout.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHoldMilliseconds = 800;
// A longer note, such as a journal that cannot be written, stays long
// enough to be read.
constexpr int kHoldMillisecondsPerCharacter = 50;
constexpr int kFadeMilliseconds = 400;
constexpr int kMargin = 6;

QString PercentText(const tallyra::ViewScale &scale)
{
    // A factor of 0.05 reads "5.0 %" and one of 0.25 reads "25 %".
    const double percent = scale.Factor() * 100.0;
    // Small scales keep a decimal so that neighbouring levels read apart.
    const int decimals = percent < 10.0 ? 1 : 0;
    return QString::number(percent, 'f', decimals) + QStringLiteral(" %");
}

} // namespace

ZoomReadout::ZoomReadout(QWidget *view)
    : QLabel(view), opacity_(new QGraphicsOpacityEffect(this)),
      fade_(new QPropertyAnimation(opacity_, "opacity", this)), hold_(new QTimer(this))
{
    setObjectName(QStringLiteral("ZoomReadout"));
    // Notes carry file and class names, which are no markup.
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 160); color: white; padding: 2px 6px;"));
    setGraphicsEffect(opacity_);
    fade_->setDuration(kFadeMilliseconds);
    fade_->setStartValue(1.0);
    fade_->setEndValue(0.0);
    connect(fade_, &QPropertyAnimation::finished, this, &QWidget::hide);
    hold_->setSingleShot(true);
    connect(hold_, &QTimer::timeout, fade_, [this] { fade_->start(); });
    hide();
}

void ZoomReadout::show(const tallyra::ViewScale &scale) { show(PercentText(scale)); }

void ZoomReadout::show(const QString &text)
{
    setText(text);
    setWordWrap(false);
    adjustSize();
    // A note wider than the view, such as what proposals learnt, goes on
    // over more lines.
    const int room = parentWidget() ? parentWidget()->width() - 2 * kMargin : width();
    if (width() > room && room > 0) {
        setWordWrap(true);
        resize(room, heightForWidth(room));
    }
    move(kMargin, kMargin);
    fade_->stop();
    opacity_->setOpacity(1.0);
    raise();
    QLabel::show();
    hold_->start(std::max(kHoldMilliseconds, kHoldMillisecondsPerCharacter * int(text.size())));
}
