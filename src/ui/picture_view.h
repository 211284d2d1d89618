#pragma once

#include "base/view_scale.h"
#include "markers/drawn_markers.h"
#include "render/compose_view.h"
#include "ui/pointer_target.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QImage>

#include <cstdint>
#include <optional>
#include <tuple>

class HandlerGuard;
class PointerTool;
class QWheelEvent;
class ZoomReadout;

// The scrolling view `ScrollBox1`. It paints the visible part of the picture
// (photo, grid, static markers, markers) from the core's composition and
// decides which layer or marker each pointer event reaches, then passes the
// event to the pointer tool. Markers are painted and hit-tested here, through
// the store's spatial index, so 65,535 of them cost no more than the few in
// sight. The picture is shown at a scale, 100 % unless the user zooms; the
// scroll bars count screen pixels. The view alone scrolls: by its bars and
// keys, by the wheel, by zooming and by panning for the hand tool.
// Its read-out shows the scale after a zoom and the session's short notes.
// Fine markers, the classes' glyphs and marks hidden while D is held are
// looks of its own, which no saved file shows.
class PictureView : public QAbstractScrollArea, private tallyra::MarkerStoreListener {
    Q_OBJECT

public:
    PictureView(tallyra::LayerStack &layers, tallyra::MarkerStore &store, tallyra::MarkerFigureCache &figures,
                HandlerGuard &guard, QWidget *parent = nullptr);
    ~PictureView() override;

    void setPointerTool(PointerTool *tool) { tool_ = tool; }
    void setOpenHandCursor(const QCursor &cursor) { openHand_ = cursor; }

    // The pan layer `Image4` lies over the picture while the hand tool is active.
    bool panLayerShown() const { return panLayerShown_; }
    void setPanLayerShown(bool shown);

    // The layers changed as a whole: a picture opened, the grid, the static
    // layer or the photo's colours changed.
    void layersChanged();

    const tallyra::ViewScale &scale() const { return scale_; }
    // Shows the picture at `scale`, keeping the picture point under the
    // viewport point `anchor` where it is, and shows the new scale briefly.
    // Zooming on from where the last zoom left the view keeps the point first
    // aimed at, so that one that could not stay (the picture being centred)
    // comes back under the anchor once the picture fills the view.
    void setScale(const tallyra::ViewScale &scale, QPoint anchor);
    // Fits the whole picture in the view, as setScale does, and fits each
    // picture that keepScale() brings after it.
    void zoomToFit();
    // Back to 100 %, as for a picture just opened, with no read-out.
    void resetScale();
    // For a picture that takes the place of the last one: the scale it was
    // shown at, or the new picture's fitting scale if it was fitted to the
    // view; no read-out.
    void keepScale();
    // Shows a short note where the zoom read-out shows the scale.
    void showNote(const QString &text);
    // Draws a second observer's count over the markers, or none.
    void setSecondCount(const tallyra::SecondCount *second);
    // The plane of a stack shown, whose markers alone are drawn and hit;
    // with `everyPlane`, the other planes' markers drawn faint under them.
    void setPlane(tallyra::MarkerPlane plane, bool everyPlane);
    // Draws the proposals over the markers, or none; and the halo of the
    // place the review keys act on, or none.
    void setProposals(const tallyra::ProposalBook *book, tallyra::MarkerFigureCache &figures);
    void setKeyed(const std::optional<tallyra::KeyedPlace> &keyed);
    // The open proposal whose ring is drawn at a point of the viewport;
    // none while the marks are hidden.
    std::optional<std::uint32_t> ringAt(QPoint viewportPos) const;
    // The one at the pointer of the event being handled.
    std::optional<std::uint32_t> ringAtPointer() const { return ringAt(pointer_); }
    // The disagreement with the second count whose mark is drawn at a point
    // of the viewport; none while the marks are hidden.
    std::optional<tallyra::Disagreement> disagreementAt(QPoint viewportPos) const;
    // The picture pixels that the viewport shows whole.
    tallyra::IntRect wholeInView() const;
    // Fine markers: every marker a small dot, hit only where it is drawn.
    bool fineMarkers() const { return scene_.markerLook == tallyra::MarkerLook::Fine; }
    void setFineMarkers(bool fine);
    // The markers and the second count's marks each in its class's shape and
    // a colour that colour blindness leaves apart; the read-out names the
    // shapes when they come.
    bool classGlyphs() const { return scene_.classCue == tallyra::ClassCue::Glyphs; }
    void setClassGlyphs(bool glyphs);
    // Everything over the photo and the grid left out, and the markers out
    // of the pointer's reach: while D is held over the view.
    bool marksHidden() const { return scene_.marksHidden; }
    void setMarksHidden(bool hidden);
    // Scrolls the picture point `imagePos` to the viewport's centre, as far
    // as the picture lets it go, at the current scale.
    void centreOn(QPoint imagePos);
    // The largest scale at which the whole picture fits in the view.
    tallyra::ViewScale fittingScale() const;

