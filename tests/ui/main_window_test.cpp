#include "picture_files/bmp_reader.h"
#include "markers/marker_figure.h"
#include "export/bmp_writer.h"
#include "ui/application_title.h"
#include "ui/counter_edit.h"
#include "ui/picture_view.h"
#include "ui/pointer_tools.h"
#include "ui/spin_edit.h"
#include "ui/status_panels.h"
#include "ui/tool_panel.h"
#include "ui/unit1.h"
#include "scripted_dialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tallyra;

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void applicationTitle_data();
    void applicationTitle();
    void startsEmpty();
    void dialogSettings_data();
    void dialogSettings();
    void menuEntries_data();
    void menuEntries();
    void firstStatusPanelFollowsTheWidth();
    void openPictureNamesTheWindowAndEmptiesTheStore();
    void failedOpenKeepsEverythingAndShowsTheError_data();
    void failedOpenKeepsEverythingAndShowsTheError();
    void markersGoOutAndComeBackThroughTheTextFile();
    void importErrorKeepsTheMarkersReadBefore();
    void savedImageIsTheComposition();
    void maskWithOtherExtensionAsksAgainUntilABitmapIsChosen();
    void maskRoundTripShowsTheSameMarkers();
    void openMaskIgnoresOtherExtensionsAndGivesTheDialogBack();
    void clearCommands();
    void invertAndGridGiveTheViewTheFocus();
    void gridSpacingWhileHiddenIsTakenUpWhenShown();
    void counterClickMovesTheBoldStyle();

private:
    QString writePicture(const QString &name, int width, int height);
    void addMarker(MarkerClass markerClass, int x, int y);
    QString counterText(MarkerClass c) const { return form->panel()->counter(c)->text(); }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
};

QString MainWindowTest::writePicture(const QString &name, int width, int height)
{
    Raster picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y, Rgb{std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y)});
    const QString path = dir->filePath(name);
    WriteBmpFile(RasterRows(picture), QFile::encodeName(path).toStdString());
    return path;
}

void MainWindowTest::addMarker(MarkerClass markerClass, int x, int y)
{
    form->tools()->markerTool().setCurrentClass(markerClass);
    form->tools()->markerTool().Image3MouseDown(Qt::LeftButton, x, y);
    form->tools()->markerTool().Image3MouseUp(Qt::LeftButton, x, y);
}

void MainWindowTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(QStringLiteral("Tallyra"), *dialogs);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void MainWindowTest::cleanup()
{
    form.reset();
    dialogs.reset();
    dir.reset();
}

void MainWindowTest::applicationTitle_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("title");
    QTest::newRow("upper case") << "C:/bin/TALLYRA.EXE"
                                << "Tallyra";
    QTest::newRow("lower case") << "tallyra.exe"
                                << "tallyra";
    QTest::newRow("cut at first dot") << "/opt/Tallyra.old.exe"
                                      << "Tallyra";
    QTest::newRow("dot inside") << "tally.ra.exe"
                                << "tally";
    QTest::newRow("no extension") << "/usr/bin/tallyra"
                                  << "tallyra";
    QTest::newRow("dot in folder") << "/home/a.b/TALLY"
                                   << "Tally";
}

void MainWindowTest::applicationTitle()
{
    QFETCH(QString, executable);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitle(executable), title);
}

void MainWindowTest::startsEmpty()
{
    QCOMPARE(form->windowTitle(), QStringLiteral("[Empty] - Tallyra"));
    QCOMPARE(form->session().layers().width(), 705);
    QCOMPARE(form->session().layers().height(), 385);
    QVERIFY(form->view()->panLayerShown());
    QVERIFY(form->view()->hasFocus());
    for (MarkerClass c : kMarkerClasses)
        QCOMPARE(counterText(c), QStringLiteral("0"));
    QVERIFY(form->panel()->counter(MarkerClass::R)->font().bold());
    QVERIFY(!form->panel()->GridCheckBox->isChecked());
    QCOMPARE(form->panel()->SizeSpinEdit->value(), 20);
    QCOMPARE(form->panel()->GridSpacingSpinEdit->value(), 50);
}

