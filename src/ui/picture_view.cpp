#include "ui/picture_view.h"

#include "base/control_values.h"
#include "render/drawn_disagreements.h"
#include "render/drawn_proposals.h"
#include "ui/handler_guard.h"
#include "ui/pointer_tool.h"
#include "ui/zoom_readout.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

using namespace tallyra;

namespace {

// Edges are held below 2^30 so that the scroll range stays an int.
constexpr long long kFarthestEdge = 1 << 30;

int ToInt(std::int64_t v) { return int(std::clamp<std::int64_t>(v, -kFarthestEdge, kFarthestEdge)); }

QRect ToQRect(const IntRect &r)
{
    return QRect(QPoint(ToInt(r.x0), ToInt(r.y0)), QPoint(ToInt(r.x1) - 1, ToInt(r.y1) - 1));
}

IntRect ToIntRect(const QRect &r)
{
    return {r.left(), r.top(), std::int64_t(r.right()) + 1, std::int64_t(r.bottom()) + 1};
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
    readout_ = new ZoomReadout(this);
    store_.AddListener(this);
    measureExtent();
    updateScrollRanges();
}

PictureView::~PictureView() { store_.RemoveListener(this); }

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

QPoint PictureView::scrollPosition() const { return {horizontalScrollBar()->value(), verticalScrollBar()->value()}; }

QPoint PictureView::toImage(QPoint viewportPos) const
{
    const QPoint v = viewportPos + origin();
    return {ToInt(scale_.ToPicture(v.x())), ToInt(scale_.ToPicture(v.y()))};
}

QRect PictureView::toImage(const QRect &viewportRect) const
{
    return ToQRect(scale_.ToPicture(ToIntRect(viewportRect.translated(origin()))));
}

QPoint PictureView::toView(QPoint imagePos) const
{
    return QPoint(ToInt(scale_.ToView(imagePos.x())), ToInt(scale_.ToView(imagePos.y()))) - origin();
}

QRect PictureView::toView(const QRect &imageRect) const
{
    return ToQRect(scale_.ToView(ToIntRect(imageRect))).translated(-origin());
}

void PictureView::zoomToFit()
{
    setScale(fittingScale(), QPoint(0, 0));
    fitted_ = true;
}

void PictureView::resetScale()
{
    scale_ = ViewScale();
    fitted_ = false;
    aim_.reset();
    measureExtent();
}

void PictureView::keepScale()
{
    if (fitted_)
        scale_ = fittingScale();
    aim_.reset();
    measureExtent();
}

void PictureView::showNote(const QString &text) { readout_->show(text); }

void PictureView::setSecondCount(const SecondCount *second)
{
    scene_.second = second;
    viewport()->update();
}

void PictureView::setPlane(MarkerPlane plane, bool everyPlane)
{
    if (plane == scene_.plane && everyPlane == scene_.everyPlane)
        return;
    scene_.plane = plane;
    scene_.everyPlane = everyPlane;
    viewport()->update();
    hoverWherePointerIs();
}

void PictureView::setProposals(const ProposalBook *book, MarkerFigureCache &figures)
{
    if (book)
        scene_.proposals.emplace(ShownProposals{*book, figures});
    else
        scene_.proposals.reset();
    viewport()->update();
}

void PictureView::setKeyed(const std::optional<KeyedPlace> &keyed)
{
    if (keyed == scene_.keyed)
        return;
    scene_.keyed = keyed;
    viewport()->update();
}

std::optional<std::uint32_t> PictureView::ringAt(QPoint viewportPos) const
{
    if (!scene_.proposals || scene_.marksHidden || !viewport()->rect().contains(viewportPos))
        return std::nullopt;
    const QPoint v = viewportPos + origin();
    return DrawnProposals(scene_.proposals->book, scale_).RingAt(v.x(), v.y());
}

std::optional<Disagreement> PictureView::disagreementAt(QPoint viewportPos) const
{
    if (!scene_.second || scene_.marksHidden || !viewport()->rect().contains(viewportPos))
        return std::nullopt;
    const QPoint v = viewportPos + origin();
    return DisagreementAt(scene_.second->DisagreementsOn(scene_.plane), store_.PointSize(), scale_, v.x(), v.y());
}

IntRect PictureView::wholeInView() const
{
    // The picture pixel p shows whole from view pixel ToView(p) up to
    // ToView(p + 1).
    const QPoint v0 = origin();
    const QPoint v1 = v0 + QPoint(viewport()->width(), viewport()->height());
    return {scale_.FirstPictureAt(v0.x()), scale_.FirstPictureAt(v0.y()), scale_.FirstPictureAt(v1.x() + 1) - 1,
            scale_.FirstPictureAt(v1.y() + 1) - 1};
}

void PictureView::setFineMarkers(bool fine)
{
    scene_.markerLook = fine ? MarkerLook::Fine : MarkerLook::Figures;
    measureExtent();
    updateScrollRanges();
    viewport()->update();
    hoverWherePointerIs();
}

void PictureView::setClassGlyphs(bool glyphs)
{
    scene_.classCue = glyphs ? ClassCue::Glyphs : ClassCue::Colours;
    viewport()->update();
    if (glyphs)
        showNote(QStringLiteral("R circle, G square, B diamond, K triangle"));
}

void PictureView::setMarksHidden(bool hidden)
{
    if (hidden == scene_.marksHidden)
        return;
    scene_.marksHidden = hidden;
    viewport()->update();
    hoverWherePointerIs();
}

void PictureView::centreOn(QPoint imagePos)
{
    const QPoint view(ToInt(scale_.ToView(imagePos.x())), ToInt(scale_.ToView(imagePos.y())));
    setOrigin(view - viewport()->rect().center());
    hoverWherePointerIs();
}

ViewScale PictureView::fittingScale() const
{
    const QSize room = maximumViewportSize();
    return ViewScale::Fit(layers_.width(), layers_.height(), room.width(), room.height());
}

void PictureView::setScale(const ViewScale &scale, QPoint anchor)
{
    fitted_ = false;
    if (scale != scale_) {
        // The view as the last step left it, with the pointer where it was.
        if (!aim_ || aim_->anchor != anchor || aim_->origin != origin())
            aim_ = ZoomAim{anchor, origin() + anchor, scale_, {}};
        scale_ = scale;
        measureExtent();
        updateScrollRanges();
        const QPoint aimed(ToInt(scale_.Rescale(aim_->view.x(), aim_->scale)),
                           ToInt(scale_.Rescale(aim_->view.y(), aim_->scale)));
        setOrigin(aimed - anchor);
        aim_->origin = origin();
        viewport()->update();
        hoverWherePointerIs();
    }
    readout_->show(scale_);
}

void PictureView::setHorizontalScroll(int value) { horizontalScrollBar()->setValue(value); }

void PictureView::setVerticalScroll(int value) { verticalScrollBar()->setValue(value); }

void PictureView::setOrigin(QPoint origin)
{
    setHorizontalScroll(origin.x() + margin_.x());
    setVerticalScroll(origin.y() + margin_.y());
}

void PictureView::panToPointer() { setOrigin(panGrab_ - pointer_); }

void PictureView::wheel(const QWheelEvent &event)
{
    // The toolkit reports a notch turned with Alt held as a sideways one; it
    // is the same notch and scrolls the same way.
    int delta = event.angleDelta().y();
    if (delta == 0 && (event.modifiers() & Qt::AltModifier))
        delta = event.angleDelta().x();
    wheelTotal_ += delta;
    while (wheelTotal_ >= kWheelNotch || wheelTotal_ <= -kWheelNotch) {
        if (wheelTotal_ > 0) {
            wheelTotal_ -= kWheelNotch;
            ScrollBox1MouseWheelUp();
        } else {
            wheelTotal_ += kWheelNotch;
            ScrollBox1MouseWheelDown();
        }
    }
}

void PictureView::ScrollBox1MouseWheelUp() { setVerticalScroll(scrollPosition().y() - kWheelScrollPixels); }

void PictureView::ScrollBox1MouseWheelDown() { setVerticalScroll(scrollPosition().y() + kWheelScrollPixels); }

std::optional<std::size_t> PictureView::markerAt(QPoint viewportPos) const
{
    if (scene_.marksHidden || !viewport()->rect().contains(viewportPos))
        return std::nullopt;
    const QPoint v = viewportPos + origin();
    return drawnMarkers().TopmostAt(v.x(), v.y());
}

PointerTarget PictureView::targetAt(QPoint viewportPos) const
{
    if (!viewport()->rect().contains(viewportPos))
        return {};
    const QPoint p = toImage(viewportPos);
    const bool onPicture = p.x() >= 0 && p.y() >= 0 && p.x() < layers_.width() && p.y() < layers_.height();
    if (panLayerShown_ && onPicture)
        return {PointerTarget::Kind::PanLayer, 0};
    if (const auto marker = markerAt(viewportPos))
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
    const QColor face = palette().color(QPalette::Button);
    const Rgb background{std::uint8_t(face.red()), std::uint8_t(face.green()), std::uint8_t(face.blue())};
    ComposeView(scene_, scale_, ToIntRect(area.translated(origin())), background, buffer_.bits(),
                std::size_t(buffer_.bytesPerLine()));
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
    // Markers not drawn take up no room.
    const IntRect box = drawnMarkers().Box(marker);
    if (box.empty())
        return;
    markersRight_ = std::max<long long>(markersRight_, std::min<long long>(box.x1, kFarthestEdge));
    markersBottom_ = std::max<long long>(markersBottom_, std::min<long long>(box.y1, kFarthestEdge));
}

bool PictureView::reachesExtent(const Marker &marker) const
{
    const IntRect box = drawnMarkers().Box(marker);
    return !box.empty() && (box.x1 >= markersRight_ || box.y1 >= markersBottom_);
}

void PictureView::measureExtent()
{
    const IntRect extent = drawnMarkers().Extent();
    markersRight_ = std::min<long long>(extent.x1, kFarthestEdge);
    markersBottom_ = std::min<long long>(extent.y1, kFarthestEdge);
}

void PictureView::updateScrollRanges()
{
    const QPoint picture(ToInt(scale_.ViewLength(layers_.width())), ToInt(scale_.ViewLength(layers_.height())));
    // Boxes past the right or bottom edge widen the range; those past the
    // left or top edge do not.
    const QPoint extent(int(std::max<long long>(picture.x(), markersRight_)),
                        int(std::max<long long>(picture.y(), markersBottom_)));
    const QSize room = maximumViewportSize();
    // Most marker edits leave the extent as it was: an import of thousands
    // then costs no pass through the scroll bars for each marker.
    const auto laidOut = std::tuple(picture, extent, room);
    if (laidOut == scrollLayout_)
        return;
    scrollLayout_ = laidOut;
    // At 100 % the picture keeps the viewport's top-left corner, as it
    // always has; at other scales one smaller than the viewport sits centred.
    const bool centred = scale_ != ViewScale();
    const auto marginIn = [centred](int length, int pictureLength) {
        return centred ? std::max(0, (length - pictureLength) / 2) : 0;
    };
    const auto overflows = [&marginIn](int length, int pictureLength, int extentLength) {
        return marginIn(length, pictureLength) + extentLength > length;
    };
    // Each bar is needed only if the extent overflows the room left by the
    // other, so bars shown for a smaller view do not keep each other up.
    const int barWidth = verticalScrollBar()->sizeHint().width();
    const int barHeight = horizontalScrollBar()->sizeHint().height();
    bool horizontal = overflows(room.width(), picture.x(), extent.x());
    bool vertical = overflows(room.height(), picture.y(), extent.y());
    horizontal = horizontal || (vertical && overflows(room.width() - barWidth, picture.x(), extent.x()));
    vertical = vertical || (horizontal && overflows(room.height() - barHeight, picture.y(), extent.y()));
    const QSize visible(room.width() - (vertical ? barWidth : 0), room.height() - (horizontal ? barHeight : 0));
    const QPoint margin(marginIn(visible.width(), picture.x()), marginIn(visible.height(), picture.y()));
    if (margin != margin_) {
        margin_ = margin;
        viewport()->update();
    }
    for (auto [bar, length, page] : {std::tuple{horizontalScrollBar(), margin.x() + extent.x(), visible.width()},
                                     std::tuple{verticalScrollBar(), margin.y() + extent.y(), visible.height()}}) {
        const int pageStep = std::max(1, page * 9 / 10);
        bar->setPageStep(pageStep);
        bar->setSingleStep(std::max(1, pageStep / 10));
        bar->setRange(0, std::max(0, length - page));
    }
}

void PictureView::updateBox(const Marker &marker)
{
    // A proposal's ring, which a marker hides or lets show, reaches farther
    // than the marker.
    if (scene_.proposals) {
        const std::int64_t ring = DrawnProposals::RingSize(scene_.proposals->book.LargestDiameter(), scale_)
                                  + 2 * DrawnProposals::kHaloMargin;
        const IntRect around = DrawnProposals::Placed(marker.CentreX(), marker.CentreY(), ring, scale_);
        viewport()->update(ToQRect(around).translated(-origin()));
    }
    // Sizes typed for a moment beyond the figures' range have no pixels.
    const IntRect drawn = drawnMarkers().Box(marker);
    if (drawn.empty())
        return;
    viewport()->update(ToQRect(drawn).translated(-origin()));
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

void PictureView::MarkerClassChanged(std::size_t index, MarkerClass) { updateBox(store_.At(index)); }

void PictureView::updateCursor(QPoint viewportPos)
{
    if (targetAt(viewportPos).kind == PointerTarget::Kind::PanLayer)
        viewport()->setCursor(openHand_);
    else
        viewport()->unsetCursor();
}

void PictureView::hoverWherePointerIs()
{
    const QPoint pos = viewport()->mapFromGlobal(QCursor::pos());
    // A held left button sends its moves to the control it captured; they
    // come with the next real move.
    if (capture_ || !viewport()->rect().contains(pos))
        return;
    pointer_ = pos;
    updateCursor(pos);
    if (tool_)
        tool_->move(targetAt(pos), Qt::NoButton, toImage(pos));
}

void PictureView::mousePressEvent(QMouseEvent *event)
{
    guard_.Run([&] {
        const QPoint pos = event->position().toPoint();
        pointer_ = pos;
        // A left press always starts a capture of its own: one left over from a
        // release that went to another window must not swallow it.
        const bool left = event->button() == Qt::LeftButton;
        const PointerTarget target = capture_ && !left ? *capture_ : targetAt(pos);
        if (left)
            capture_ = target;
        if (tool_)
            tool_->press(target, event->button(), toImage(pos));
    });
}

void PictureView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click is a second press, handled as a single one would be.
    doubleClick_ = true;
    mousePressEvent(event);
    doubleClick_ = false;
}

void PictureView::mouseMoveEvent(QMouseEvent *event)
{
    guard_.Run([&] {
        const QPoint pos = event->position().toPoint();
        pointer_ = pos;
        const PointerTarget target = capture_ ? *capture_ : targetAt(pos);
        if (!capture_)
            updateCursor(pos);
        if (tool_)
            tool_->move(target, event->buttons(), toImage(pos));
    });
}

void PictureView::mouseReleaseEvent(QMouseEvent *event)
{
    guard_.Run([&] {
        const QPoint pos = event->position().toPoint();
        pointer_ = pos;
        // While a left press holds the capture, every release goes to its control.
        const PointerTarget target = capture_ ? *capture_ : targetAt(pos);
        if (event->button() == Qt::LeftButton)
            capture_.reset();
        if (tool_)
            tool_->release(target, event->button(), toImage(pos));
        updateCursor(pos);
    });
}

bool PictureView::hideKey(const QKeyEvent &event)
{
    if (event.key() != Qt::Key_D)
        return false;
    // A release with a modifier pressed meanwhile still ends the hiding.
    if (event.type() == QEvent::KeyPress && event.modifiers() != Qt::NoModifier)
        return false;
    if (!event.isAutoRepeat())
        setMarksHidden(event.type() == QEvent::KeyPress);
    return true;
}

void PictureView::keyReleaseEvent(QKeyEvent *event)
{
    bool taken = false;
    guard_.Run([&] { taken = hideKey(*event); });
    if (!taken)
        QAbstractScrollArea::keyReleaseEvent(event);
}

void PictureView::focusOutEvent(QFocusEvent *event)
{
    // A release that goes to another control or window would leave the
    // markers hidden.
    guard_.RunReportingLater([this] { setMarksHidden(false); });
    QAbstractScrollArea::focusOutEvent(event);
}

void PictureView::keyPressEvent(QKeyEvent *event)
{
    bool taken = false;
    guard_.Run([&] { taken = hideKey(*event); });
    if (taken)
        return;
    // Arrows and Page Up/Down scroll as the bars do; Home and End go to the
    // top and the bottom.
    if (event->key() == Qt::Key_Home && event->modifiers() == Qt::NoModifier)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    else if (event->key() == Qt::Key_End && event->modifiers() == Qt::NoModifier)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void PictureView::wheelEvent(QWheelEvent *event)
{
    // The wheel reaches the view through wheel(), from the window, only
    // while the view has the focus, wherever the pointer is.
    event->ignore();
}
