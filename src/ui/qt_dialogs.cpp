#include "ui/qt_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

constexpr int kPreviewSize = 160;
// Pictures up to this many pixels may be decoded whole for the preview.
constexpr qint64 kLargestWholePreview = 4'000'000;

struct FilterEntry {
    QString description;
    QStringList patterns;
};

QList<FilterEntry> ParseFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QList<FilterEntry> entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries.append({parts[i], parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)});
    return entries;
}

// 1 for the first filter, 0 when none matches. Qt names a filter by its
// whole name filter or, as shown without its patterns, by the description.
int FilterIndex(const QString &filter, const QString &name)
{
    const QList<FilterEntry> entries = ParseFilter(filter);
    const QStringList nameFilters = QtNameFilters(filter);
    const QString wanted = name.simplified();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (wanted == nameFilters[i].simplified() || wanted == entries[i].description.simplified())
            return int(i) + 1;
    }
    return 0;
}

void ShowPreview(QLabel *preview, const QString &path)
{
    preview->clear();
    QImageReader reader(path);
    if (!QFileInfo(path).isFile() || !reader.canRead())
        return;
    QSize size = reader.size();
    const QSize room = preview->contentsRect().size();
    if (size.isValid() && (size.width() > room.width() || size.height() > room.height())) {
        // A reader that cannot scale while decoding (BMP) would decode the
        // whole of a large picture for a thumbnail: its size is shown instead.
        if (!reader.supportsOption(QImageIOHandler::ScaledSize)
            && qint64(size.width()) * size.height() > kLargestWholePreview) {
            preview->setText(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()));
            return;
        }
        size.scale(room, Qt::KeepAspectRatio);
        reader.setScaledSize(size);
    }
    const QImage image = reader.read();
    if (!image.isNull())
        preview->setPixmap(QPixmap::fromImage(image));
}

void AddPreview(QFileDialog &dialog, const QString &selected)
{
    auto *layout = qobject_cast<QGridLayout *>(dialog.layout());
    if (!layout)
        return;
    auto *preview = new QLabel(&dialog);
    preview->setObjectName(QStringLiteral("picturePreview"));
    preview->setFixedSize(kPreviewSize, kPreviewSize);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(preview, 1, layout->columnCount());
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview,
                     [preview](const QString &path) { ShowPreview(preview, path); });
    // The remembered file is selected before the dialog shows, with no
    // change of the current file to announce it.
    if (!selected.isEmpty())
        ShowPreview(preview, selected);
}

} // namespace

