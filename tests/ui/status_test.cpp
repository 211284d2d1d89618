#include "ui/menu_hints.h"
#include "ui/status_panels.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QTest>

#include <memory>

class StatusTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void panelsStartEmpty();
    void panelGeometry_data();
    void panelGeometry();
    void panelText();

    void longHint_data();
    void longHint();
    void highlightShowsLongHint_data();
    void highlightShowsLongHint();
    void closingEmptiesBeforeCommandRuns();
    void closingWithoutChoiceEmpties();
    void shortcutShowsNoHint();

private:
    QAction *Find(const QString &name) const;
    void OpenFileMenu();

    std::unique_ptr<QMainWindow> window_;
    StatusPanels *panels_ = nullptr;
    QMenu *file_ = nullptr;
    QMenu *edit_ = nullptr;
};

void StatusTest::init()
{
    window_ = std::make_unique<QMainWindow>();
    panels_ = new StatusPanels;
    window_->setStatusBar(panels_);
    QMenuBar *bar = window_->menuBar();
    file_ = bar->addMenu(QStringLiteral("&File"));
    file_->menuAction()->setStatusTip(QStringLiteral("File related commands"));
    QAction *open = file_->addAction(QStringLiteral("&Open image"));
    open->setObjectName(QStringLiteral("FileOpenItem"));
    open->setStatusTip(QStringLiteral("Open image|Open image file"));
    open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    file_->addSeparator();
    QAction *exit = file_->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("FileExitItem"));
    exit->setStatusTip(QStringLiteral("Exit|Exit application"));
    edit_ = bar->addMenu(QStringLiteral("&Edit"));
    edit_->menuAction()->setStatusTip(QStringLiteral("Edit"));
    QAction *clear = edit_->addAction(QStringLiteral("Clear static markers"));
    clear->setObjectName(QStringLiteral("ClearStatic"));
    clear->setStatusTip(QStringLiteral("Clear static markers|Clear all ststic markers"));
    new MenuHints(bar, panels_);

    window_->resize(712, 453);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void StatusTest::cleanup() { window_.reset(); }

QAction *StatusTest::Find(const QString &name) const { return window_->findChild<QAction *>(name); }

void StatusTest::OpenFileMenu()
{
    QSignalSpy shown(file_, &QMenu::aboutToShow);
    window_->menuBar()->setActiveAction(file_->menuAction());
    QCOMPARE(shown.count(), 1);
}

void StatusTest::panelsStartEmpty()
{
    QCOMPARE(panels_->objectName(), QStringLiteral("StatusBar"));
    QCOMPARE(panels_->height(), 19);
    QVERIFY(panels_->isSizeGripEnabled());
    QVERIFY(panels_->findChild<QSizeGrip *>());
    for (int panel = 0; panel < StatusPanels::kPanelCount; ++panel)
        QVERIFY(panels_->panelText(panel).isEmpty());
}

void StatusTest::panelGeometry_data()
{
    QTest::addColumn<int>("firstWidth");
    QTest::addColumn<QList<int>>("lefts");
    QTest::addColumn<QList<int>>("widths");

    QTest::newRow("design width") << 462 << QList<int>{0, 462, 512, 562, 612} << QList<int>{462, 50, 50, 50, 100};
    QTest::newRow("as laid out") << 384 << QList<int>{0, 384, 434, 484, 534} << QList<int>{384, 50, 50, 50, 178};
    QTest::newRow("narrow window") << -20 << QList<int>{0, 0, 50, 100, 150} << QList<int>{0, 50, 50, 50, 562};
}

void StatusTest::panelGeometry()
{
    QFETCH(int, firstWidth);
    QFETCH(QList<int>, lefts);
    QFETCH(QList<int>, widths);

    QCOMPARE(panels_->width(), 712);
    panels_->setFirstPanelWidth(firstWidth);
    for (int panel = 0; panel < StatusPanels::kPanelCount; ++panel) {
        const QRect rect = panels_->panelRect(panel);
        QCOMPARE(rect.left(), lefts[panel]);
        QCOMPARE(rect.width(), widths[panel]);
        QCOMPARE(rect.height(), 19);
    }
}

