#include "ui/speed_button_group.h"

#include "ui/cursors.h"

#include <QButtonGroup>
#include <QToolButton>

namespace {

constexpr int kButtonWidth = 23;
constexpr int kButtonHeight = 22;

} // namespace

SpeedButtonGroup::SpeedButtonGroup(QWidget *parent)
    : QObject(parent), group_(new QButtonGroup(this)),
      marker_(MakeButton(QStringLiteral("MarkerSpeedButton"), MarkerButtonPicture())),
      hand_(MakeButton(QStringLiteral("HandSpeedButton"), HandButtonPicture()))
{
    // An exclusive group keeps a clicked down button down and still reports the click.
    group_->setExclusive(true);
    group_->addButton(marker_);
    group_->addButton(hand_);
    hand_->setChecked(true);
    connect(marker_, &QToolButton::clicked, this, &SpeedButtonGroup::markerClicked);
    connect(hand_, &QToolButton::clicked, this, &SpeedButtonGroup::handClicked);
}

QToolButton *SpeedButtonGroup::MakeButton(const QString &name, const QPixmap &picture)
{
    auto *button = new QToolButton(static_cast<QWidget *>(parent()));
    button->setObjectName(name);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
    button->resize(kButtonWidth, kButtonHeight);
    return button;
}

SpeedButtonGroup::Tool SpeedButtonGroup::down() const { return marker_->isChecked() ? Tool::Marker : Tool::Hand; }

void SpeedButtonGroup::setDown(Tool tool) { (tool == Tool::Marker ? marker_ : hand_)->setChecked(true); }
