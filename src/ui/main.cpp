#include "ui/application_title.h"
#include "ui/qt_dialogs.h"
#include "ui/unit1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QtDialogs dialogs;
    TForm1 form(ApplicationTitle(QString::fromLocal8Bit(argv[0])), dialogs);
    form.show();
    return app.exec();
}