void MainWindowTest::dialogSettings_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filterStart");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("overwritePrompt");
    QTest::newRow("open image") << "FileOpenItem"
                                << "Open image"
                                << "All files (*.*)|*.*|All supported formats" << 2 << "" << false;
    QTest::newRow("save image") << "FileSaveBitmapItem"
                                << "Save image"
                                << "Windows Bitmap (*.bmp)|*.bmp|JPEG" << 1 << "bmp" << true;
    QTest::newRow("import") << "FileOpenTextFile"
                            << "Import markers from a text file"
                            << "Text files (*.txt)|*.txt|All files (*.*)|*.*" << 1 << "txt" << false;
    QTest::newRow("export") << "FileSaveTextFile"
                            << "Export markers to a text file"
                            << "Text files (*.txt)|*.txt|All files (*.*)|*.*" << 1 << "txt" << true;
    QTest::newRow("open mask") << "FileOpenMaskItem"
                               << "Open mask bitmap"
                               << "All files (*.*)|*.*|Bitmaps (*.bmp)|*.bmp" << 2 << "" << false;
    QTest::newRow("save mask") << "FileSaveMaskItem"
                               << "Save markers as a bitmap"
                               << "Windows Bitmap (*.bmp)|*.bmp" << 1 << "bmp" << true;
}

void MainWindowTest::dialogSettings()
{
    QFETCH(QString, entry);
    QFETCH(QString, title);
    QFETCH(QString, filterStart);
    QFETCH(int, filterIndex);
    QFETCH(QString, suffix);
    QFETCH(bool, overwritePrompt);
    form->findChild<QAction *>(entry)->trigger();
    QCOMPARE(dialogs->fileDialogs.size(), 1);
    const FileDialogSettings &shown = dialogs->fileDialogs.first();
    QCOMPARE(shown.title, title);
    QVERIFY2(shown.filter.startsWith(filterStart), qPrintable(shown.filter));
    QCOMPARE(shown.filterIndex, filterIndex);
    QCOMPARE(shown.defaultSuffix, suffix);
    QCOMPARE(shown.overwritePrompt, overwritePrompt);
    QVERIFY(dialogs->messages.isEmpty());
}

void MainWindowTest::menuEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("hint");
    QTest::newRow("open") << "FileOpenItem"
                          << "&Open image"
                          << "Ctrl+O"
                          << "Open image|Open image file";
    QTest::newRow("mask") << "FileOpenMaskItem"
                          << "O&pen mask bitmap"
                          << ""
                          << "Open mask|Open mask bitmap";
    QTest::newRow("import") << "FileOpenTextFile"
                            << "&Import markers from text"
                            << "Ctrl+I"
                            << "Import markers|Import markers from a text file";
    QTest::newRow("save") << "FileSaveBitmapItem"
                          << "&Save image"
                          << "Ctrl+S"
                          << "Save image|Save image to a file";
    QTest::newRow("save mask") << "FileSaveMaskItem"
                               << "S&ave markers as a bitmap"
                               << ""
                               << "Save mask|Save an image with new markers on an empty (white) background";
    QTest::newRow("export") << "FileSaveTextFile"
                            << "&Export markers to text"
                            << "Ctrl+E"
                            << "Export markers|Export markers to a text file";
    QTest::newRow("exit") << "FileExitItem"
                          << "E&xit"
                          << ""
                          << "Exit|Exit application";
    QTest::newRow("clear static") << "ClearStatic"
                                  << "&Clear static markers"
                                  << ""
                                  << "Clear static markers|Clear all ststic markers";
    QTest::newRow("clear dynamic") << "ClearDynamic"
                                   << "C&lear dynamic markers"
                                   << ""
                                   << "Clear dynamic markesr|Clear all dynamic markers";
    QTest::newRow("about") << "HelpAboutItem"
                           << "&About..."
                           << ""
                           << "About|Displays program information, version number, and copyright";
}

void MainWindowTest::menuEntries()
{
    QFETCH(QString, entry);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(QString, hint);
    auto *action = form->findChild<QAction *>(entry);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut().toString(), shortcut);
    QCOMPARE(action->statusTip(), hint);
}

