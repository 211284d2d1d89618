#include "ui/unit1.h"

TForm1::TForm1(const QString &applicationTitle, QWidget *parent)
    : QMainWindow(parent), applicationTitle_(applicationTitle)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("[Empty] - ") + applicationTitle_);
    move(191, 105);
    resize(712, 453);
}
