#pragma once

#include "ui/pointer_target.h"

#include <QPoint>
#include <Qt>

// What presses, moves and releases do where they land. The view tells which
// control an event reached and gives the pointer in picture pixels; a tool
// keeps its own state.
class PointerTool {
public:
    virtual ~PointerTool() = default;

    virtual void press(const PointerTarget &target, Qt::MouseButton button, QPoint picture) = 0;
    virtual void move(const PointerTarget &target, Qt::MouseButtons buttons, QPoint picture) = 0;
    virtual void release(const PointerTarget &target, Qt::MouseButton button, QPoint picture) = 0;

protected:
    PointerTool() = default;
    PointerTool(const PointerTool &) = default;
    PointerTool &operator=(const PointerTool &) = default;
};