void MainWindowTest::firstStatusPanelFollowsTheWidth()
{
    form->resize(712, 453);
    QTRY_COMPARE(form->statusPanels()->firstPanelWidth(), 462);
    form->resize(200, 453);
    QTRY_COMPARE(form->statusPanels()->firstPanelWidth(), form->width() > 250 ? form->width() - 250 : 0);
}

void MainWindowTest::openPictureNamesTheWindowAndEmptiesTheStore()
{
    addMarker(MarkerClass::G, 10, 10);
    QCOMPARE(counterText(MarkerClass::G), QStringLiteral("1"));
    const QString path = writePicture(QStringLiteral("cells.Bmp"), 300, 200);
    // The marker was not exported: the user lets it go.
    dialogs->exportAnswers.push_back(UnexportedAnswer::Discard);
    dialogs->AnswerFile(path);
    form->findChild<QAction *>(QStringLiteral("FileOpenItem"))->trigger();
    QCOMPARE(dialogs->questions.size(), 1);
    QCOMPARE(form->windowTitle(), path + QStringLiteral(" - Tallyra"));
    QCOMPARE(QString::fromStdString(form->ImageFileName()), path);
    QCOMPARE(form->session().layers().width(), 300);
    QCOMPARE(form->session().store().MarkerCount(), 0);
    QCOMPARE(counterText(MarkerClass::G), QStringLiteral("0"));
    QCOMPARE(form->session().layers().Photo().Pixel(7, 9), (Rgb{7, 9, 14}));
    QVERIFY(dialogs->messages.isEmpty());
    // The dialog remembers the name for the next time.
    dialogs->AnswerCancel();
    form->findChild<QAction *>(QStringLiteral("FileOpenItem"))->trigger();
    QCOMPARE(dialogs->fileDialogs.last().fileName, path);
}

void MainWindowTest::failedOpenKeepsEverythingAndShowsTheError_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("jpeg named bmp") << "x.bmp" << QByteArray("\xff\xd8\xff\xe0 not really")
                                    << "Bitmap image is not valid.";
    QTest::newRow("png cut short") << "x.png" << QByteArray("\x89PNG\r\n\x1a\n....")
                                   << "PNG error: the file ends early.";
    QTest::newRow("gif") << "x.gif" << QByteArray("GIF89a....") << "JPEG error #";
    QTest::newRow("png named gif") << "x.gif" << QByteArray("\x89PNG\r\n\x1a\n....")
                                   << "PNG error: the file ends early.";
    QTest::newRow("missing") << "" << QByteArray() << "Cannot open file ";
}

void MainWindowTest::failedOpenKeepsEverythingAndShowsTheError()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QString path = dir->filePath(name.isEmpty() ? QStringLiteral("missing.jpg") : name);
    if (!name.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const QString good = writePicture(QStringLiteral("good.bmp"), 40, 30);
    dialogs->AnswerFile(good);
    form->findChild<QAction *>(QStringLiteral("FileOpenItem"))->trigger();
    addMarker(MarkerClass::B, 5, 5);

    dialogs->exportAnswers.push_back(UnexportedAnswer::Discard);
    dialogs->AnswerFile(path);
    form->findChild<QAction *>(QStringLiteral("FileOpenItem"))->trigger();
    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(dialogs->messages.first().caption, QStringLiteral("Tallyra"));
    QCOMPARE(int(dialogs->messages.first().kind), int(ScriptedDialogs::Message::Kind::Error));
    QVERIFY2(dialogs->messages.first().text.startsWith(message), qPrintable(dialogs->messages.first().text));
    QVERIFY(dialogs->messages.first().text.endsWith(QLatin1Char('.')));
    QCOMPARE(form->windowTitle(), good + QStringLiteral(" - Tallyra"));
    QCOMPARE(QString::fromStdString(form->ImageFileName()), good);
    QCOMPARE(form->session().store().MarkerCount(), 1);
    QCOMPARE(form->session().layers().width(), 40);
}

