#include "ui/qt_dialogs.h"
#include "scripted_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

const QString kOpenPictureFilter =
    QStringLiteral("All files (*.*)|*.*|All supported formats (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp|"
                   "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp");
const QString kSavePictureFilter =
    QStringLiteral("Windows Bitmap (*.bmp)|*.bmp|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg");
const QString kTextFilter = QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*");

// Runs `answer` on the modal widget once the dialog's own event loop runs.
template <typename Widget>
void WhenShown(std::function<void(Widget *)> answer)
{
    QTimer::singleShot(0, qApp, [answer] {
        QWidget *modal = QApplication::activeModalWidget();
        // Another kind of dialog is closed unanswered, which the test's checks then catch.
        if (auto *widget = qobject_cast<Widget *>(modal))
            answer(widget);
        else if (modal)
            modal->close();
    });
}

QStringList ComboTexts(QFileDialog *dialog)
{
    auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    QStringList texts;
    for (int i = 0; combo && i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// As the user picks it from the list, which the dialog reports.
void ChooseFilter(QFileDialog *dialog, int filterIndex)
{
    auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    combo->setCurrentIndex(filterIndex - 1);
    emit combo->activated(filterIndex - 1);
    emit combo->textActivated(combo->currentText());
}

void TypeName(QFileDialog *dialog, const QString &name)
{
    dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(name);
}

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void nameFilters_data();
    void nameFilters();
    void filterExtension_data();
    void filterExtension();

    void fileDialogOpensWithRemembered();
    void confirmedChoiceIsRemembered_data();
    void confirmedChoiceIsRemembered();
    void cancelKeepsSettings();
    void previewShowsPicture();
    void previewShowsTheRememberedPicture();
    void previewOfALargeBitmapIsItsSize();
    void errorBox();
    void messageBoxCentredOnScreen();
    void restoreQuestion_data();
    void restoreQuestion();
    void listGivesThePlaceChosen_data();
    void listGivesThePlaceChosen();

    void scriptedDialogsAnswerInOrder();

private:
    QTemporaryDir folder_;
};

void DialogsTest::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("nameFilters");
    QTest::newRow("text") << kTextFilter
                          << QStringList{QStringLiteral("Text files (*.txt) (*.txt)"),
                                         QStringLiteral("All files (*.*) (*)")};
    QTest::newRow("several patterns") << QStringLiteral("All supported formats (*.jpg;*.bmp)|*.jpg;*.bmp")
                                      << QStringList{
                                             QStringLiteral("All supported formats (*.jpg;*.bmp) (*.jpg *.bmp)")};
    QTest::newRow("description without patterns shown")
        << QStringLiteral("Bitmaps|*.bmp") << QStringList{QStringLiteral("Bitmaps (*.bmp)")};
    QTest::newRow("empty") << QString() << QStringList{};
}

void DialogsTest::nameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, nameFilters);
    QCOMPARE(QtNameFilters(filter), nameFilters);
}

void DialogsTest::filterExtension_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("extension");
    QTest::newRow("bitmap") << kSavePictureFilter << 1 << QStringLiteral("bmp");
    QTest::newRow("jpg") << kSavePictureFilter << 2 << QStringLiteral("jpg");
    QTest::newRow("jpeg") << kSavePictureFilter << 3 << QStringLiteral("jpeg");
    QTest::newRow("all files") << kTextFilter << 2 << QString();
    QTest::newRow("first of several") << kOpenPictureFilter << 2 << QStringLiteral("jpg");
    QTest::newRow("index past the end") << kTextFilter << 3 << QString();
    QTest::newRow("index zero") << kTextFilter << 0 << QString();
}

void DialogsTest::filterExtension()
{
    QFETCH(QString, filter);
    QFETCH(int, index);
    QFETCH(QString, extension);
    QCOMPARE(FilterExtension(filter, index), extension);
}