QStringList QtNameFilters(const QString &filter)
{
    QStringList nameFilters;
    for (const FilterEntry &entry : ParseFilter(filter)) {
        QStringList patterns;
        for (const QString &pattern : entry.patterns)
            patterns.append(pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        nameFilters.append(entry.description + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                           + QLatin1Char(')'));
    }
    return nameFilters;
}

QString FilterExtension(const QString &filter, int filterIndex)
{
    const QList<FilterEntry> entries = ParseFilter(filter);
    if (filterIndex < 1 || filterIndex > entries.size() || entries[filterIndex - 1].patterns.isEmpty())
        return QString();
    const QString &pattern = entries[filterIndex - 1].patterns.first();
    if (!pattern.startsWith(QLatin1String("*.")))
        return QString();
    const QString extension = pattern.mid(2);
    const bool wild = extension.isEmpty() || extension.contains(QLatin1Char('*'))
                      || extension.contains(QLatin1Char('?')) || extension.contains(QLatin1Char('['));
    return wild ? QString() : extension;
}

std::optional<QString> QtDialogs::RunFileDialog(QWidget *parent, FileDialogSettings &settings)
{
    QFileDialog dialog(parent, settings.title);
    // Qt's own dialog on every desktop: it can take the preview, and it shows
    // the descriptions exactly while matching by the patterns given.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !settings.overwritePrompt);
    dialog.setAcceptMode(settings.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A missing file is returned too; the caller reports it when opening.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setSizeGripEnabled(true);

    const QStringList nameFilters = QtNameFilters(settings.filter);
    dialog.setNameFilters(nameFilters);
    if (settings.filterIndex >= 1 && settings.filterIndex <= nameFilters.size())
        dialog.selectNameFilter(nameFilters[settings.filterIndex - 1]);

    // With a default extension, a chosen filter that names one gives its own,
    // so that a name typed under "JPEG" gets ".jpg".
    const auto applySuffix = [&dialog, &settings](int filterIndex) {
        if (settings.defaultSuffix.isEmpty())
            return;
        const QString extension = FilterExtension(settings.filter, filterIndex);
        dialog.setDefaultSuffix(extension.isEmpty() ? settings.defaultSuffix : extension);
    };
    applySuffix(settings.filterIndex);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&applySuffix, &settings](const QString &chosen) {
        applySuffix(FilterIndex(settings.filter, chosen));
    });

    if (!settings.fileName.isEmpty()) {
        const QFileInfo remembered(settings.fileName);
        dialog.setDirectory(remembered.absolutePath());
        dialog.selectFile(remembered.fileName());
    }
    if (settings.picturePreview)
        AddPreview(dialog, settings.fileName);

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    settings.fileName = files.first();
    if (const int chosen = FilterIndex(settings.filter, dialog.selectedNameFilter()); chosen > 0)
        settings.filterIndex = chosen;
    return settings.fileName;
}

void QtDialogs::ShowError(QWidget *parent, const QString &caption, const QString &message)
{
    QMessageBox box(QMessageBox::Critical, caption, message, QMessageBox::Ok, parent);
    box.exec();
}

void QtDialogs::ShowMessage(QWidget *parent, const QString &caption, const QString &message)
{
    // Without a parent Qt centres the box on the screen rather than on the window.
    QMessageBox box(QMessageBox::NoIcon, caption, message, QMessageBox::Ok);
    if (parent)
        box.setScreen(parent->screen());
    box.exec();
}

UnexportedAnswer QtDialogs::AskExport(QWidget *parent, const QString &caption, const QString &question)
{
    QMessageBox box(QMessageBox::Question, caption, question, QMessageBox::NoButton, parent);
    // The question may carry the lab's class names, which are no markup.
    box.setTextFormat(Qt::PlainText);
    QPushButton *exportButton = box.addButton(QStringLiteral("Export"), QMessageBox::AcceptRole);
    QPushButton *discardButton = box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    QPushButton *cancelButton = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(exportButton);
    box.setEscapeButton(cancelButton);
    box.exec();
    if (box.clickedButton() == exportButton)
        return UnexportedAnswer::Export;
    if (box.clickedButton() == discardButton)
        return UnexportedAnswer::Discard;
    return UnexportedAnswer::Cancel;
}

RestoreAnswer QtDialogs::AskRestore(QWidget *parent, const QString &caption, const QString &question)
{
    // No button takes the reject role: Escape and the title bar's close
    // answer nothing, so that a count is let go only by its button.
    QMessageBox box(QMessageBox::Question, caption, question, QMessageBox::NoButton, parent);
    QPushButton *restoreButton = box.addButton(QStringLiteral("Restore"), QMessageBox::AcceptRole);
    QPushButton *discardButton = box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    box.setDefaultButton(restoreButton);
    box.exec();
    return box.clickedButton() == discardButton ? RestoreAnswer::Discard : RestoreAnswer::Restore;
}

std::optional<int> QtDialogs::ChooseFromList(QWidget *parent, const QString &caption, const QString &label,
                                             const QStringList &entries)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    dialog.setComboBoxItems(entries);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const qsizetype chosen = entries.indexOf(dialog.textValue());
    return chosen < 0 ? std::nullopt : std::optional<int>(int(chosen));
}
