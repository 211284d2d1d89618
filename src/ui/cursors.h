#pragma once

#include <QCursor>
#include <QPixmap>

// The open hand shown over the pan layer (Cursor1).
QCursor MakeOpenHandCursor();
// The closed hand shown over the whole screen while panning (Cursor2).
QCursor MakeClosedHandCursor();

// The marker tool button's picture: a marker 17 pixels across on a 19 x 18
// see-through ground.
QPixmap MarkerButtonPicture();
// The hand tool button's picture: the open hand cursor's picture on an
// 18 x 18 see-through ground.
QPixmap HandButtonPicture();