void DialogsTest::fileDialogOpensWithRemembered()
{
    QVERIFY(folder_.isValid());
    FileDialogSettings settings{QStringLiteral("Open image"),
                                kOpenPictureFilter,
                                2,
                                QString(),
                                false,
                                false,
                                true,
                                folder_.filePath(QStringLiteral("cells.bmp"))};
    QString title, folder, name, selectedFilter;
    QStringList shown;
    bool preview = false;
    WhenShown<QFileDialog>([&](QFileDialog *dialog) {
        title = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        selectedFilter = dialog->selectedNameFilter();
        shown = ComboTexts(dialog);
        preview = dialog->findChild<QLabel *>(QStringLiteral("picturePreview")) != nullptr;
        dialog->reject();
    });
    QtDialogs dialogs;
    QCOMPARE(dialogs.RunFileDialog(nullptr, settings), std::nullopt);

    QCOMPARE(title, QStringLiteral("Open image"));
    QCOMPARE(folder, QDir(folder_.path()).absolutePath());
    QCOMPARE(name, QStringLiteral("cells.bmp"));
    QVERIFY(selectedFilter.startsWith(QStringLiteral("All supported formats (*.jpg;*.jpeg;*.bmp)")));
    QCOMPARE(shown, (QStringList{QStringLiteral("All files (*.*)"),
                                 QStringLiteral("All supported formats (*.jpg;*.jpeg;*.bmp)"),
                                 QStringLiteral("JPEG Image File (*.jpg)"), QStringLiteral("JPEG Image File (*.jpeg)"),
                                 QStringLiteral("Bitmaps (*.bmp)")}));
    QVERIFY(preview);
}

void DialogsTest::confirmedChoiceIsRemembered_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("defaultSuffix");
    QTest::addColumn<int>("chosenFilter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("returned");

    QTest::newRow("open a missing file") << false << kOpenPictureFilter << QString() << 5
                                         << QStringLiteral("missing.bmp") << QStringLiteral("missing.bmp");
    QTest::newRow("open without extension")
        << false << kOpenPictureFilter << QString() << 1 << QStringLiteral("README") << QStringLiteral("README");
    QTest::newRow("text gets default extension") << false << kTextFilter << QStringLiteral("txt") << 1
                                                 << QStringLiteral("counts") << QStringLiteral("counts.txt");
    QTest::newRow("all files gets default extension") << true << kTextFilter << QStringLiteral("txt") << 2
                                                      << QStringLiteral("counts") << QStringLiteral("counts.txt");
    QTest::newRow("save as bitmap") << true << kSavePictureFilter << QStringLiteral("bmp") << 1
                                    << QStringLiteral("picture") << QStringLiteral("picture.bmp");
    QTest::newRow("save under JPEG filter") << true << kSavePictureFilter << QStringLiteral("bmp") << 2
                                            << QStringLiteral("picture") << QStringLiteral("picture.jpg");
    QTest::newRow("typed extension kept") << true << kSavePictureFilter << QStringLiteral("bmp") << 2
                                          << QStringLiteral("picture.bmp") << QStringLiteral("picture.bmp");
}

void DialogsTest::confirmedChoiceIsRemembered()
{
    QFETCH(bool, save);
    QFETCH(QString, filter);
    QFETCH(QString, defaultSuffix);
    QFETCH(int, chosenFilter);
    QFETCH(QString, typed);
    QFETCH(QString, returned);

    FileDialogSettings settings{QStringLiteral("Choose"),
                                filter,
                                1,
                                defaultSuffix,
                                save,
                                save,
                                false,
                                folder_.filePath(QStringLiteral("before.txt"))};
    WhenShown<QFileDialog>([&](QFileDialog *dialog) {
        ChooseFilter(dialog, chosenFilter);
        TypeName(dialog, typed);
        static_cast<QDialog *>(dialog)->accept();
    });
    QtDialogs dialogs;
    const std::optional<QString> path = dialogs.RunFileDialog(nullptr, settings);

    const QString expected = QDir(folder_.path()).absoluteFilePath(returned);
    QCOMPARE(path.value_or(QStringLiteral("cancelled")), expected);
    QCOMPARE(settings.fileName, expected);
    QCOMPARE(settings.filterIndex, chosenFilter);
}

void DialogsTest::cancelKeepsSettings()
{
    FileDialogSettings settings{QStringLiteral("Save image"),
                                kSavePictureFilter,
                                3,
                                QStringLiteral("bmp"),
                                true,
                                true,
                                true,
                                folder_.filePath(QStringLiteral("kept.jpeg"))};
    WhenShown<QFileDialog>([](QFileDialog *dialog) {
        ChooseFilter(dialog, 1);
        TypeName(dialog, QStringLiteral("other"));
        dialog->reject();
    });
    QtDialogs dialogs;
    QCOMPARE(dialogs.RunFileDialog(nullptr, settings), std::nullopt);
    QCOMPARE(settings.fileName, folder_.filePath(QStringLiteral("kept.jpeg")));
    QCOMPARE(settings.filterIndex, 3);
}

