#include "ui/hand_tool.h"

#include "ui/picture_view.h"
#include "ui/pixel_readout.h"

#include <QApplication>

HandTool::HandTool(PictureView &view, PixelReadout &readout, bool &buttonDown)
    : view_(view), readout_(readout), ButtonDown(buttonDown)
{}

void HandTool::Image4MouseDown(Qt::MouseButton button, int, int)
{
    view_.setFocus(Qt::MouseFocusReason);
    if (button != Qt::LeftButton)
        return;
    ButtonDown = true;
    // A press whose release went elsewhere leaves the closed hand shown; it
    // is set once, so that the next release gives the default shape back.
    if (!closedHandShown_)
        QApplication::setOverrideCursor(closedHand_);
    closedHandShown_ = true;
    view_.grabForPan();
}

void HandTool::Image4MouseMove(Qt::MouseButtons buttons, int x, int y)
{
    if ((buttons & Qt::LeftButton) && ButtonDown)
        view_.panToPointer();
    else
        readout_.show(QPoint(x, y));
}

void HandTool::Image4MouseUp(Qt::MouseButton button, int, int)
{
    if (button != Qt::LeftButton || !ButtonDown)
        return;
    ButtonDown = false;
    if (closedHandShown_)
        QApplication::restoreOverrideCursor();
    closedHandShown_ = false;
}