    QPoint scrollPosition() const;
    void setHorizontalScroll(int value);
    void setVerticalScroll(int value);
    // The view point at the viewport's top-left corner: the scroll position,
    // less the margin that centres a picture smaller than the viewport at
    // any scale but 100 %.
    QPoint origin() const { return scrollPosition() - margin_; }

    // Wheel input that the window passes on while the view has the focus.
    void wheel(const QWheelEvent &event);
    void ScrollBox1MouseWheelUp();
    void ScrollBox1MouseWheelDown();

    // Panning: the view point under the pointer of the press being handled
    // is grabbed, and each later move scrolls it back under the pointer.
    void grabForPan() { panGrab_ = pointer_ + origin(); }
    void panToPointer();

    // The pointer of the event being handled, in view pixels: the viewport's
    // plus the origin, so that it stays with the picture as the view scrolls.
    QPoint pointerInView() const { return pointer_ + origin(); }
    // Whether the press being handled is the second of a double click.
    bool pressIsDoubleClick() const { return doubleClick_; }

    // The control a press at a point of the viewport reaches.
    PointerTarget targetAt(QPoint viewportPos) const;
    // The topmost marker drawn at a point of the viewport, whatever lies over
    // it; none while the marks are hidden.
    std::optional<std::size_t> markerAt(QPoint viewportPos) const;
    // The one place where viewport and picture coordinates meet, both ways,
    // for points and rectangles.
    QPoint toImage(QPoint viewportPos) const;
    QRect toImage(const QRect &viewportRect) const;
    QPoint toView(QPoint imagePos) const;
    QRect toView(const QRect &imageRect) const;

    // Ends a left-button capture, as after an error.
    void releaseCapture() { capture_.reset(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void MarkerAdded(std::size_t index) override;
    void MarkerRemoved(std::size_t index, const tallyra::Marker &removed) override;
    void MarkerMoved(std::size_t index, const tallyra::Marker &before) override;
    void AllMarkersChanged() override;
    void MarkerClassChanged(std::size_t index, tallyra::MarkerClass before) override;

    void paint(const QRect &area);
    tallyra::DrawnMarkers drawnMarkers() const
    {
        return tallyra::DrawnMarkers(store_, scale_, scene_.markerLook, scene_.plane);
    }
    // The D key: marks hidden while it is held, auto-repeat aside.
    bool hideKey(const QKeyEvent &event);
    void updateBox(const tallyra::Marker &marker);
    // The right and bottom edges that drawn marker boxes reach, kept up to
    // date without a pass over every marker on each add or drag step.
    void widenExtent(const tallyra::Marker &marker);
    bool reachesExtent(const tallyra::Marker &marker) const;
    void measureExtent();
    void updateScrollRanges();
    void setOrigin(QPoint origin);
    void updateCursor(QPoint viewportPos);
    // What a move of the pointer to where it stands would do, after the
    // picture moved under it: the read-out and the pointer shape follow.
    void hoverWherePointerIs();

    tallyra::LayerStack &layers_;
    tallyra::MarkerStore &store_;
    tallyra::Scene scene_;
    HandlerGuard &guard_;
    PointerTool *tool_ = nullptr;
    bool panLayerShown_ = true;
    // The control that a left press captured until the left release.
    std::optional<PointerTarget> capture_;
    tallyra::ViewScale scale_;
    // Whether the scale was last set to fit the picture in the view.
    bool fitted_ = false;
    // The point a run of zoom steps aims at, in view pixels at the scale it
    // was aimed at, and where in the viewport and at what origin the last
    // step left it.
    struct ZoomAim {
        QPoint anchor;
        QPoint view;
        tallyra::ViewScale scale;
        QPoint origin;
    };
    std::optional<ZoomAim> aim_;
    // The pointer of the event being handled, in viewport pixels.
    QPoint pointer_;
    bool doubleClick_ = false;
    QPoint panGrab_;
    int wheelTotal_ = 0;
    ZoomReadout *readout_;
    // The picture's length, the extent with the markers and the room that
    // the scroll bars and the margin were last set for.
    std::tuple<QPoint, QPoint, QSize> scrollLayout_;
    QPoint margin_;
    long long markersRight_ = 0;
    long long markersBottom_ = 0;
    QImage buffer_;
    QCursor openHand_;
};
