#include "ui/interface_font.h"

QFont InterfaceFont(int pixels)
{
    // From the fonts-liberation package, which the program depends on.
    QFont font(QStringLiteral("Liberation Sans Narrow"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    return font;
}
