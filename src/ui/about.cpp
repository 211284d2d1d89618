#include "ui/about.h"

#include "ui/interface_font.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>

namespace {

QString AboutText()
{
    return QStringList{
        QStringLiteral("Tallyra 1.2c, версия от 2.04.2011"),
        QStringLiteral("Tallyra developers, Laboratory of Cell Counting"),
        QString(),
        QStringLiteral("Левая кнопка мыши на картинке - установка новой "),
        QStringLiteral("метки"),
        QString(),
        QStringLiteral("Правая кнопка мыши на свободном месте - стирание "),
        QStringLiteral("последней метки"),
        QString(),
        QStringLiteral("Правая кнопка мыши на точке - стирание данной "),
        QStringLiteral("метки"),
        QString(),
        QStringLiteral("Кроме того, метки можно «таскать» по картинке с "),
        QStringLiteral("помощью мыши"),
    }
        .join(QLatin1Char('\n'));
}

} // namespace

QPoint CentredFramePosition(const QRect &available, QSize size, const QMargins &frame)
{
    const QSize frameSize = size.grownBy(frame);
    return available.center() - QPoint(frameSize.width() / 2, frameSize.height() / 2);
}

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      okButton_(new QPushButton(QStringLiteral("OK"), this)), memo_(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(298, 258);
    setFont(InterfaceFont(11));

    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setGeometry(8, 8, 281, 201);
    memo_->setReadOnly(true);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memo_->setTabChangesFocus(true);
    memo_->setPlainText(AboutText());

    okButton_->setObjectName(QStringLiteral("OKButton"));
    okButton_->setGeometry(120, 218, 65, 33);
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

    setTabOrder(okButton_, memo_);
    okButton_->setFocus();
}

void TAboutBox::setVisible(bool visible)
{
    if (visible == isVisible()) {
        QDialog::setVisible(visible);
        return;
    }
    if (visible) {
        if (!shownBefore_) {
            const QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen();
            const QRect available = screen->availableGeometry();
            // The position is the frame's, so the frame is what is centred.
            // Before its first show the box has no frame of its own yet; the
            // main window's is the same kind.
            const QWidget *framed = parentWidget() ? parentWidget()->window() : this;
            const QMargins frame(framed->geometry().left() - framed->frameGeometry().left(),
                                 framed->geometry().top() - framed->frameGeometry().top(),
                                 framed->frameGeometry().right() - framed->geometry().right(),
                                 framed->frameGeometry().bottom() - framed->geometry().bottom());
            lastPosition_ = CentredFramePosition(available, size(), frame);
            shownBefore_ = true;
        }
        move(lastPosition_);
        okButton_->setFocus();
    } else {
        lastPosition_ = pos();
    }
    QDialog::setVisible(visible);
}

void TAboutBox::keyPressEvent(QKeyEvent *event)
{
    // Enter reaches the box only when the text has the focus (the button
    // handles its own), and the text keeps it.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
