#include "ui/application_title.h"
#include "ui/display_check.h"
#include "ui/interface_font.h"
#include "ui/qt_dialogs.h"
#include "ui/unit1.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Without a display the toolkit would abort with advice to reinstall.
    if (!HasDisplay()) {
        std::fprintf(stderr, "%s\n", kNoDisplayMessage);
        return 1;
    }
    QApplication app(argc, argv);
    UseWindowFont();
    QtDialogs dialogs;
    TForm1 form(ApplicationTitle(QString::fromLocal8Bit(argv[0])), dialogs);
    form.show();
    return app.exec();
}
