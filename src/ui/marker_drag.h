#pragma once

#include "markers/marker_store.h"
#include "session/counting_session.h"
#include "ui/pointer_tool.h"

#include <QPoint>

class PixelReadout;
class QWidget;

// The markers' own handlers, in either tool: a left drag moves the marker
// pressed, as one undo step, and a right click removes it. Positions are
// picture pixels, not positions inside the marker's box.
class MarkerDrag : public PointerTool {
public:
    MarkerDrag(tallyra::CountingSession &session, QWidget &view, PixelReadout &readout);

    void press(const PointerTarget &target, Qt::MouseButton button, QPoint picture) override
    {
        ShapeMouseDown(target.marker, button, picture.x(), picture.y());
    }
    void move(const PointerTarget &target, Qt::MouseButtons buttons, QPoint picture) override
    {
        ShapeMouseMove(target.marker, buttons, picture.x(), picture.y());
    }
    void release(const PointerTarget &target, Qt::MouseButton button, QPoint picture) override
    {
        ShapeMouseUp(target.marker, button, picture.x(), picture.y());
    }

    void ShapeMouseDown(std::size_t position, Qt::MouseButton button, int x, int y);
    void ShapeMouseMove(std::size_t position, Qt::MouseButtons buttons, int x, int y);
    void ShapeMouseUp(std::size_t position, Qt::MouseButton button, int x, int y);
    // A drag cut short, as by an error: it becomes an undo step as it stands.
    void endDrag();

private:
    tallyra::MarkerStore &store_;
    tallyra::CountingSession &session_;
    QWidget &view_;
    PixelReadout &readout_;
    // Where the marker was grabbed, inside its box.
    QPoint GrabOffset;
    // A drag is one step of the session from press to release: one undo
    // step, handed to the journal whole.
    bool dragStepOpen_ = false;
};
