#include "ui/pointer_tools.h"

#include "ui/picture_view.h"

using namespace tallyra;

namespace {

// How far, in screen pixels, the pointer moves from a press on a fine marker
// before the marker follows it: farther than a hand shakes in a click.
constexpr int kGrabDistance = 4;

} // namespace

PointerTools::PointerTools(CountingSession &session, PictureView &view)
    : view_(view), readout_(session), marker_(session, view, readout_, ButtonDown), hand_(view, readout_, ButtonDown),
      drag_(session, view, readout_)
{
    marker_.setRingAcceptor([this, &session]() -> std::optional<bool> {
        const auto ring = view_.ringAtPointer();
        if (!ring)
            return std::nullopt;
        return session.AcceptProposal(*ring);
    });
}

PointerTool *PointerTools::toolFor(const PointerTarget &target)
{
    switch (target.kind) {
    case PointerTarget::Kind::StaticLayer:
        return &marker_;
    case PointerTarget::Kind::PanLayer:
        return &hand_;
    case PointerTarget::Kind::Marker:
        return &drag_;
    case PointerTarget::Kind::None:
        break;
    }
    // The callers test for null, so an event beyond the picture is dropped.
    return nullptr;
}

void PointerTools::press(const PointerTarget &target, Qt::MouseButton button, QPoint picture)
{
    if (button == Qt::LeftButton) {
        // As the view's capture, a left press starts afresh: a drag whose
        // release went elsewhere is an undo step as it stands.
        if (finePress_ && finePress_->grabbed)
            drag_.endDrag();
        finePress_.reset();
        const bool afterPlacing = lastClickPlaced_;
        lastClickPlaced_ = false;
        if (view_.fineMarkers()) {
            const bool onMarker = target.kind == PointerTarget::Kind::Marker;
            finePress_ =
                FinePress{view_.pointerInView(), picture, onMarker, false, afterPlacing && view_.pressIsDoubleClick()};
            // A dot is grabbed only once the pointer moves.
            if (onMarker) {
                view_.setFocus(Qt::MouseFocusReason);
                return;
            }
        }
    }
    if (PointerTool *tool = toolFor(target))
        tool->press(target, button, picture);
}

void PointerTools::move(const PointerTarget &target, Qt::MouseButtons buttons, QPoint picture)
{
    if (finePress_ && finePress_->onMarker && !finePress_->grabbed && target.kind == PointerTarget::Kind::Marker) {
        if ((buttons & Qt::LeftButton) && (view_.pointerInView() - finePress_->at).manhattanLength() >= kGrabDistance) {
            finePress_->grabbed = true;
            drag_.press(target, Qt::LeftButton, finePress_->picture);
        } else {
            buttons &= ~Qt::LeftButton;
        }
    }
    if (PointerTool *tool = toolFor(target))
        tool->move(target, buttons, picture);
}

void PointerTools::release(const PointerTarget &target, Qt::MouseButton button, QPoint picture)
{
    if (button == Qt::LeftButton && finePress_) {
        const FinePress fine = *finePress_;
        finePress_.reset();
        releaseFine(fine, target, picture);
        return;
    }
    if (PointerTool *tool = toolFor(target))
        tool->release(target, button, picture);
}

void PointerTools::releaseFine(const FinePress &fine, const PointerTarget &target, QPoint picture)
{
    if (fine.onMarker && !fine.grabbed) {
        // A plain click on a dot is a click on the picture there.
        if (target.kind == PointerTarget::Kind::Marker && !view_.panLayerShown() && !fine.placesNothing) {
            marker_.Image3MouseDown(Qt::LeftButton, picture.x(), picture.y());
            lastClickPlaced_ = marker_.Image3MouseUp(Qt::LeftButton, picture.x(), picture.y());
        }
        return;
    }
    if (fine.grabbed) {
        // Also when the marker went during the drag, as by an undo.
        drag_.endDrag();
        return;
    }
    if (target.kind == PointerTarget::Kind::StaticLayer) {
        if (fine.placesNothing)
            ButtonDown = false;
        else
            lastClickPlaced_ = marker_.Image3MouseUp(Qt::LeftButton, picture.x(), picture.y());
        return;
    }
    if (PointerTool *tool = toolFor(target))
        tool->release(target, Qt::LeftButton, picture);
}
