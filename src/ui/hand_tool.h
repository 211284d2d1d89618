#pragma once

#include "ui/pointer_tool.h"

#include <QCursor>

class PictureView;
class PixelReadout;

// The hand tool on the pan layer `Image4`: a left drag pans the view, which
// keeps the grabbed point under the pointer, with the closed hand shown
// program-wide for as long as it lasts.
class HandTool : public PointerTool {
public:
    // `buttonDown` is shared with the static marker layer: a press on either
    // is pending until a release on either acts.
    HandTool(PictureView &view, PixelReadout &readout, bool &buttonDown);

    void setClosedHandCursor(const QCursor &cursor) { closedHand_ = cursor; }

    void press(const PointerTarget &, Qt::MouseButton button, QPoint picture) override
    {
        Image4MouseDown(button, picture.x(), picture.y());
    }
    void move(const PointerTarget &, Qt::MouseButtons buttons, QPoint picture) override
    {
        Image4MouseMove(buttons, picture.x(), picture.y());
    }
    void release(const PointerTarget &, Qt::MouseButton button, QPoint picture) override
    {
        Image4MouseUp(button, picture.x(), picture.y());
    }

    void Image4MouseDown(Qt::MouseButton button, int x, int y);
    void Image4MouseMove(Qt::MouseButtons buttons, int x, int y);
    void Image4MouseUp(Qt::MouseButton button, int x, int y);

private:
    PictureView &view_;
    PixelReadout &readout_;
    bool &ButtonDown;
    QCursor closedHand_;
    // The program-wide shape is one setting, not a stack of them.
    bool closedHandShown_ = false;
};
