// How many cells of a crowded picture can be marked by hand: opens the
// picture in the program, offscreen, and clicks once at every true centre
// in the order given, the figures and then the fine markers (T), at several
// zooms and point sizes; each row tells how many centres then bear a marker.
//
// "separate" clicks are slower than the double-click time; "fast" ones each
// follow the one before within it, so that a click within the double-click
// distance of the last is the second press of a double click, as the window
// system would deliver it.
//
// Usage: dense_marking PICTURE TRUTH.CSV IMAGE
// TRUTH.CSV holds rows "image,x,y" (pixel centres), those of IMAGE are used;
// the dev set's truth.csv names pictures as "vgg-cells/025cell.png".

#include "base/view_scale.h"
#include "ui/dialogs.h"
#include "ui/picture_view.h"
#include "ui/spin_edit.h"
#include "ui/tool_panel.h"
#include "ui/unit1.h"
#include "no_dialogs.h"
#include "offscreen_application.h"
#include "truth_centres.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace tallyra;

// The pixels the true centres lie in.
std::vector<QPoint> ReadCentres(const std::string &path, const std::string &image)
{
    std::vector<QPoint> centres;
    for (const TruthCentre &c : ReadTruthCentres(path, image))
        centres.emplace_back(int(c.x), int(c.y));
    return centres;
}

void Send(QWidget *viewport, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// Clicks at every centre; returns the centres that then have a marker.
std::size_t ClickEvery(TForm1 &form, const std::vector<QPoint> &centres, bool fast)
{
    PictureView &view = *form.view();
    QWidget *viewport = view.viewport();
    const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    std::optional<QPoint> lastPress;
    for (const QPoint c : centres) {
        if (!viewport->rect().adjusted(20, 20, -20, -20).contains(view.toView(c))) {
            view.centreOn(c);
            // The scroll bars and the viewport follow the range as the window
            // would; scrolling takes longer than the double-click time.
            QApplication::processEvents();
            lastPress.reset();
        }
        // The middle of the pixel as drawn.
        const QPoint corner = view.toView(c);
        const QPoint next = view.toView(c + QPoint(1, 1));
        const QPoint at(corner.x() + (next.x() - corner.x()) / 2, corner.y() + (next.y() - corner.y()) / 2);
        const QPoint global = viewport->mapToGlobal(at);
        const bool doubleClick = fast && lastPress && std::abs(global.x() - lastPress->x()) <= distance
                                 && std::abs(global.y() - lastPress->y()) <= distance;
        Send(viewport, doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, at, Qt::LeftButton);
        Send(viewport, QEvent::MouseButtonRelease, at, Qt::NoButton);
        // The press after a double click starts a new one.
        lastPress = doubleClick ? std::nullopt : std::optional(global);
    }
    std::set<std::pair<int, int>> marked;
    for (const Marker &m : form.session().store().Markers())
        marked.emplace(m.CentreX(), m.CentreY());
    return std::size_t(std::count_if(centres.begin(), centres.end(), [&marked](QPoint c) {
        return marked.count({c.x(), c.y()}) > 0;
    }));
}

} // namespace

int main(int argc, char **argv)
{
    const OffscreenApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: dense_marking PICTURE TRUTH.CSV IMAGE\n");
        return 2;
    }
    const std::vector<QPoint> centres = ReadCentres(argv[2], argv[3]);
    NoDialogs dialogs;
    TForm1 form(QStringLiteral("Tallyra"), dialogs);
    form.show();
    form.OpenSeries({argv[1]});
    std::fprintf(stderr, "double-click distance %d px\n", QGuiApplication::styleHints()->mouseDoubleClickDistance());
    std::printf("look,pace,zoom,point_size,centres,marked\n");
    for (const bool fine : {false, true}) {
        if (form.view()->fineMarkers() != fine)
            form.FineMarkersExecute();
        for (const int size : {8, 20}) {
            form.panel()->SizeSpinEdit->setValue(size);
            for (const int level : {0, 3, 6, 9}) {
                for (const bool fast : {false, true}) {
                    form.ClearDynamicClick();
                    form.view()->setScale(ViewScale::Level(level), QPoint(0, 0));
                    QApplication::processEvents();
                    const std::size_t marked = ClickEvery(form, centres, fast);
                    std::printf("%s,%s,%.0f %%,%d,%zu,%zu\n", fine ? "fine" : "figures", fast ? "fast" : "separate",
                                ViewScale::Level(level).Factor() * 100, size, centres.size(), marked);
                }
            }
        }
    }
    if (!dialogs.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", dialogs.error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
