#include "base/raster.h"
#include "base/view_scale.h"
#include "markers/drawn_markers.h"
#include "markers/marker_figure.h"
#include "render/row_source.h"
#include "export/bmp_writer.h"
#include "ui/picture_view.h"
#include "ui/pointer_tools.h"
#include "ui/speed_button_group.h"
#include "ui/tool_panel.h"
#include "ui/unit1.h"
#include "active_window.h"
#include "marker_steps.h"
#include "scripted_dialogs.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace tallyra;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

QRgb AsQRgb(Rgb c) { return qRgb(c.r, c.g, c.b); }

// A map of the view's pixels that a check has covered, none yet.
QImage Uncovered(QSize size)
{
    QImage covered(size, QImage::Format_Indexed8);
    covered.setColorCount(2);
    covered.fill(0);
    return covered;
}

} // namespace

// G draws each class in a shape of its own and a colour that colour
// blindness leaves apart, the markers and the second count's marks alike; G
// again goes back. It is the view's alone: saved pictures and masks stay as
// they were.
class ClassGlyphsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void gDrawsEachClassInItsShape_data();
    void gDrawsEachClassInItsShape();
    void secondCountMarksTakeTheLook_data();
    void secondCountMarksTakeTheLook();
    void savesAndMasksStayAsWithoutG_data();
    void savesAndMasksStayAsWithoutG();

private:
    void placeMarkers();
    void openSecond();
    void zoomOn(int level, QPoint picture);
    void press(int key) { QTest::keyClick(form->view(), key); }
    QImage shown() const { return form->view()->viewport()->grab().toImage(); }
    // Compares the figure, drawn on the view box `box`, with what `image`
    // shows there: the number of pixels compared, or -1 where one differs.
    // Pixels in `covered` are skipped and those compared added to it, so
    // that figures can be checked from the topmost down.
    int compareFigure(const QImage &image, const MarkerFigure &figure, const IntRect &box, QImage &covered) const;

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
};