void MainWindowTest::markersGoOutAndComeBackThroughTheTextFile()
{
    const QString picture = writePicture(QStringLiteral("p.bmp"), 200, 100);
    dialogs->AnswerFile(picture);
    form->findChild<QAction *>(QStringLiteral("FileOpenItem"))->trigger();
    addMarker(MarkerClass::R, 120, 45);
    addMarker(MarkerClass::K, 0, 99);
    addMarker(MarkerClass::R, 300, -4);
    const QString text = dir->filePath(QStringLiteral("count.txt"));
    dialogs->AnswerFile(text);
    form->findChild<QAction *>(QStringLiteral("FileSaveTextFile"))->trigger();
    QFile file(text);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray expected =
        "; " + QFile::encodeName(picture)
        + "\r\n; Total markers: 3\r\n; R markers: 2\r\n; G markers: 0\r\n; B markers: 0\r\n; K markers: 1\r\n"
          "; Color   X   Y\r\nR 120 45\r\nK 0 99\r\nR 200 0\r\n";
    QCOMPARE(file.readAll(), expected);

    form->findChild<QAction *>(QStringLiteral("ClearDynamic"))->trigger();
    QCOMPARE(counterText(MarkerClass::R), QStringLiteral("0"));
    dialogs->AnswerFile(text);
    form->findChild<QAction *>(QStringLiteral("FileOpenTextFile"))->trigger();
    QCOMPARE(form->session().store().MarkerCount(), 3);
    QCOMPARE(counterText(MarkerClass::R), QStringLiteral("2"));
    QCOMPARE(counterText(MarkerClass::K), QStringLiteral("1"));
    QCOMPARE(form->session().store().At(2).CentreX(), 200);
}

void MainWindowTest::importErrorKeepsTheMarkersReadBefore()
{
    const QString text = dir->filePath(QStringLiteral("bad.txt"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("G 1 1\r\nG 2 2\r\nG 10,20\r\nG 3 3\r\n");
    file.close();
    dialogs->AnswerFile(text);
    form->findChild<QAction *>(QStringLiteral("FileOpenTextFile"))->trigger();
    QCOMPARE(form->session().store().MarkerCount(), 2);
    QCOMPARE(counterText(MarkerClass::G), QStringLiteral("2"));
    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(dialogs->messages.first().text, QStringLiteral("Invalid numeric input."));

    dialogs->AnswerFile(dir->filePath(QStringLiteral("nothing.txt")));
    form->findChild<QAction *>(QStringLiteral("FileOpenTextFile"))->trigger();
    QCOMPARE(dialogs->messages.last().text, QStringLiteral("File not found."));
}

void MainWindowTest::savedImageIsTheComposition()
{
    dialogs->AnswerFile(writePicture(QStringLiteral("p.bmp"), 120, 90));
    form->findChild<QAction *>(QStringLiteral("FileOpenItem"))->trigger();
    addMarker(MarkerClass::B, 60, 45);
    addMarker(MarkerClass::G, 118, 88);
    form->panel()->GridCheckBox->click();
    const QString out = dir->filePath(QStringLiteral("out.BMP"));
    dialogs->AnswerFile(out);
    form->findChild<QAction *>(QStringLiteral("FileSaveBitmapItem"))->trigger();
    QVERIFY(dialogs->messages.isEmpty());
    const Raster saved = ReadBmpFile(QFile::encodeName(out).toStdString()).pixels;
    QCOMPARE(saved.width(), 120);
    QCOMPARE(saved.height(), 90);
    // The photo; the grid's dots on every 50th column and row, black on even
    // places and white on odd, the column's dot where they cross; and each
    // marker's figure centred on it, the newest on top.
    Raster expected(120, 90);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            Rgb pixel{std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y)};
            if (x % 50 == 0)
                pixel = y % 2 == 0 ? kBlack : kWhite;
            else if (y % 50 == 0)
                pixel = x % 2 == 0 ? kBlack : kWhite;
            expected.SetPixel(x, y, pixel);
        }
    const struct {
        MarkerClass markerClass;
        int x;
        int y;
    } markers[] = {{MarkerClass::B, 60, 45}, {MarkerClass::G, 118, 88}};
    for (const auto &m : markers) {
        const MarkerFigure figure(20, m.markerClass);
        for (int fy = 0; fy < 20; ++fy)
            for (int fx = 0; fx < 20; ++fx)
                if (figure.Opaque(fx, fy) && expected.Contains(m.x - 10 + fx, m.y - 10 + fy))
                    expected.SetPixel(m.x - 10 + fx, m.y - 10 + fy, figure.pixels().Pixel(fx, fy));
    }
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x)
            QVERIFY2(saved.Pixel(x, y) == expected.Pixel(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    QCOMPARE(saved.Pixel(60, 45), ClassColor(MarkerClass::B));
    QCOMPARE(saved.Pixel(0, 0), kBlack);
}

void MainWindowTest::maskWithOtherExtensionAsksAgainUntilABitmapIsChosen()
{
    addMarker(MarkerClass::R, 100, 100);
    const QString mask = dir->filePath(QStringLiteral("mask.bmp"));
    dialogs->AnswerFile(dir->filePath(QStringLiteral("mask.jpg")));
    dialogs->AnswerCancel();
    dialogs->AnswerFile(dir->filePath(QStringLiteral("mask.tiff")));
    dialogs->AnswerFile(mask);
    form->findChild<QAction *>(QStringLiteral("FileSaveMaskItem"))->trigger();
    QCOMPARE(dialogs->messages.size(), 3);
    QCOMPARE(dialogs->messages[0].text, QStringLiteral("Can not save mask to a .JPG file"));
    QCOMPARE(dialogs->messages[1].text, QStringLiteral("Can not save mask to a .JPG file"));
    QCOMPARE(dialogs->messages[2].text, QStringLiteral("Can not save mask to a .TIFF file"));
    QCOMPARE(int(dialogs->messages[0].kind), int(ScriptedDialogs::Message::Kind::Message));
    for (const auto &shown : dialogs->fileDialogs)
        QCOMPARE(shown.title, QStringLiteral("Save markers as a bitmap"));
    QVERIFY(QFile::exists(mask));
    QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("mask.jpg"))));
    const Raster saved = ReadBmpFile(QFile::encodeName(mask).toStdString()).pixels;
    QCOMPARE(saved.width(), 705);
    QCOMPARE(saved.Pixel(0, 0), kWhite);
    QCOMPARE(saved.Pixel(100, 100), ClassColor(MarkerClass::R));

    dialogs->AnswerCancel();
    form->findChild<QAction *>(QStringLiteral("FileSaveBitmapItem"))->trigger();
    QCOMPARE(dialogs->fileDialogs.last().title, QStringLiteral("Save image"));
    QVERIFY(dialogs->fileDialogs.last().filter.startsWith(QStringLiteral("Windows Bitmap (*.bmp)|*.bmp|JPEG")));
    QCOMPARE(dialogs->fileDialogs.last().fileName, mask);
}

