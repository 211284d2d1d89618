#include "ui/application_title.h"
#include "ui/display_check.h"
#include "ui/interface_font.h"
#include "ui/qt_dialogs.h"
#include "ui/unit1.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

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
    // The toolkit has taken its own options out of argv by now; the rest
    // name the pictures, or the folder, of the series to count.
    if (argc > 1)
        form.OpenSeries(std::vector<std::string>(argv + 1, argv + argc));
    return app.exec();
}