void ClassGlyphsTest::init()
{
    QCursor::setPos(0, 0);
    dir = std::make_unique<QTemporaryDir>();
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(QStringLiteral("Tallyra"), *dialogs);
    QVERIFY(ShowActive(form.get()));
    // Mid grey with fine detail, so that neither black edges nor the yellow
    // and sky blue fills match it anywhere.
    Raster picture(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.SetPixel(x, y, Rgb{std::uint8_t(120 + x % 5), std::uint8_t(110 + y % 3), 130});
    const QString path = dir->filePath(QStringLiteral("cells.bmp"));
    WriteBmpFile(RasterRows(picture), QFile::encodeName(path).toStdString());
    dialogs->AnswerFile(path);
    form->findChild<QAction *>(QStringLiteral("FileOpenItem"))->trigger();
    QCOMPARE(form->session().layers().width(), kWidth);
    form->panel()->Tools->markerButton()->click();
}

void ClassGlyphsTest::cleanup()
{
    form.reset();
    dialogs.reset();
    dir.reset();
}

void ClassGlyphsTest::placeMarkers()
{
    MarkerTool &tool = form->tools()->markerTool();
    int x = 60;
    for (MarkerClass c : kMarkerClasses) {
        tool.setCurrentClass(c);
        tool.Image3MouseDown(Qt::LeftButton, x, 100);
        tool.Image3MouseUp(Qt::LeftButton, x, 100);
        x += 90;
    }
    tool.setCurrentClass(MarkerClass::R);
}

void ClassGlyphsTest::openSecond()
{
    // R's partner, then one only there of each class, and G, B and K only
    // here.
    const QString second = dir->filePath(QStringLiteral("second.txt"));
    QFile file(second);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("; cells.bmp\r\nR 62 101\r\nR 100 200\r\nG 130 200\r\nB 160 200\r\nK 190 200\r\n");
    file.close();
    dialogs->AnswerFile(second);
    press(Qt::Key_O);
    QVERIFY(form->session().ShownSecond());
}

void ClassGlyphsTest::zoomOn(int level, QPoint picture)
{
    form->view()->setScale(ViewScale::Level(level), QPoint(0, 0));
    form->view()->centreOn(picture);
}

int ClassGlyphsTest::compareFigure(const QImage &image, const MarkerFigure &figure, const IntRect &box,
                                   QImage &covered) const
{
    const QPoint origin = form->view()->origin();
    int compared = 0;
    for (int fy = 0; fy < figure.size(); ++fy) {
        for (int fx = 0; fx < figure.size(); ++fx) {
            const QPoint at(int(box.x0) + fx - origin.x(), int(box.y0) + fy - origin.y());
            if (!image.rect().contains(at) || !figure.Opaque(fx, fy) || covered.pixelIndex(at) != 0)
                continue;
            covered.setPixel(at, 1);
            ++compared;
            if (image.pixel(at) != AsQRgb(figure.pixels().Pixel(fx, fy))) {
                qWarning("figure pixel %d, %d differs", fx, fy);
                return -1;
            }
        }
    }
    return compared;
}

void ClassGlyphsTest::gDrawsEachClassInItsShape_data()
{
    QTest::addColumn<QString>("markerClass");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("fine");

    // Levels are 2^(level/3): -3 is 50 %, 0 is 100 %, 6 is 400 %.
    for (const char *letter : {"R", "G", "B", "K"}) {
        for (const int level : {-3, 0, 6})
            QTest::addRow("%s at level %d", letter, level) << QString::fromLatin1(letter) << level << false;
        QTest::addRow("%s with T", letter) << QString::fromLatin1(letter) << 6 << true;
    }
}

void ClassGlyphsTest::gDrawsEachClassInItsShape()
{
    QFETCH(QString, markerClass);
    QFETCH(int, level);
    QFETCH(bool, fine);

    placeMarkers();
    const MarkerClass c = ClassOf(markerClass);
    const Marker &marker = form->session().store().At(std::size_t(ClassIndex(c)));
    QCOMPARE(marker.markerClass, c);
    zoomOn(level, QPoint(marker.CentreX(), marker.CentreY()));
    if (fine)
        press(Qt::Key_T);
    const QImage before = shown();
    press(Qt::Key_G);
    QVERIFY(form->view()->classGlyphs());
    const QImage glyphs = shown();

    const MarkerLook look = fine ? MarkerLook::Fine : MarkerLook::Figures;
    const IntRect box = DrawnMarkers::Box(marker, form->view()->scale(), look);
    const auto size = std::int32_t(box.width());
    const FigureShape shape = fine ? FigureShape::Dot : FigureShape::Disc;
    const MarkerFigure glyph(size, c, shape, ClassCue::Glyphs);
    const MarkerFigure round(size, c, shape);
    QImage covered = Uncovered(glyphs.size());
    QVERIFY(compareFigure(glyphs, glyph, box, covered) > 0);
    covered = Uncovered(before.size());
    QVERIFY(compareFigure(before, round, box, covered) > 0);
    // Beyond the glyph and the round figure both, the photo shows as before.
    const QPoint origin = form->view()->origin();
    int changed = 0;
    for (int fy = 0; fy < size; ++fy) {
        for (int fx = 0; fx < size; ++fx) {
            const QPoint at(int(box.x0) + fx - origin.x(), int(box.y0) + fy - origin.y());
            if (!glyphs.rect().contains(at))
                continue;
            if (!glyph.Opaque(fx, fy) && !round.Opaque(fx, fy))
                QCOMPARE(glyphs.pixel(at), before.pixel(at));
            changed += glyphs.pixel(at) != before.pixel(at) ? 1 : 0;
        }
    }
    // Only K's dot, black in either look, stays as it was.
    QCOMPARE(changed > 0, !fine || GlyphColor(c) != ClassColor(c));
    // The dots and the circle keep their pixels but take other colours; the
    // other classes' outlines are no circles.
    if (fine || c == MarkerClass::R) {
        for (int fy = 0; fy < size; ++fy)
            for (int fx = 0; fx < size; ++fx)
                QCOMPARE(glyph.Opaque(fx, fy), round.Opaque(fx, fy));
    }
    if (c == MarkerClass::R)
        QCOMPARE(form->view()->findChild<QLabel *>(QStringLiteral("ZoomReadout"))->text(),
                 QStringLiteral("R circle, G square, B diamond, K triangle"));

    press(Qt::Key_G);
    QVERIFY(!form->view()->classGlyphs());
    QCOMPARE(shown(), before);
}

void ClassGlyphsTest::secondCountMarksTakeTheLook_data()
{
    QTest::addColumn<bool>("glyphs");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("fine");

    for (const bool glyphs : {false, true}) {
        const char *look = glyphs ? "glyphs" : "round";
        QTest::addRow("%s at 100 %%", look) << glyphs << 0 << false;
        QTest::addRow("%s at 200 %%", look) << glyphs << 3 << false;
        QTest::addRow("%s with T", look) << glyphs << 0 << true;
    }
}

void ClassGlyphsTest::secondCountMarksTakeTheLook()
{
    QFETCH(bool, glyphs);
    QFETCH(int, level);
    QFETCH(bool, fine);

    placeMarkers();
    openSecond();
    zoomOn(level, QPoint(150, 150));
    if (fine)
        press(Qt::Key_T);
    if (glyphs)
        press(Qt::Key_G);
    const QImage image = shown();
    const ClassCue cue = glyphs ? ClassCue::Glyphs : ClassCue::Colours;
    // The marks keep the figures' drawn size, dots or not.
    const ViewScale scale = form->view()->scale();
    const std::int64_t size = DrawnMarkers::DrawnSize(form->session().store().PointSize(), scale);
    const std::vector<ComparisonMark> &marks = form->session().ShownSecond()->Marks();
    // A ring round R's partner and round each of G, B and K only here, a
    // cross for each only there.
    QCOMPARE(marks.size(), std::size_t(8));
    QImage covered = Uncovered(image.size());
    int compared = 0;
    for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark) {
        const MarkerFigure figure(std::int32_t(size), mark->line.markerClass, mark->shape, cue);
        const std::int64_t left = scale.ToView(mark->line.x) - size / 2;
        const std::int64_t top = scale.ToView(mark->line.y) - size / 2;
        const int drawn = compareFigure(image, figure, {left, top, left + size, top + size}, covered);
        QVERIFY2(drawn >= 0, qPrintable(QStringLiteral("mark at %1, %2").arg(mark->line.x).arg(mark->line.y)));
        compared += drawn;
    }
    QVERIFY(compared > 8 * 20);
}

