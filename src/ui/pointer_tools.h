#pragma once

#include "markers/marker_store.h"
#include "session/counting_session.h"
#include "ui/hand_tool.h"
#include "ui/marker_drag.h"
#include "ui/marker_tool.h"
#include "ui/pixel_readout.h"
#include "ui/pointer_tool.h"

#include <optional>

class PictureView;

// The tools over the view, one for each control a pointer event can reach:
// the marker tool on the static marker layer, the hand tool on the pan layer
// and marker dragging on the markers. Which layer is on top decides the tool.
//
// Among fine markers, where cells touch, a left press on a dot does not grab
// it at once: only once the pointer has moved a few screen pixels, and a
// plain click on it is a click on the picture there, which places a marker
// with the marker tool. The second press of a double click whose first
// placed a marker places nothing. Right and middle buttons act as ever.
class PointerTools : public PointerTool {
public:
    PointerTools(tallyra::CountingSession &session, PictureView &view);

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
    // A left press among fine markers, until its release.
    struct FinePress {
        // In view pixels, see PictureView::pointerInView.
        QPoint at;
        QPoint picture;
        bool onMarker = false;
        bool grabbed = false;
        bool placesNothing = false;
    };

    PointerTool *toolFor(const PointerTarget &target);
    void releaseFine(const FinePress &fine, const PointerTarget &target, QPoint picture);

    PictureView &view_;
    PixelReadout readout_;
    bool ButtonDown = false;
    MarkerTool marker_;
    HandTool hand_;
    MarkerDrag drag_;
    std::optional<FinePress> finePress_;
    // Whether the last left click placed a marker.
    bool lastClickPlaced_ = false;
};
