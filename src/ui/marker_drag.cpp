#include "ui/marker_drag.h"

#include "ui/pixel_readout.h"

#include <QWidget>

using namespace tallyra;

MarkerDrag::MarkerDrag(CountingSession &session, QWidget &view, PixelReadout &readout)
    : store_(session.store()), session_(session), view_(view), readout_(readout)
{}

void MarkerDrag::ShapeMouseDown(std::size_t position, Qt::MouseButton button, int x, int y)
{
    view_.setFocus(Qt::MouseFocusReason);
    if (button != Qt::LeftButton)
        return;
    const Marker &m = store_.At(position);
    GrabOffset = QPoint(x - m.left, y - m.top);
    // A press whose release went elsewhere left its drag open.
    endDrag();
    session_.BeginStep();
    dragStepOpen_ = true;
}

void MarkerDrag::endDrag()
{
    if (dragStepOpen_)
        session_.EndStep();
    dragStepOpen_ = false;
}

void MarkerDrag::ShapeMouseMove(std::size_t position, Qt::MouseButtons buttons, int x, int y)
{
    readout_.show(QPoint(x, y));
    if (buttons & Qt::LeftButton)
        store_.DragMarker(position, x, y, GrabOffset.x(), GrabOffset.y());
}

void MarkerDrag::ShapeMouseUp(std::size_t position, Qt::MouseButton button, int, int)
{
    if (button == Qt::RightButton)
        store_.RemoveAt(position);
    else if (button == Qt::LeftButton)
        endDrag();
}