void ClassGlyphsTest::savesAndMasksStayAsWithoutG_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("second");

    QTest::newRow("G") << "G" << 0 << false;
    QTest::newRow("G at 400 %") << "G" << 6 << false;
    QTest::newRow("G and T") << "G T" << 0 << false;
    QTest::newRow("G with a second count") << "G" << 0 << true;
    QTest::newRow("G twice") << "G G" << 0 << false;
}

void ClassGlyphsTest::savesAndMasksStayAsWithoutG()
{
    QFETCH(QString, keys);
    QFETCH(int, level);
    QFETCH(bool, second);

    placeMarkers();
    form->panel()->GridCheckBox->click();
    if (second)
        openSecond();
    int saved = 0;
    const auto save = [&](const char *action) {
        const QString path = dir->filePath(QStringLiteral("saved%1.bmp").arg(saved++));
        dialogs->AnswerFile(path);
        form->findChild<QAction *>(QLatin1String(action))->trigger();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray picture = save("FileSaveBitmapItem");
    const QByteArray mask = save("FileSaveMaskItem");
    QVERIFY(!picture.isEmpty());
    QVERIFY(!mask.isEmpty());

    zoomOn(level, QPoint(150, 100));
    for (const QString &key : keys.split(u' '))
        press(QKeySequence(key)[0].key());
    QCOMPARE(form->view()->classGlyphs(), keys.count(u'G') % 2 == 1);
    QCOMPARE(save("FileSaveBitmapItem"), picture);
    QCOMPARE(save("FileSaveMaskItem"), mask);
    for (const Marker &m : form->session().store().Markers())
        QCOMPARE(m.size, 20);
    QCOMPARE(form->session().store().MarkerCount(), 4);
}

QTEST_MAIN(ClassGlyphsTest)
#include "class_glyphs_test.moc"
