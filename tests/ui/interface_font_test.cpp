#include "ui/interface_font.h"

#include "ui/spin_edit.h"
#include "ui/tool_panel.h"
#include "ui/unit1.h"
#include "scripted_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QStyle>
#include <QTest>

#include <map>
#include <memory>

// The faces the program draws its texts in, as the machine's fonts resolve
// them, starting from a machine whose default face is a monospace one.
class InterfaceFontTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void faceResolvesToProportionalSans_data();
    void faceResolvesToProportionalSans();
    void everyWindowTakesTheWindowFace_data();
    void everyWindowTakesTheWindowFace();
    void widestValueFitsItsSpinEdit_data();
    void widestValueFitsItsSpinEdit();

private:
    ScriptedDialogs dialogs_;
    std::unique_ptr<TForm1> form_;
};

namespace {

const QString kWindowFamily = QStringLiteral("Liberation Sans");

void CompareResolvedFace(const QFont &font, const QString &family, int pixels)
{
    const QFontInfo resolved(font);
    QCOMPARE(resolved.family(), family);
    QVERIFY(!resolved.fixedPitch());
    QCOMPARE(resolved.pixelSize(), pixels);
}

} // namespace

void InterfaceFontTest::initTestCase()
{
    // Where fonts-liberation is the only font package, fontconfig's default.
    QApplication::setFont(QFont(QStringLiteral("Liberation Mono")));
    QVERIFY(QFontInfo(QApplication::font()).fixedPitch());
    UseWindowFont();
    form_ = std::make_unique<TForm1>(QStringLiteral("Tallyra"), dialogs_);
    // Shown, so that the spin edits have laid out their buttons.
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void InterfaceFontTest::faceResolvesToProportionalSans_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::newRow("window") << WindowFont() << kWindowFamily << 13;
    QTest::newRow("panel labels") << InterfaceFont(11) << QStringLiteral("Liberation Sans Narrow") << 11;
    QTest::newRow("panel button") << InterfaceFont(13) << QStringLiteral("Liberation Sans Narrow") << 13;
}

void InterfaceFontTest::faceResolvesToProportionalSans()
{
    QFETCH(QFont, font);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    CompareResolvedFace(font, family, pixels);
}

void InterfaceFontTest::everyWindowTakesTheWindowFace_data()
{
    QTest::addColumn<QString>("window");
    for (const char *window :
         {"main window", "grid spacing", "point size", "menu bar", "File menu", "message box", "file dialog"})
        QTest::newRow(window) << QString::fromLatin1(window);
}

void InterfaceFontTest::everyWindowTakesTheWindowFace()
{
    QFETCH(QString, window);
    // The windows of their own are made as the program's dialogs make them.
    QMessageBox message(QMessageBox::Question, QStringLiteral("Tallyra"), QStringLiteral("?"), QMessageBox::NoButton,
                        form_.get());
    QFileDialog files(form_.get(), QStringLiteral("Open image"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    const std::map<QString, QWidget *> widgets{
        {QStringLiteral("main window"), form_.get()},
        {QStringLiteral("grid spacing"), form_->panel()->GridSpacingSpinEdit},
        {QStringLiteral("point size"), form_->panel()->SizeSpinEdit},
        {QStringLiteral("menu bar"), form_->menuBar()},
        {QStringLiteral("File menu"), form_->menuBar()->actions().constFirst()->menu()},
        {QStringLiteral("message box"), &message},
        {QStringLiteral("file dialog"), &files},
    };
    CompareResolvedFace(widgets.at(window)->font(), kWindowFamily, 13);
}

void InterfaceFontTest::widestValueFitsItsSpinEdit_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("grid spacing") << QStringLiteral("GridSpacingSpinEdit");
    QTest::newRow("point size") << QStringLiteral("SizeSpinEdit");
}

void InterfaceFontTest::widestValueFitsItsSpinEdit()
{
    QFETCH(QString, control);
    auto *spin = form_->panel()->findChild<SpinEdit *>(control);
    QVERIFY(spin);
    const QString widest = QString::number(spin->maximum());
    const int width = spin->fontMetrics().horizontalAdvance(widest);
    // QLineEdit keeps 2 pixels clear on either side of its text.
    constexpr int kTextMargin = 2;
    const int frame = spin->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, spin);
    const int room = spin->width() - 2 * frame - spin->textMargins().right() - 2 * kTextMargin;
    QVERIFY2(width <= room, qPrintable(QStringLiteral("%1 px in %2 px").arg(width).arg(room)));
}

QTEST_MAIN(InterfaceFontTest)
#include "interface_font_test.moc"
