#include "ui/about.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QWindow>

#include <memory>

class AboutTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void laidOut();
    void textLines_data();
    void textLines();
    void keyLeavesBoxOpen_data();
    void keyLeavesBoxOpen();
    void closes_data();
    void closes();
    void reopensWhereLeft();
    void everyLineShowsWholeOnOneRow();
    void frameIsCentred_data();
    void frameIsCentred();

private:
    void Open();

    std::unique_ptr<TAboutBox> box_;
};

void AboutTest::init() { box_ = std::make_unique<TAboutBox>(); }

void AboutTest::cleanup() { box_.reset(); }

void AboutTest::Open()
{
    box_->open();
    box_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(box_.get()));
}

void AboutTest::laidOut()
{
    QCOMPARE(box_->objectName(), QStringLiteral("AboutBox"));
    QCOMPARE(box_->windowTitle(), QStringLiteral("About"));
    QCOMPARE(box_->size(), QSize(298, 258));
    QCOMPARE(box_->minimumSize(), box_->maximumSize());
    QVERIFY(!(box_->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(box_->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(box_->windowFlags() & Qt::WindowCloseButtonHint);

    QPushButton *ok = box_->okButton();
    QCOMPARE(ok->objectName(), QStringLiteral("OKButton"));
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(ok->geometry(), QRect(120, 218, 65, 33));
    QVERIFY(ok->isDefault());

    QPlainTextEdit *memo = box_->memo();
    QCOMPARE(memo->objectName(), QStringLiteral("Memo1"));
    QCOMPARE(memo->geometry(), QRect(8, 8, 281, 201));
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);

    Open();
    QVERIFY(ok->hasFocus());
    QTest::keyClick(box_.get(), Qt::Key_Tab);
    QVERIFY(memo->hasFocus());
}

void AboutTest::textLines_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << QStringLiteral("Tallyra 1.2c, версия от 2.04.2011");
    QTest::newRow("3") << 3 << QString();
    QTest::newRow("4") << 4 << QStringLiteral("Левая кнопка мыши на картинке - установка новой ");
    QTest::newRow("5") << 5 << QStringLiteral("метки");
    QTest::newRow("6") << 6 << QString();
    QTest::newRow("7") << 7 << QStringLiteral("Правая кнопка мыши на свободном месте - стирание ");
    QTest::newRow("8") << 8 << QStringLiteral("последней метки");
    QTest::newRow("9") << 9 << QString();
    QTest::newRow("10") << 10 << QStringLiteral("Правая кнопка мыши на точке - стирание данной ");
    QTest::newRow("11") << 11 << QStringLiteral("метки");
    QTest::newRow("12") << 12 << QString();
    QTest::newRow("13") << 13 << QStringLiteral("Кроме того, метки можно «таскать» по картинке с ");
    QTest::newRow("14") << 14 << QStringLiteral("помощью мыши");
}

void AboutTest::textLines()
{
    QFETCH(int, line);
    QFETCH(QString, text);
    const QStringList lines = box_->memo()->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 14);
    QCOMPARE(lines.at(line - 1), text);
    QVERIFY(!lines.at(1).isEmpty());
}

void AboutTest::keyLeavesBoxOpen_data()
{
    QTest::addColumn<bool>("onMemo");
    QTest::addColumn<int>("key");
    QTest::newRow("Escape on the button") << false << int(Qt::Key_Escape);
    QTest::newRow("Escape on the text") << true << int(Qt::Key_Escape);
    QTest::newRow("Enter on the text") << true << int(Qt::Key_Return);
    QTest::newRow("keypad Enter on the text") << true << int(Qt::Key_Enter);
}

void AboutTest::keyLeavesBoxOpen()
{
    QFETCH(bool, onMemo);
    QFETCH(int, key);
    Open();
    QWidget *focused = onMemo ? static_cast<QWidget *>(box_->memo()) : box_->okButton();
    focused->setFocus();
    QSignalSpy finished(box_.get(), &QDialog::finished);
    QTest::keyClick(focused, Qt::Key(key));
    QVERIFY(box_->isVisible());
    QCOMPARE(finished.count(), 0);
    QCOMPARE(box_->memo()->toPlainText().split(QLatin1Char('\n')).size(), 14);
}

void AboutTest::closes_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter on the button") << QStringLiteral("enter");
    QTest::newRow("click on the button") << QStringLiteral("click");
    QTest::newRow("close button") << QStringLiteral("close");
}

void AboutTest::closes()
{
    QFETCH(QString, how);
    Open();
    QSignalSpy finished(box_.get(), &QDialog::finished);
    if (how == QLatin1String("enter"))
        QTest::keyClick(box_->okButton(), Qt::Key_Return);
    else if (how == QLatin1String("click"))
        QTest::mouseClick(box_->okButton(), Qt::LeftButton);
    else
        box_->close();
    QCOMPARE(finished.count(), 1);
    QVERIFY(!box_->isVisible());
}

void AboutTest::reopensWhereLeft()
{
    Open();
    const QRect screen = box_->screen()->availableGeometry();
    const QPoint centre = box_->geometry().center();
    QVERIFY(qAbs(centre.x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(centre.y() - screen.center().y()) <= 1);

    // Moved as the window system moves it, not through QWidget::move().
    const QPoint moved = box_->pos() + QPoint(-37, 23);
    box_->windowHandle()->setFramePosition(moved);
    QTRY_COMPARE(box_->pos(), moved);
    box_->close();
    Open();
    QCOMPARE(box_->pos(), moved);
    QVERIFY(box_->okButton()->hasFocus());
}

void AboutTest::everyLineShowsWholeOnOneRow()
{
    Open();
    QPlainTextEdit *memo = box_->memo();
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
        QVERIFY2(block.layout()->lineCount() == 1, qPrintable(block.text()));
    QTextCursor end(memo->document());
    end.movePosition(QTextCursor::End);
    QVERIFY(memo->cursorRect(end).bottom() < memo->viewport()->height());
    QCOMPARE(memo->verticalScrollBar()->maximum(), 0);
}

void AboutTest::frameIsCentred_data()
{
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QPoint>("position");
    // A 298 x 258 box on a 1000 x 800 screen.
    QTest::newRow("no frame") << QMargins() << QPoint(350, 270);
    QTest::newRow("title bar") << QMargins(0, 18, 0, 0) << QPoint(350, 261);
    QTest::newRow("title bar and borders") << QMargins(4, 22, 4, 4) << QPoint(346, 257);
}

void AboutTest::frameIsCentred()
{
    QFETCH(QMargins, frame);
    QFETCH(QPoint, position);
    QCOMPARE(CentredFramePosition(QRect(0, 0, 1000, 800), QSize(298, 258), frame), position);
}

QTEST_MAIN(AboutTest)
#include "about_test.moc"