void StatusTest::panelText()
{
    panels_->setPanelText(1, QStringLiteral("R: 12"));
    panels_->setPanelText(4, QStringLiteral("153,87"));
    QCOMPARE(panels_->panelText(1), QStringLiteral("R: 12"));
    QCOMPARE(panels_->panelText(4), QStringLiteral("153,87"));
    QVERIFY(panels_->panelText(0).isEmpty());
}

void StatusTest::longHint_data()
{
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("shown");
    QTest::newRow("both parts") << QStringLiteral("Open image|Open image file") << QStringLiteral("Open image file");
    QTest::newRow("no bar") << QStringLiteral("File related commands") << QStringLiteral("File related commands");
    QTest::newRow("split at the first bar") << QStringLiteral("a|b|c") << QStringLiteral("b|c");
    QTest::newRow("empty long part") << QStringLiteral("Short|") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void StatusTest::longHint()
{
    QFETCH(QString, hint);
    QFETCH(QString, shown);
    QCOMPARE(MenuHints::LongHint(hint), shown);
}

void StatusTest::highlightShowsLongHint_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("shown");
    QTest::newRow("File on the menu bar")
        << QStringLiteral("File") << QString() << QStringLiteral("File related commands");
    QTest::newRow("Edit on the menu bar") << QStringLiteral("Edit") << QString() << QStringLiteral("Edit");
    QTest::newRow("Open image") << QStringLiteral("File") << QStringLiteral("FileOpenItem")
                                << QStringLiteral("Open image file");
    QTest::newRow("Exit") << QStringLiteral("File") << QStringLiteral("FileExitItem")
                          << QStringLiteral("Exit application");
    QTest::newRow("Clear static markers")
        << QStringLiteral("Edit") << QStringLiteral("ClearStatic") << QStringLiteral("Clear all ststic markers");
}

void StatusTest::highlightShowsLongHint()
{
    QFETCH(QString, menu);
    QFETCH(QString, entry);
    QFETCH(QString, shown);

    QMenu *opened = menu == QLatin1String("File") ? file_ : edit_;
    window_->menuBar()->setActiveAction(opened->menuAction());
    QVERIFY(opened->isVisible());
    if (!entry.isEmpty())
        opened->setActiveAction(Find(entry));

    QCOMPARE(panels_->panelText(0), shown);
    // Qt's own status tip reaches no other place.
    QVERIFY(panels_->currentMessage().isEmpty());
    opened->close();
}

void StatusTest::closingEmptiesBeforeCommandRuns()
{
    OpenFileMenu();
    QAction *open = Find(QStringLiteral("FileOpenItem"));
    file_->setActiveAction(open);
    QCOMPARE(panels_->panelText(0), QStringLiteral("Open image file"));

    QString shownWhenRun = QStringLiteral("not run");
    connect(open, &QAction::triggered, this, [&] { shownWhenRun = panels_->panelText(0); });
    QTest::keyClick(file_, Qt::Key_Return);

    QCOMPARE(shownWhenRun, QString());
    QVERIFY(!file_->isVisible());
    QCOMPARE(panels_->panelText(0), QString());
}

void StatusTest::closingWithoutChoiceEmpties()
{
    OpenFileMenu();
    file_->setActiveAction(Find(QStringLiteral("FileExitItem")));
    QCOMPARE(panels_->panelText(0), QStringLiteral("Exit application"));
    QSignalSpy hidden(file_, &QMenu::aboutToHide);
    file_->close();
    QCOMPARE(hidden.count(), 1);
    QCOMPARE(panels_->panelText(0), QString());
}

void StatusTest::shortcutShowsNoHint()
{
    QAction *open = Find(QStringLiteral("FileOpenItem"));
    QSignalSpy triggered(open, &QAction::triggered);
    QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(panels_->panelText(0), QString());
}

QTEST_MAIN(StatusTest)
#include "status_test.moc"
