#include "ui/picture_view.h"

#include "ui/handler_guard.h"
#include "ui/pointer_tools.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

using namespace tallyra;

namespace {

// Edges are held below 2^30 so that the scroll range stays an int.
constexpr long long kFarthestEdge = 1 << 30;

long long RightEdge(const Marker &m)
{
    return std::min(static_cast<long long>(m.left) + m.size, kFarthestEdge);
}

long long BottomEdge(const Marker &m)
{
    return std::min(static_cast<long long>(m.top) + m.size, kFarthestEdge);
}

} // namespace

PictureView::PictureView(LayerStack &layers, MarkerStore &store, MarkerFigureCache &figures, HandlerGuard &guard,
                       QWidget *parent)
    : QAbstractScrollArea(parent), layers_(layers), store_(store), scene_{layers, store, figures}, guard_(guard)
{
    setObjectName(QStringLiteral("ScrollBox1"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    // A click takes the focus only where a handler gives it (the picture, a
    // marker), not on the bare view beyond the picture.
    setFocusPolicy(Qt::TabFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    store_.AddListener(this);
    measureExtent();
    updateScrollRanges();
}

PictureView::~PictureView()
{
    store_.RemoveListener(this);
}

void PictureView::setPanLayerShown(bool shown)
{
    panLayerShown_ = shown;
    updateCursor(viewport()->mapFromGlobal(QCursor::pos()));
}

void PictureView::layersChanged()
{
    updateScrollRanges();
    viewport()->update();
}

QPoint PictureView::scrollPosition() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QPoint PictureView::toImage(QPoint viewportPos) const
{
    return viewportPos + scrollPosition();
}

QRect PictureView::toImage(const QRect &viewportRect) const
{
    return viewportRect.translated(scrollPosition());
}

QPoint PictureView::toView(QPoint imagePos) const
{
    return imagePos - scrollPosition();
}

QRect PictureView::toView(const QRect &imageRect) const
{
    return imageRect.translated(-scrollPosition());
}

void PictureView::setHorizontalScroll(int value)
{
    horizontalScrollBar()->setValue(value);
}

void PictureView::setVerticalScroll(int value)
{
    verticalScrollBar()->setValue(value);
}

std::optional<std::size_t> PictureView::markerAt(QPoint viewportPos) const
{
    if (!viewport()->rect().contains(viewportPos))
        return std::nullopt;
    const QPoint p = toImage(viewportPos);
    return store_.TopmostAt(p.x(), p.y());
}

PointerTarget PictureView::targetAt(QPoint viewportPos) const
{
    if (!viewport()->rect().contains(viewportPos))
        return {};
    const QPoint p = toImage(viewportPos);
    const bool onPicture = p.x() >= 0 && p.y() >= 0 && p.x() < layers_.width() && p.y() < layers_.height();
    if (panLayerShown_ && onPicture)
        return {PointerTarget::Kind::PanLayer, 0};
    if (const auto marker = store_.TopmostAt(p.x(), p.y()))
        return {PointerTarget::Kind::Marker, *marker};
    if (onPicture)
        return {PointerTarget::Kind::StaticLayer, 0};
    return {};
}

void PictureView::paintEvent(QPaintEvent *event)
{
    guard_.RunReportingLater([this, event] { paint(event->rect()); });
}

void PictureView::paint(const QRect &area)
{
    if (buffer_.width() < area.width() || buffer_.height() < area.height())
        buffer_ = QImage(viewport()->size().expandedTo(area.size()), QImage::Format_RGB888);
    const QRect image = toImage(area);
    const QColor face = palette().color(QPalette::Button);
    const Rgb background{std::uint8_t(face.red()), std::uint8_t(face.green()), std::uint8_t(face.blue())};
    ComposeRegion(scene_, Composition::Picture, image.left(), image.top(), image.left() + image.width(),
                  image.top() + image.height(), background, buffer_.bits(), std::size_t(buffer_.bytesPerLine()));
    QPainter painter(viewport());
    painter.drawImage(area.topLeft(), buffer_, QRect(QPoint(0, 0), area.size()));
}

void PictureView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRanges();
}

void PictureView::scrollContentsBy(int dx, int dy)
{
    // The pixels still in sight move; only the strip scrolled in is composed.
    viewport()->scroll(dx, dy);
}

void PictureView::widenExtent(const Marker &marker)
{
    // Boxes of no size are not drawn and take up no room.
    if (marker.size <= 0)
        return;
    markersRight_ = std::max(markersRight_, RightEdge(marker));
    markersBottom_ = std::max(markersBottom_, BottomEdge(marker));
}

bool PictureView::reachesExtent(const Marker &marker) const
{
    return marker.size > 0 && (RightEdge(marker) >= markersRight_ || BottomEdge(marker) >= markersBottom_);
}

void PictureView::measureExtent()
{
    markersRight_ = 0;
    markersBottom_ = 0;
    for (const Marker &m : store_.Markers())
        widenExtent(m);
}

void PictureView::updateScrollRanges()
{
    // Boxes past the right or bottom edge widen the range; those past the
    // left or top edge do not.
    const int right = int(std::max<long long>(layers_.width(), markersRight_));
    const int bottom = int(std::max<long long>(layers_.height(), markersBottom_));
    // Each bar is needed only if the extent overflows the room left by the
    // other, so bars shown for a smaller view do not keep each other up.
    const QSize room = maximumViewportSize();
    const int barWidth = verticalScrollBar()->sizeHint().width();
    const int barHeight = horizontalScrollBar()->sizeHint().height();
    bool horizontal = right > room.width();
    bool vertical = bottom > room.height();
    horizontal = horizontal || (vertical && right > room.width() - barWidth);
    vertical = vertical || (horizontal && bottom > room.height() - barHeight);
    const QSize visible(room.width() - (vertical ? barWidth : 0), room.height() - (horizontal ? barHeight : 0));
    for (auto [bar, extent, page] : {std::tuple{horizontalScrollBar(), right, visible.width()},
                                     std::tuple{verticalScrollBar(), bottom, visible.height()}}) {
        const int pageStep = std::max(1, page * 9 / 10);
        bar->setPageStep(pageStep);
        bar->setSingleStep(std::max(1, pageStep / 10));
        bar->setRange(0, std::max(0, extent - page));
    }
}

void PictureView::updateBox(const Marker &marker)
{
    // Sizes typed for a moment beyond the figures' range have no pixels.
    if (marker.size <= 0 || marker.size > MarkerFigureCache::kMaxSize)
        return;
    viewport()->update(toView(QRect(marker.left, marker.top, marker.size, marker.size)));
}

void PictureView::MarkerAdded(std::size_t index)
{
    // A marker restored into the list moves the captured one up.
    if (capture_ && capture_->kind == PointerTarget::Kind::Marker && capture_->marker >= index
        && index + 1 < store_.MarkerCount())
        ++capture_->marker;
    updateBox(store_.At(index));
    widenExtent(store_.At(index));
    updateScrollRanges();
}

void PictureView::MarkerRemoved(std::size_t index, const Marker &removed)
{
    if (capture_ && capture_->kind == PointerTarget::Kind::Marker) {
        if (capture_->marker == index)
            capture_ = PointerTarget{};
        else if (capture_->marker > index)
            --capture_->marker;
    }
    updateBox(removed);
    if (reachesExtent(removed))
        measureExtent();
    updateScrollRanges();
}

void PictureView::MarkerMoved(std::size_t index, const Marker &before)
{
    updateBox(before);
    updateBox(store_.At(index));
    if (reachesExtent(before))
        measureExtent();
    else
        widenExtent(store_.At(index));
    updateScrollRanges();
}

void PictureView::AllMarkersChanged()
{
    if (capture_ && capture_->kind == PointerTarget::Kind::Marker && capture_->marker >= store_.MarkerCount())
        capture_ = PointerTarget{};
    measureExtent();
    layersChanged();
}

void PictureView::MarkerClassChanged(std::size_t index, MarkerClass)
{
    updateBox(store_.At(index));
}

void PictureView::updateCursor(QPoint viewportPos)
{
    if (targetAt(viewportPos).kind == PointerTarget::Kind::PanLayer)
        viewport()->setCursor(openHand_);
    else
        viewport()->unsetCursor();
}

void PictureView::mousePressEvent(QMouseEvent *event)
{
    guard_.Run([&] {
        const QPoint pos = event->position().toPoint();
        // A left press always starts a capture of its own: one left over from a
        // release that went to another window must not swallow it.
        const bool left = event->button() == Qt::LeftButton;
        const PointerTarget target = capture_ && !left ? *capture_ : targetAt(pos);
        if (left)
            capture_ = target;
        if (tools_)
            tools_->press(target, event->button(), toImage(pos));
    });
}

void PictureView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click is a second press, handled as a single one would be.
    mousePressEvent(event);
}

void PictureView::mouseMoveEvent(QMouseEvent *event)
{
    guard_.Run([&] {
        const QPoint pos = event->position().toPoint();
        const PointerTarget target = capture_ ? *capture_ : targetAt(pos);
        if (!capture_)
            updateCursor(pos);
        if (tools_)
            tools_->move(target, event->buttons(), toImage(pos));
    });
}

void PictureView::mouseReleaseEvent(QMouseEvent *event)
{
    guard_.Run([&] {
        const QPoint pos = event->position().toPoint();
        // While a left press holds the capture, every release goes to its control.
        const PointerTarget target = capture_ ? *capture_ : targetAt(pos);
        if (event->button() == Qt::LeftButton)
            capture_.reset();
        if (tools_)
            tools_->release(target, event->button(), toImage(pos));
        updateCursor(pos);
    });
}

void PictureView::wheelEvent(QWheelEvent *event)
{
    // Wheel input is taken by the main window for whichever control has the focus.
    event->ignore();
}