void MainWindowTest::maskRoundTripShowsTheSameMarkers()
{
    const QString picture = writePicture(QStringLiteral("p.bmp"), 100, 80);
    dialogs->AnswerFile(picture);
    form->findChild<QAction *>(QStringLiteral("FileOpenItem"))->trigger();
    addMarker(MarkerClass::K, 30, 30);
    addMarker(MarkerClass::G, 99, 5);
    const QString mask = dir->filePath(QStringLiteral("m.bmp"));
    dialogs->AnswerFile(mask);
    form->findChild<QAction *>(QStringLiteral("FileSaveMaskItem"))->trigger();
    // A mask is not an export of the markers: the user is asked, and lets them go.
    dialogs->exportAnswers.push_back(UnexportedAnswer::Discard);
    dialogs->AnswerFile(picture);
    form->findChild<QAction *>(QStringLiteral("FileOpenItem"))->trigger();
    QCOMPARE(form->session().store().MarkerCount(), 0);
    dialogs->AnswerFile(mask);
    form->findChild<QAction *>(QStringLiteral("FileOpenMaskItem"))->trigger();
    QVERIFY(form->session().layers().StaticLayer());
    QCOMPARE(form->session().layers().StaticLayer()->Pixel(30, 30), kBlack);
    QCOMPARE(form->session().layers().StaticLayer()->Pixel(0, 0), kWhite);
    QCOMPARE(form->session().layers().StaticLayer()->Pixel(99, 5), ClassColor(MarkerClass::G));
}

