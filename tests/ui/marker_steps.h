#pragma once

#include "markers/marker_class.h"
#include "markers/marker_store.h"
#include "ui/marker_tool.h"

#include <QString>
#include <QStringList>

// How the window's tests write markers and buttons down: "R 100 100" a
// marker, "L", "R" or "M" a button.

inline tallyra::MarkerClass ClassOf(const QString &letter)
{
    return tallyra::ClassFromLetter(letter.at(0).toLatin1()).value();
}

inline Qt::MouseButton ButtonOf(const QString &letter)
{
    if (letter == u"L")
        return Qt::LeftButton;
    if (letter == u"R")
        return Qt::RightButton;
    return Qt::MiddleButton;
}

// Places markers written as "R 100 100; G 200 200" with the marker tool,
// without the pointer; the tool's class stays as it was.
inline void PlaceMarkers(MarkerTool &tool, const QString &markers)
{
    const tallyra::MarkerClass current = tool.currentClass();
    for (const QString &marker : markers.split(u';', Qt::SkipEmptyParts)) {
        const QStringList f = marker.split(u' ', Qt::SkipEmptyParts);
        tool.setCurrentClass(ClassOf(f[0]));
        tool.Image3MouseDown(Qt::LeftButton, f[1].toInt(), f[2].toInt());
        tool.Image3MouseUp(Qt::LeftButton, f[1].toInt(), f[2].toInt());
    }
    tool.setCurrentClass(current);
}

// The store as the tests write it down: one "class x y" a marker, in order.
inline QStringList Listed(const tallyra::MarkerStore &store)
{
    QStringList lines;
    for (const tallyra::Marker &m : store.Markers())
        lines << QStringLiteral("%1 %2 %3")
                     .arg(QLatin1Char(tallyra::ClassLetter(m.markerClass)))
                     .arg(m.CentreX())
                     .arg(m.CentreY());
    return lines;
}
