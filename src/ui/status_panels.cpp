#include "ui/status_panels.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

#include <algorithm>

namespace {

constexpr int kHeight = 19;
constexpr int kColourPanelWidth = 50;
constexpr int kTextIndent = 2;

} // namespace

StatusPanels::StatusPanels(QWidget *parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    setFixedHeight(kHeight);
    setSizeGripEnabled(true);
}

void StatusPanels::setPanelText(int panel, const QString &text)
{
    QString &shown = texts_.at(std::size_t(panel));
    if (shown == text)
        return;
    shown = text;
    update(panelRect(panel));
}

void StatusPanels::setFirstPanelWidth(int width)
{
    width = std::max(width, 0);
    if (width == firstWidth_)
        return;
    firstWidth_ = width;
    update();
}

QRect StatusPanels::panelRect(int panel) const
{
    int left = 0;
    for (int i = 0; i < panel; ++i)
        left += i == Hint ? firstWidth_ : kColourPanelWidth;
    const int width = panel == Position ? std::max(this->width() - left, 0)
                      : panel == Hint   ? firstWidth_
                                        : kColourPanelWidth;
    return QRect(left, 0, width, height());
}

void StatusPanels::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    for (int panel = 0; panel < kPanelCount; ++panel) {
        const QRect rect = panelRect(panel);
        if (rect.isEmpty() || !event->region().intersects(rect))
            continue;
        qDrawShadePanel(&painter, rect, palette(), true, 1);
        const QRect textRect = rect.adjusted(kTextIndent + 1, 1, -1, -1);
        painter.save();
        painter.setClipRect(textRect, Qt::IntersectClip);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         texts_.at(std::size_t(panel)));
        painter.restore();
    }
}
