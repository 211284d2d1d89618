#pragma once

#include "markers/marker_store.h"
#include "session/counting_session.h"
#include "ui/pointer_tool.h"

#include <functional>
#include <optional>
#include <utility>

class PixelReadout;
class QWidget;

// The marker tool on the static marker layer `Image3`: a release places a
// marker of the current class (left) or removes the newest (right), on the
// plane shown, and only after a press that the layer, or the pan layer,
// saw. A left release inside a proposal's ring accepts the proposal instead.
class MarkerTool : public PointerTool {
public:
    // `buttonDown` is shared with the pan layer: a press on either is pending
    // until a release on either acts.
    MarkerTool(tallyra::CountingSession &session, QWidget &view, PixelReadout &readout, bool &buttonDown);

    tallyra::MarkerClass currentClass() const { return CurrentClass; }
    void setCurrentClass(tallyra::MarkerClass markerClass) { CurrentClass = markerClass; }
    // Asked at each left release: whether a ring there took the click and
    // a marker was placed for it; none where there is no ring.
    void setRingAcceptor(std::function<std::optional<bool>()> acceptor) { acceptRing_ = std::move(acceptor); }

    void press(const PointerTarget &, Qt::MouseButton button, QPoint picture) override
    {
        Image3MouseDown(button, picture.x(), picture.y());
    }
    void move(const PointerTarget &, Qt::MouseButtons buttons, QPoint picture) override
    {
        Image3MouseMove(buttons, picture.x(), picture.y());
    }
    void release(const PointerTarget &, Qt::MouseButton button, QPoint picture) override
    {
        Image3MouseUp(button, picture.x(), picture.y());
    }

    void Image3MouseDown(Qt::MouseButton button, int x, int y);
    void Image3MouseMove(Qt::MouseButtons buttons, int x, int y);
    // Whether a marker was placed.
    bool Image3MouseUp(Qt::MouseButton button, int x, int y);

private:
    tallyra::MarkerStore &store_;
    const tallyra::CountingSession &session_;
    QWidget &view_;
    PixelReadout &readout_;
    bool &ButtonDown;
    tallyra::MarkerClass CurrentClass = tallyra::MarkerClass::R;
    std::function<std::optional<bool>()> acceptRing_;
};
