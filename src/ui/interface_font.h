#pragma once

#include <QFont>

// The narrow sans face of the tool panel and the About box, at a size in
// pixels: its metrics fit every text into the box the layout gives it,
// where the desktop's usual faces run over.
QFont InterfaceFont(int pixels);

// The sans face of the main window at its 13 pixels, which the spin edits
// and the menus take.
QFont WindowFont();

// Makes the window face the program's font, for the main window and for
// windows of their own: menus, message boxes and file dialogs. Left to the
// machine, the face could be a monospace one: fontconfig picks Liberation
// Mono where fonts-liberation is the only font package.
void UseWindowFont();