void DialogsTest::previewShowsPicture()
{
    const QString path = folder_.filePath(QStringLiteral("wide.bmp"));
    QImage picture(400, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(path));

    FileDialogSettings settings{
        QStringLiteral("Open image"), kOpenPictureFilter, 1, QString(), false, false, true, QString()};
    QSize shown;
    bool clearedForText = false;
    WhenShown<QFileDialog>([&](QFileDialog *dialog) {
        auto *preview = dialog->findChild<QLabel *>(QStringLiteral("picturePreview"));
        emit dialog->currentChanged(path);
        shown = preview->pixmap().size();
        emit dialog->currentChanged(folder_.filePath(QStringLiteral("no such file")));
        clearedForText = preview->pixmap().isNull();
        dialog->reject();
    });
    QtDialogs dialogs;
    dialogs.RunFileDialog(nullptr, settings);
    QVERIFY(shown.width() > 0);
    QVERIFY(shown.width() <= 160);
    QVERIFY(qAbs(shown.width() - shown.height() * 4) < 4);
    QVERIFY(clearedForText);
}

void DialogsTest::previewShowsTheRememberedPicture()
{
    const QString path = folder_.filePath(QStringLiteral("remembered.bmp"));
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QVERIFY(picture.save(path));

    FileDialogSettings settings{
        QStringLiteral("Open image"), kOpenPictureFilter, 1, QString(), false, false, true, path};
    QSize shown;
    WhenShown<QFileDialog>([&](QFileDialog *dialog) {
        shown = dialog->findChild<QLabel *>(QStringLiteral("picturePreview"))->pixmap().size();
        dialog->reject();
    });
    QtDialogs dialogs;
    dialogs.RunFileDialog(nullptr, settings);
    QCOMPARE(shown, QSize(100, 100));
}

void DialogsTest::previewOfALargeBitmapIsItsSize()
{
    // A bitmap cannot be decoded at a smaller scale: a large one would be
    // read whole for a thumbnail.
    const QString path = folder_.filePath(QStringLiteral("large.bmp"));
    QImage picture(2500, 2000, QImage::Format_RGB888);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(path));

    FileDialogSettings settings{
        QStringLiteral("Open image"), kOpenPictureFilter, 1, QString(), false, false, true, path};
    QString text;
    bool noPicture = false;
    WhenShown<QFileDialog>([&](QFileDialog *dialog) {
        auto *preview = dialog->findChild<QLabel *>(QStringLiteral("picturePreview"));
        text = preview->text();
        noPicture = preview->pixmap().isNull();
        dialog->reject();
    });
    QtDialogs dialogs;
    dialogs.RunFileDialog(nullptr, settings);
    QCOMPARE(text, QStringLiteral("2500 x 2000"));
    QVERIFY(noPicture);
}

void DialogsTest::errorBox()
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption, text;
    QMessageBox::StandardButtons buttons;
    WhenShown<QMessageBox>([&](QMessageBox *box) {
        icon = box->icon();
        caption = box->windowTitle();
        text = box->text();
        buttons = box->standardButtons();
        box->button(QMessageBox::Ok)->click();
    });
    QtDialogs dialogs;
    dialogs.ShowError(nullptr, QStringLiteral("Tallyra"), QStringLiteral("File not found."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(caption, QStringLiteral("Tallyra"));
    QCOMPARE(text, QStringLiteral("File not found."));
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void DialogsTest::messageBoxCentredOnScreen()
{
    QWidget window;
    window.setGeometry(20, 20, 200, 150);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QMessageBox::Icon icon = QMessageBox::Critical;
    QMessageBox::StandardButtons buttons;
    QPoint centre;
    WhenShown<QMessageBox>([&](QMessageBox *box) {
        icon = box->icon();
        buttons = box->standardButtons();
        centre = box->frameGeometry().center();
        box->button(QMessageBox::Ok)->click();
    });
    QtDialogs dialogs;
    dialogs.ShowMessage(&window, QStringLiteral("Tallyra"), QStringLiteral("Done"));
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    const QPoint screenCentre = window.screen()->availableGeometry().center();
    QVERIFY2((centre - screenCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("box centre %1,%2").arg(centre.x()).arg(centre.y())));
}

void DialogsTest::restoreQuestion_data()
{
    QTest::addColumn<bool>("escapeFirst");
    QTest::addColumn<bool>("discard");
    QTest::addColumn<RestoreAnswer>("answer");
    QTest::newRow("Enter restores") << false << false << RestoreAnswer::Restore;
    QTest::newRow("Discard") << false << true << RestoreAnswer::Discard;
    QTest::newRow("Escape answers nothing") << true << false << RestoreAnswer::Restore;
}

void DialogsTest::restoreQuestion()
{
    QFETCH(bool, escapeFirst);
    QFETCH(bool, discard);
    QFETCH(RestoreAnswer, answer);
    QStringList buttons;
    QString text;
    bool shownAfterEscape = true;
    WhenShown<QMessageBox>([&](QMessageBox *box) {
        for (QAbstractButton *button : box->buttons())
            buttons << button->text();
        text = box->text();
        if (escapeFirst) {
            QTest::keyClick(box, Qt::Key_Escape);
            shownAfterEscape = box->isVisible();
        }
        if (discard)
            box->buttons().at(buttons.indexOf(QStringLiteral("Discard")))->click();
        else
            QTest::keyClick(box, Qt::Key_Return);
    });
    QtDialogs dialogs;
    QCOMPARE(dialogs.AskRestore(nullptr, QStringLiteral("Tallyra"), QStringLiteral("Restore it?")), answer);
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("Discard"), QStringLiteral("Restore")}));
    QCOMPARE(text, QStringLiteral("Restore it?"));
    QVERIFY(shownAfterEscape);
}

