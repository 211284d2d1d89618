#pragma once

#include <QFont>

// The narrow sans face of the tool panel and the About box, at a size in
// pixels: its metrics fit every text into the box the layout gives it,
// where the desktop's usual faces run over.
QFont InterfaceFont(int pixels);
