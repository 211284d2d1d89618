#include "ui/interface_font.h"

#include <QFontDatabase>
#include <QStringList>

// Resources of a static library are registered only when asked for.
void RegisterFontResources()
{
    Q_INIT_RESOURCE(fonts);
}

namespace {

QString LoadedFamily()
{
    RegisterFontResources();
    QString family;
    for (const char *file : {":/fonts/interface-regular.ttf", ":/fonts/interface-bold.ttf"}) {
        const int id = QFontDatabase::addApplicationFont(QLatin1String(file));
        if (id >= 0 && family.isEmpty())
            family = QFontDatabase::applicationFontFamilies(id).value(0);
    }
    return family;
}

} // namespace

QFont InterfaceFont(int pixels)
{
    static const QString family = LoadedFamily();
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}