void DialogsTest::listGivesThePlaceChosen_data()
{
    QTest::addColumn<int>("row"); // -1: cancelled
    QTest::addColumn<std::optional<int>>("chosen");
    QTest::newRow("the first, as shown") << 0 << std::optional<int>(0);
    QTest::newRow("the last") << 2 << std::optional<int>(2);
    QTest::newRow("cancelled") << -1 << std::optional<int>();
}

void DialogsTest::listGivesThePlaceChosen()
{
    QFETCH(int, row);
    QFETCH(std::optional<int>, chosen);
    QString caption, label;
    WhenShown<QInputDialog>([&](QInputDialog *dialog) {
        caption = dialog->windowTitle();
        label = dialog->labelText();
        auto *list = dialog->findChild<QListView *>();
        if (row < 0 || !list) {
            dialog->reject();
            return;
        }
        list->setCurrentIndex(list->model()->index(row, 0));
        dialog->accept();
    });
    QtDialogs dialogs;
    const QStringList entries{QStringLiteral("/a.jpg · 3 markers"), QStringLiteral("/b.jpg · 1 marker"),
                              QStringLiteral("/c.jpg · 9 markers")};
    QCOMPARE(dialogs.ChooseFromList(nullptr, QStringLiteral("Unfinished counts"), QStringLiteral("Counts:"), entries),
             chosen);
    QCOMPARE(caption, QStringLiteral("Unfinished counts"));
    QCOMPARE(label, QStringLiteral("Counts:"));
}

void DialogsTest::scriptedDialogsAnswerInOrder()
{
    ScriptedDialogs dialogs;
    dialogs.AnswerFile(QStringLiteral("/tmp/a.jpg"), 2);
    dialogs.AnswerCancel();
    FileDialogSettings settings{
        QStringLiteral("Save image"), kSavePictureFilter, 1, QStringLiteral("bmp"), true, true, true, QString()};
    Dialogs &seam = dialogs;

    QCOMPARE(seam.RunFileDialog(nullptr, settings), std::optional<QString>(QStringLiteral("/tmp/a.jpg")));
    QCOMPARE(settings.fileName, QStringLiteral("/tmp/a.jpg"));
    QCOMPARE(settings.filterIndex, 2);
    QCOMPARE(seam.RunFileDialog(nullptr, settings), std::nullopt);
    QCOMPARE(seam.RunFileDialog(nullptr, settings), std::nullopt);
    QCOMPARE(dialogs.unanswered, 1);
    QCOMPARE(dialogs.fileDialogs.size(), 3);
    QCOMPARE(dialogs.fileDialogs.at(0).filterIndex, 1);
    QCOMPARE(dialogs.fileDialogs.at(1).fileName, QStringLiteral("/tmp/a.jpg"));

    seam.ShowError(nullptr, QStringLiteral("Tallyra"), QStringLiteral("File not found."));
    seam.ShowMessage(nullptr, QStringLiteral("Tallyra"), QStringLiteral("Done"));
    QCOMPARE(dialogs.messages.size(), 2);
    QCOMPARE(dialogs.messages.at(0).kind, ScriptedDialogs::Message::Kind::Error);
    QCOMPARE(dialogs.messages.at(0).text, QStringLiteral("File not found."));
    QCOMPARE(dialogs.messages.at(1).kind, ScriptedDialogs::Message::Kind::Message);
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
