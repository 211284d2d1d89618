#include "ui/key_list.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// "Choose the class R, G, B or K", each class followed by its name in
// brackets when it has one.
QString ClassKeysMeaning(const tallyra::ClassNames &names)
{
    QString meaning = QStringLiteral("Choose the class ");
    for (tallyra::MarkerClass c : tallyra::kMarkerClasses) {
        if (c == tallyra::MarkerClass::K)
            meaning += QStringLiteral(" or ");
        else if (c != tallyra::MarkerClass::R)
            meaning += QStringLiteral(", ");
        meaning += QLatin1Char(tallyra::ClassLetter(c));
        if (names.IsNamed(c))
            meaning += QStringLiteral(" (") + QString::fromStdString(names.NameOf(c)) + QLatin1Char(')');
    }
    return meaning;
}

} // namespace

std::vector<std::pair<QString, QString>> KeyTable(const tallyra::ClassNames &names)
{
    return {
        {QStringLiteral("Ctrl+O"), QStringLiteral("Open image")},
        {QStringLiteral("Ctrl+I"), QStringLiteral("Import markers from text")},
        {QStringLiteral("Ctrl+Page Down"),
         QStringLiteral("Next picture of the series, with its count; with no picture open, the unfinished counts")},
        {QStringLiteral("Ctrl+Page Up"), QStringLiteral("Previous picture of the series, with its count")},
        {QStringLiteral("Ctrl+S"), QStringLiteral("Save image")},
        {QStringLiteral("Ctrl+E"), QStringLiteral("Export markers to text")},
        {QStringLiteral("Ctrl+Z"), QStringLiteral("Undo the last change of the markers")},
        {QStringLiteral("Ctrl+Y, Ctrl+Shift+Z"), QStringLiteral("Redo")},
        {QStringLiteral("1, 2, 3, 4"), ClassKeysMeaning(names)},
        {QStringLiteral("C"), QStringLiteral("Give the marker under the pointer the current class")},
        {QStringLiteral("M"), QStringLiteral("Marker tool")},
        {QStringLiteral("H"), QStringLiteral("Hand tool")},
        {QStringLiteral("B"), QStringLiteral("Blind counting: hide the counts, or show them again")},
        {QStringLiteral("F"), QStringLiteral("Counting frame in every field of the grid, or hide it")},
        {QStringLiteral("[, ]"), QStringLiteral("Counting frame smaller or larger, by a tenth of the field's side")},
        {QStringLiteral("O"), QStringLiteral("A second observer's count over the picture, or hide it")},
        {QStringLiteral("N, Shift+N"), QStringLiteral("Next or previous thing to decide, ringed: a proposal, or a "
                                                      "disagreement with the second count not yet decided")},
        {QStringLiteral("T"), QStringLiteral("Markers as small dots, for cells that touch, or as before")},
        {QStringLiteral("Z"),
         QStringLiteral("Every plane's markers of a stack, the other planes' faint, or the shown plane's only")},
        {QStringLiteral("G"), QStringLiteral("Classes by shape, R circle, G square, B diamond, K triangle, in "
                                             "colour-blind-safe colours, or as before")},
        {QStringLiteral("P"),
         QStringLiteral("Propose the rest from 5 or more markers of the current class; hide the proposals; "
                        "while proposing, cancel")},
        {QStringLiteral("A"), QStringLiteral("Accept the proposal marked by N, or the one under the pointer; on a "
                                             "disagreement, take the second count's side")},
        {QStringLiteral("X"), QStringLiteral("Reject the proposal marked by N, or the one under the pointer; on a "
                                             "disagreement, keep this count's side")},
        {QStringLiteral("Shift+A"),
         QStringLiteral("Accept every open proposal of the grid field under the pointer, when it is wholly in view")},
        {QStringLiteral("V"), QStringLiteral("Check an outlined audit field, once counted by hand")},
        {QStringLiteral("Space (held)"), QStringLiteral("Hand tool until Space is released")},
        {QStringLiteral("D (held)"), QStringLiteral("Hide every mark over the picture until D is released")},
        {QStringLiteral(", and ."), QStringLiteral("Previous or next plane of a stack in z")},
        {QStringLiteral("; and '"), QStringLiteral("Previous or next time point of a stack")},
        {QStringLiteral("/"), QStringLiteral("A stack's channels mixed, then each alone in turn, then mixed again")},
        {QStringLiteral("Ctrl+[, Ctrl+]"), QStringLiteral("Narrow or widen the display range of the channels shown")},
        {QStringLiteral("Ctrl+\\"), QStringLiteral("The automatic display range again")},
        {QStringLiteral("Ctrl+Plus, Ctrl+="), QStringLiteral("Zoom in")},
        {QStringLiteral("Ctrl+Minus"), QStringLiteral("Zoom out")},
        {QStringLiteral("Ctrl+0"), QStringLiteral("Fit the whole picture in the view")},
        {QStringLiteral("Ctrl+1"), QStringLiteral("Actual size (100 %)")},
        {QStringLiteral("Arrow keys"), QStringLiteral("Scroll the view a step")},
        {QStringLiteral("Page Up, Page Down"), QStringLiteral("Scroll the view a page")},
        {QStringLiteral("Home, End"), QStringLiteral("Scroll to the top or the bottom")},
        {QStringLiteral("F1"), QStringLiteral("This list")},
    };
}

KeyList::KeyList(const tallyra::ClassNames &names, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KeyList"));
    setWindowTitle(QStringLiteral("Keys"));
    QString rows;
    for (const auto &[keys, meaning] : KeyTable(names))
        rows += QStringLiteral("<tr><td><b>%1</b>&nbsp;&nbsp;</td><td>%2</td></tr>")
                    .arg(keys.toHtmlEscaped(), meaning.toHtmlEscaped());
    auto *table = new QLabel(QStringLiteral("<table>") + rows + QStringLiteral("</table>"), this);
    table->setTextFormat(Qt::RichText);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(table);
    layout->addWidget(buttons);
}
