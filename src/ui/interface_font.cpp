#include "ui/interface_font.h"

#include <QApplication>

namespace {

// Both faces come from the fonts-liberation package, which the program
// depends on.
QFont SansFont(const QString &family, int pixels)
{
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    return font;
}

} // namespace

QFont InterfaceFont(int pixels) { return SansFont(QStringLiteral("Liberation Sans Narrow"), pixels); }

QFont WindowFont() { return SansFont(QStringLiteral("Liberation Sans"), 13); }

void UseWindowFont() { QApplication::setFont(WindowFont()); }