void MainWindowTest::openMaskIgnoresOtherExtensionsAndGivesTheDialogBack()
{
    const QString png = dir->filePath(QStringLiteral("mask.png"));
    dialogs->AnswerFile(png);
    form->findChild<QAction *>(QStringLiteral("FileOpenMaskItem"))->trigger();
    QVERIFY(dialogs->messages.isEmpty());
    QVERIFY(!form->session().layers().StaticLayer());
    dialogs->AnswerFile(dir->filePath(QStringLiteral("absent.bmp")));
    form->findChild<QAction *>(QStringLiteral("FileOpenMaskItem"))->trigger();
    QCOMPARE(dialogs->messages.size(), 1);
    QVERIFY(dialogs->messages.first().text.startsWith(QStringLiteral("Cannot open file ")));
    dialogs->AnswerCancel();
    form->findChild<QAction *>(QStringLiteral("FileOpenItem"))->trigger();
    QCOMPARE(dialogs->fileDialogs.last().title, QStringLiteral("Open image"));
    QVERIFY(dialogs->fileDialogs.last().filter.contains(QStringLiteral("All supported formats")));
    QCOMPARE(dialogs->fileDialogs.last().fileName, dir->filePath(QStringLiteral("absent.bmp")));
}

void MainWindowTest::clearCommands()
{
    addMarker(MarkerClass::R, 10, 10);
    addMarker(MarkerClass::B, 20, 20);
    const QString mask = writePicture(QStringLiteral("m.bmp"), 20, 20);
    dialogs->AnswerFile(mask);
    form->findChild<QAction *>(QStringLiteral("FileOpenMaskItem"))->trigger();
    QVERIFY(form->session().layers().StaticLayer());
    form->findChild<QAction *>(QStringLiteral("ClearStatic"))->trigger();
    QVERIFY(!form->session().layers().StaticLayer());
    QCOMPARE(form->session().store().MarkerCount(), 2);
    form->findChild<QAction *>(QStringLiteral("ClearDynamic"))->trigger();
    QCOMPARE(form->session().store().MarkerCount(), 0);
    QCOMPARE(counterText(MarkerClass::B), QStringLiteral("0"));
}

void MainWindowTest::invertAndGridGiveTheViewTheFocus()
{
    form->panel()->SizeSpinEdit->setFocus();
    QTest::mouseClick(form->panel()->InvertButton, Qt::LeftButton);
    QCOMPARE(form->session().layers().Photo().Pixel(3, 3), kBlack);
    QVERIFY(form->view()->hasFocus());
    form->panel()->SizeSpinEdit->setFocus();
    QTest::mouseClick(form->panel()->GridCheckBox, Qt::LeftButton);
    QVERIFY(form->session().layers().GridShown());
    QVERIFY(form->view()->hasFocus());
}

void MainWindowTest::gridSpacingWhileHiddenIsTakenUpWhenShown()
{
    SpinEdit *spacing = form->panel()->GridSpacingSpinEdit;
    spacing->setFocus();
    spacing->setText(QStringLiteral("12"));
    QCOMPARE(form->session().layers().Grid().DrawnGridSpacing(), 50);
    form->panel()->GridCheckBox->click();
    QCOMPARE(form->session().layers().Grid().DrawnGridSpacing(), 12);
    spacing->setFocus();
    spacing->setText(QStringLiteral("1"));
    QCOMPARE(form->session().layers().Grid().DrawnGridSpacing(), 1);
    QVERIFY(spacing->hasFocus());
    spacing->setText(QStringLiteral("0"));
    QCOMPARE(form->session().layers().Grid().DrawnGridSpacing(), 1);
    form->view()->setFocus();
    QCOMPARE(spacing->text(), QStringLiteral("4"));
    QCOMPARE(form->session().layers().Grid().DrawnGridSpacing(), 4);
}

void MainWindowTest::counterClickMovesTheBoldStyle()
{
    CounterEdit *g = form->panel()->counter(MarkerClass::G);
    QTest::mouseClick(g->label(), Qt::LeftButton);
    QCOMPARE(form->tools()->markerTool().currentClass(), MarkerClass::G);
    QVERIFY(g->font().bold());
    QVERIFY(!form->panel()->counter(MarkerClass::R)->font().bold());
    addMarker(MarkerClass::G, 1, 1);
    QCOMPARE(counterText(MarkerClass::G), QStringLiteral("1"));
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
