#include "ui/pointer_tools.h"

#include "ui/picture_view.h"

using namespace tallyra;

PointerTools::PointerTools(const LayerStack &layers, MarkerStore &store, CountingSession &session, PictureView &view)
    : readout_(layers), marker_(store, view, readout_, ButtonDown), hand_(view, readout_, ButtonDown),
      drag_(store, session, view, readout_)
{}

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
    return nullptr;
}

void PointerTools::press(const PointerTarget &target, Qt::MouseButton button, QPoint picture)
{
    if (PointerTool *tool = toolFor(target))
        tool->press(target, button, picture);
}

void PointerTools::move(const PointerTarget &target, Qt::MouseButtons buttons, QPoint picture)
{
    if (PointerTool *tool = toolFor(target))
        tool->move(target, buttons, picture);
}

void PointerTools::release(const PointerTarget &target, Qt::MouseButton button, QPoint picture)
{
    if (PointerTool *tool = toolFor(target))
        tool->release(target, button, picture);
}
