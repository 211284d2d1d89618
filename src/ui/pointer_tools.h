#pragma once

#include "layers/layer_stack.h"
#include "markers/marker_history.h"
#include "markers/marker_store.h"
#include "ui/pointer_target.h"

#include <QCursor>
#include <QObject>
#include <QPoint>

class PictureView;

// The handlers of the pointer tools: the marker tool places and removes
// markers on the static layer, the hand tool pans the view from the pan
// layer, and in both tools markers can be dragged and removed one by one.
// The view tells which control each event reaches; positions come in image
// coordinates.
class PointerTools : public QObject {
    Q_OBJECT

public:
    PointerTools(tallyra::LayerStack &layers, tallyra::MarkerStore &store, tallyra::MarkerHistory &history,
                 PictureView &view, QObject *parent = nullptr);

    void setClosedHandCursor(const QCursor &cursor) { closedHand_ = cursor; }

    void press(const PointerTarget &target, Qt::MouseButton button, QPoint imagePos);
    void move(const PointerTarget &target, Qt::MouseButtons buttons, QPoint imagePos);
    void release(const PointerTarget &target, Qt::MouseButton button, QPoint imagePos);
    // Wheel amounts, 120 a notch, positive away from the user.
    void wheel(int delta);
    // A drag cut short, as by an error: it becomes an undo step as it stands.
    void endDrag();

    tallyra::MarkerClass CurrentClass = tallyra::MarkerClass::R;
    bool ButtonDown = false;
    QPoint GrabOffset;
    QPoint PanAnchor;

public slots:
    void Image3MouseDown(Qt::MouseButton button, int x, int y);
    void Image3MouseMove(Qt::MouseButtons buttons, int x, int y);
    void Image3MouseUp(Qt::MouseButton button, int x, int y);
    void ShapeMouseDown(std::size_t position, Qt::MouseButton button, int x, int y);
    void ShapeMouseMove(std::size_t position, Qt::MouseButtons buttons, int x, int y);
    void ShapeMouseUp(std::size_t position, Qt::MouseButton button, int x, int y);
    void Image4MouseDown(Qt::MouseButton button, int x, int y);
    void Image4MouseMove(Qt::MouseButtons buttons, int x, int y);
    void Image4MouseUp(Qt::MouseButton button, int x, int y);
    void ScrollBox1MouseWheelUp();
    void ScrollBox1MouseWheelDown();

signals:
    // Status panels 1 to 4: "R: n", "G: n", "B: n" and "x,y".
    void readout(const QString &red, const QString &green, const QString &blue, const QString &position);

private:
    // Sends an event to the handler of the control it reached.
    template <typename Arg>
    void dispatch(const PointerTarget &target, Arg arg, QPoint p, void (PointerTools::*image3)(Arg, int, int),
                  void (PointerTools::*image4)(Arg, int, int), void (PointerTools::*shape)(std::size_t, Arg, int, int));
    void showReadout(int x, int y);
    void focusView();
    QPoint boxCorner(std::size_t position) const;

    tallyra::LayerStack &layers_;
    tallyra::MarkerStore &store_;
    tallyra::MarkerHistory &history_;
    PictureView &view_;
    // Where the pan started, in view pixels before scrolling.
    QPoint panAnchorInView_;
    // A drag is one undo step from press to release.
    bool dragStepOpen_ = false;
    QCursor closedHand_;
    // The program-wide shape is one setting, not a stack of them.
    bool closedHandShown_ = false;
    int wheelTotal_ = 0;
};
