#include "ui/menu_hints.h"

#include "ui/status_panels.h"

#include <QMenuBar>
#include <QStatusTipEvent>

MenuHints::MenuHints(QMenuBar *menuBar, StatusPanels *panels) : QObject(menuBar), panels_(panels)
{
    menuBar->installEventFilter(this);
}

QString MenuHints::LongHint(const QString &hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

bool MenuHints::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::StatusTip)
        return QObject::eventFilter(watched, event);
    panels_->setPanelText(StatusPanels::Hint, LongHint(static_cast<QStatusTipEvent *>(event)->tip()));
    return true;
}
