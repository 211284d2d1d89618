#include "ui/pointer_tools.h"

#include "base/control_values.h"
#include "ui/picture_view.h"

#include <QApplication>

using namespace tallyra;

PointerTools::PointerTools(LayerStack &layers, MarkerStore &store, MarkerHistory &history, PictureView &view,
                           QObject *parent)
    : QObject(parent), layers_(layers), store_(store), history_(history), view_(view)
{
}

QPoint PointerTools::boxCorner(std::size_t position) const
{
    const Marker &m = store_.At(position);
    return {m.left, m.top};
}

template <typename Arg>
void PointerTools::dispatch(const PointerTarget &target, Arg arg, QPoint p, void (PointerTools::*image3)(Arg, int, int),
                            void (PointerTools::*image4)(Arg, int, int),
                            void (PointerTools::*shape)(std::size_t, Arg, int, int))
{
    switch (target.kind) {
    case PointerTarget::Kind::StaticLayer:
        (this->*image3)(arg, p.x(), p.y());
        break;
    case PointerTarget::Kind::PanLayer:
        (this->*image4)(arg, p.x(), p.y());
        break;
    case PointerTarget::Kind::Marker: {
        // A marker's handlers take the position inside its box.
        const QPoint inBox = p - boxCorner(target.marker);
        (this->*shape)(target.marker, arg, inBox.x(), inBox.y());
        break;
    }
    case PointerTarget::Kind::None:
        break;
    }
}

void PointerTools::press(const PointerTarget &target, Qt::MouseButton button, QPoint p)
{
    dispatch(target, button, p, &PointerTools::Image3MouseDown, &PointerTools::Image4MouseDown,
             &PointerTools::ShapeMouseDown);
}

void PointerTools::move(const PointerTarget &target, Qt::MouseButtons buttons, QPoint p)
{
    dispatch(target, buttons, p, &PointerTools::Image3MouseMove, &PointerTools::Image4MouseMove,
             &PointerTools::ShapeMouseMove);
}

void PointerTools::release(const PointerTarget &target, Qt::MouseButton button, QPoint p)
{
    dispatch(target, button, p, &PointerTools::Image3MouseUp, &PointerTools::Image4MouseUp,
             &PointerTools::ShapeMouseUp);
}

void PointerTools::wheel(int delta)
{
    wheelTotal_ += delta;
    while (wheelTotal_ >= kWheelNotch || wheelTotal_ <= -kWheelNotch) {
        if (wheelTotal_ > 0) {
            wheelTotal_ -= kWheelNotch;
            ScrollBox1MouseWheelUp();
        } else {
            wheelTotal_ += kWheelNotch;
            ScrollBox1MouseWheelDown();
        }
    }
}

void PointerTools::focusView()
{
    view_.setFocus(Qt::MouseFocusReason);
}

void PointerTools::showReadout(int x, int y)
{
    const Rgb c = layers_.PhotoPixel(x, y);
    emit readout(QStringLiteral("R: %1").arg(c.r), QStringLiteral("G: %1").arg(c.g),
                 QStringLiteral("B: %1").arg(c.b), QStringLiteral("%1,%2").arg(x).arg(y));
}

void PointerTools::Image3MouseDown(Qt::MouseButton, int, int)
{
    focusView();
    ButtonDown = true;
}

void PointerTools::Image3MouseMove(Qt::MouseButtons, int x, int y)
{
    showReadout(x, y);
}

void PointerTools::Image3MouseUp(Qt::MouseButton button, int x, int y)
{
    // Only a release that follows a press on the layer acts, so the release
    // of a double click that closed a dialog places nothing.
    if (!ButtonDown)
        return;
    ButtonDown = false;
    if (button == Qt::LeftButton) {
        // A full store refuses the marker and says so.
        store_.AddMarker(CurrentClass, x, y);
    } else if (button == Qt::RightButton) {
        store_.RemoveLast();
    }
}

void PointerTools::ShapeMouseDown(std::size_t, Qt::MouseButton button, int x, int y)
{
    focusView();
    if (button == Qt::LeftButton) {
        GrabOffset = QPoint(x, y);
        // A press whose release went elsewhere left its drag open.
        endDrag();
        history_.BeginStep();
        dragStepOpen_ = true;
    }
}

void PointerTools::endDrag()
{
    if (dragStepOpen_)
        history_.EndStep();
    dragStepOpen_ = false;
}

void PointerTools::ShapeMouseMove(std::size_t position, Qt::MouseButtons buttons, int x, int y)
{
    const QPoint p = boxCorner(position) + QPoint(x, y);
    showReadout(p.x(), p.y());
    if (buttons & Qt::LeftButton)
        store_.DragMarker(position, p.x(), p.y(), GrabOffset.x(), GrabOffset.y());
}

void PointerTools::ShapeMouseUp(std::size_t position, Qt::MouseButton button, int, int)
{
    if (button == Qt::RightButton)
        store_.RemoveAt(position);
    else if (button == Qt::LeftButton)
        endDrag();
}

void PointerTools::Image4MouseDown(Qt::MouseButton button, int x, int y)
{
    focusView();
    if (button != Qt::LeftButton)
        return;
    ButtonDown = true;
    // A press whose release went elsewhere leaves the closed hand shown; it
    // is set once, so that the next release gives the default shape back.
    if (!closedHandShown_)
        QApplication::setOverrideCursor(closedHand_);
    closedHandShown_ = true;
    PanAnchor = QPoint(x, y);
    panAnchorInView_ = view_.pointerInView();
}

void PointerTools::Image4MouseMove(Qt::MouseButtons buttons, int x, int y)
{
    if ((buttons & Qt::LeftButton) && ButtonDown) {
        // The layer moves with the picture, so measuring from the same anchor
        // keeps the grabbed point under the pointer. Screen pixels, not
        // picture pixels, so that a pan at any zoom follows the hand.
        const QPoint moved = view_.pointerInView() - panAnchorInView_;
        const QPoint scroll = view_.scrollPosition();
        view_.setHorizontalScroll(scroll.x() - moved.x());
        view_.setVerticalScroll(view_.scrollPosition().y() - moved.y());
        return;
    }
    showReadout(x, y);
}

void PointerTools::Image4MouseUp(Qt::MouseButton button, int, int)
{
    if (button != Qt::LeftButton || !ButtonDown)
        return;
    ButtonDown = false;
    if (closedHandShown_)
        QApplication::restoreOverrideCursor();
    closedHandShown_ = false;
}

void PointerTools::ScrollBox1MouseWheelUp()
{
    view_.setVerticalScroll(view_.scrollPosition().y() - kWheelScrollPixels);
}

void PointerTools::ScrollBox1MouseWheelDown()
{
    view_.setVerticalScroll(view_.scrollPosition().y() + kWheelScrollPixels);
}
