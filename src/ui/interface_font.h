#pragma once

#include <QFont>

// The narrow sans face of the tool panel and the About box, at a size in
// pixels. It is built into the program, so that every text fits the box the
// layout gives it whatever fonts the machine has.
QFont InterfaceFont(int pixels);
