#pragma once

#include <QAction>
#include <QKeyEvent>
#include <QMenuBar>

// The entries of the main menu `MainMenu1`. Each action carries its whole
// hint, "short|long", as its status tip; only the long part is ever shown.
struct MainMenu {
    QMenu *File1 = nullptr;
    QAction *FileOpenItem = nullptr;
    QAction *FileOpenMaskItem = nullptr;
    QAction *FileOpenTextFile = nullptr;
    QAction *FileSaveBitmapItem = nullptr;
    QAction *FileSaveMaskItem = nullptr;
    QAction *FileSaveTextFile = nullptr;
    QAction *FileExitItem = nullptr;
    QMenu *Edit1 = nullptr;
    QAction *ClearStatic = nullptr;
    QAction *ClearDynamic = nullptr;
    QMenu *Help1 = nullptr;
    QAction *HelpAboutItem = nullptr;
};

MainMenu BuildMainMenu(QMenuBar *bar);

// Whether a key press is the shortcut of one of the menu's entries.
bool IsMenuShortcut(const QMenuBar *bar, const QKeyEvent &key);
