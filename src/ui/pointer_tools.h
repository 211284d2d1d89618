#pragma once

#include "markers/marker_store.h"
#include "layers/layer_stack.h"
#include "session/counting_session.h"
#include "ui/hand_tool.h"
#include "ui/marker_drag.h"
#include "ui/marker_tool.h"
#include "ui/pixel_readout.h"
#include "ui/pointer_tool.h"

class PictureView;

// The tools over the view, one for each control a pointer event can reach:
// the marker tool on the static marker layer, the hand tool on the pan layer
// and marker dragging on the markers. Which layer is on top decides the tool.
class PointerTools : public PointerTool {
public:
    PointerTools(const tallyra::LayerStack &layers, tallyra::MarkerStore &store, tallyra::CountingSession &session,
                 PictureView &view);

    void press(const PointerTarget &target, Qt::MouseButton button, QPoint picture) override;
    void move(const PointerTarget &target, Qt::MouseButtons buttons, QPoint picture) override;
    void release(const PointerTarget &target, Qt::MouseButton button, QPoint picture) override;

    MarkerTool &markerTool() { return marker_; }
    HandTool &handTool() { return hand_; }
    MarkerDrag &markerDrag() { return drag_; }
    PixelReadout &readout() { return readout_; }
    // A press on the static marker layer or the pan layer is pending.
    bool buttonDown() const { return ButtonDown; }

private:
    PointerTool *toolFor(const PointerTarget &target);

    PixelReadout readout_;
    bool ButtonDown = false;
    MarkerTool marker_;
    HandTool hand_;
    MarkerDrag drag_;
};
