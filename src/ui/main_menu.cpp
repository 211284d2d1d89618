#include "ui/main_menu.h"

namespace {

QMenu *AddMenu(QMenuBar *bar, const char *name, const QString &caption, const QString &hint)
{
    QMenu *menu = bar->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    menu->menuAction()->setStatusTip(hint);
    return menu;
}

QAction *AddEntry(QMenu *menu, const char *name, const QString &caption, const QString &hint,
                  const QKeySequence &shortcut = {})
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setStatusTip(hint);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

} // namespace

MainMenu BuildMainMenu(QMenuBar *bar)
{
    bar->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu m;
    // Entries without "&" take the access keys they would be given: the first
    // letter not yet used in their menu.
    m.File1 = AddMenu(bar, "File1", QStringLiteral("&File"), QStringLiteral("File related commands"));
    m.FileOpenItem = AddEntry(m.File1, "FileOpenItem", QStringLiteral("&Open image"),
                              QStringLiteral("Open image|Open image file"), QKeySequence(QStringLiteral("Ctrl+O")));
    m.FileOpenMaskItem = AddEntry(m.File1, "FileOpenMaskItem", QStringLiteral("O&pen mask bitmap"),
                                  QStringLiteral("Open mask|Open mask bitmap"));
    m.FileOpenTextFile = AddEntry(m.File1, "FileOpenTextFile", QStringLiteral("&Import markers from text"),
                                  QStringLiteral("Import markers|Import markers from a text file"),
                                  QKeySequence(QStringLiteral("Ctrl+I")));
    m.FileSaveBitmapItem =
        AddEntry(m.File1, "FileSaveBitmapItem", QStringLiteral("&Save image"),
                 QStringLiteral("Save image|Save image to a file"), QKeySequence(QStringLiteral("Ctrl+S")));
    m.FileSaveMaskItem =
        AddEntry(m.File1, "FileSaveMaskItem", QStringLiteral("S&ave markers as a bitmap"),
                 QStringLiteral("Save mask|Save an image with new markers on an empty (white) background"));
    m.FileSaveTextFile = AddEntry(m.File1, "FileSaveTextFile", QStringLiteral("&Export markers to text"),
                                  QStringLiteral("Export markers|Export markers to a text file"),
                                  QKeySequence(QStringLiteral("Ctrl+E")));
    m.File1->addSeparator()->setObjectName(QStringLiteral("N1"));
    m.FileExitItem =
        AddEntry(m.File1, "FileExitItem", QStringLiteral("E&xit"), QStringLiteral("Exit|Exit application"));

    m.Edit1 = AddMenu(bar, "Edit1", QStringLiteral("&Edit"), QStringLiteral("Edit"));
    m.ClearStatic = AddEntry(m.Edit1, "ClearStatic", QStringLiteral("&Clear static markers"),
                             QStringLiteral("Clear static markers|Clear all ststic markers"));
    m.ClearDynamic = AddEntry(m.Edit1, "ClearDynamic", QStringLiteral("C&lear dynamic markers"),
                              QStringLiteral("Clear dynamic markesr|Clear all dynamic markers"));

    m.Help1 = AddMenu(bar, "Help1", QStringLiteral("&Help"), QStringLiteral("Help topics"));
    m.HelpAboutItem = AddEntry(m.Help1, "HelpAboutItem", QStringLiteral("&About..."),
                               QStringLiteral("About|Displays program information, version number, and copyright"));
    return m;
}

bool IsMenuShortcut(const QMenuBar *bar, const QKeyEvent &key)
{
    const QKeySequence pressed(key.keyCombination());
    for (const QAction *action : bar->findChildren<QAction *>()) {
        if (!action->shortcut().isEmpty() && action->shortcut().matches(pressed) == QKeySequence::ExactMatch)
            return true;
    }
    return false;
}
