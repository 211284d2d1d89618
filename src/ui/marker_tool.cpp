#include "ui/marker_tool.h"

#include "ui/pixel_readout.h"

#include <QWidget>

#include <algorithm>

using namespace tallyra;

MarkerTool::MarkerTool(CountingSession &session, QWidget &view, PixelReadout &readout, bool &buttonDown)
    : store_(session.store()), session_(session), view_(view), readout_(readout), ButtonDown(buttonDown)
{}

void MarkerTool::Image3MouseDown(Qt::MouseButton, int, int)
{
    view_.setFocus(Qt::MouseFocusReason);
    ButtonDown = true;
}

void MarkerTool::Image3MouseMove(Qt::MouseButtons, int x, int y) { readout_.show(QPoint(x, y)); }

bool MarkerTool::Image3MouseUp(Qt::MouseButton button, int x, int y)
{
    // Only a release that follows a press on the layer acts, so the release
    // of a double click that closed a dialog places nothing.
    if (!ButtonDown)
        return false;
    ButtonDown = false;
    const MarkerPlane plane = session_.PlaneShown();
    if (button == Qt::LeftButton) {
        // The marker of a proposal goes to its centre, not where the click was.
        if (acceptRing_)
            if (const auto accepted = acceptRing_())
                return *accepted;
        // A full store refuses the marker and says so.
        return store_.AddMarker(CurrentClass, x, y, plane);
    }
    if (button == Qt::RightButton) {
        // The newest marker of the plane: one of another plane is out of
        // sight. On a flat picture, the newest of all.
        const auto &markers = store_.Markers();
        const auto newest =
            std::find_if(markers.rbegin(), markers.rend(), [&plane](const Marker &m) { return m.plane == plane; });
        if (newest != markers.rend())
            store_.RemoveAt(std::size_t(markers.rend() - newest) - 1);
    }
    return false;
}
