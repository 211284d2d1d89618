#include "ui/application_title.h"
#include "ui/unit1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QString());
    TForm1 form(ApplicationTitle(QString::fromLocal8Bit(argv[0])));
    form.show();
    return app.exec();
}
