#include "markers/marker_history.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace tallyra {

namespace {

// Keeps the history deaf to the changes it makes itself, also when one fails.
class Applying {
public:
    explicit Applying(bool &flag) : flag_(flag) { flag_ = true; }
    ~Applying() { flag_ = false; }
    Applying(const Applying &) = delete;
    Applying &operator=(const Applying &) = delete;

private:
    bool &flag_;
};

bool ChangesNothing(const MarkerChange &change)
{
    const auto *move = std::get_if<MarkerMove>(&change);
    return move && move->fromX == move->toX && move->fromY == move->toY;
}

} // namespace

MarkerHistory::MarkerHistory(MarkerStore &store) : store_(store) { store_.AddListener(this); }

MarkerHistory::~MarkerHistory() { store_.RemoveListener(this); }

void MarkerHistory::BeginStep() { ++depth_; }

void MarkerHistory::EndStep()
{
    if (depth_ > 0 && --depth_ == 0)
        CloseStep();
}

bool MarkerHistory::CanUndo() const { return depth_ == 0 && done_ > 0; }

bool MarkerHistory::CanRedo() const { return depth_ == 0 && done_ < ends_.size(); }

void MarkerHistory::Undo()
{
    if (!CanUndo())
        return;
    const Applying applying(applying_);
    const std::size_t start = StepStart(done_ - 1);
    for (std::size_t i = ends_[done_ - 1]; i > start; --i)
        RevertChange(changes_[i - 1], store_, keeper_);
    --done_;
}

void MarkerHistory::Redo()
{
    if (!CanRedo())
        return;
    const Applying applying(applying_);
    for (std::size_t i = StepStart(done_); i < ends_[done_]; ++i)
        ReapplyChange(changes_[i], store_, keeper_);
    ++done_;
}

void MarkerHistory::Clear()
{
    // Assigned, not cleared, so that the memory of a long session goes too.
    changes_ = std::vector<MarkerChange>();
    ends_ = std::vector<std::size_t>();
    open_ = std::vector<MarkerChange>();
    done_ = 0;
    clean_ = 0;
}

void MarkerHistory::MarkClean() { clean_ = done_; }

void MarkerHistory::MarkUnexported() { clean_ = kNoMark; }

bool MarkerHistory::ChangesMarkers(const std::vector<MarkerChange> &changes, std::size_t from, std::size_t to)
{
    return std::any_of(changes.begin() + std::ptrdiff_t(from), changes.begin() + std::ptrdiff_t(to),
                       [](const MarkerChange &change) { return !std::holds_alternative<DecisionChange>(change); });
}

bool MarkerHistory::IsDirty() const
{
    if (clean_ == kNoMark || ChangesMarkers(open_, 0, open_.size()))
        return true;
    // The steps between the exported one and the one done now.
    const std::size_t first = std::min(clean_, done_);
    const std::size_t last = std::max(clean_, done_);
    return last > first && ChangesMarkers(changes_, StepStart(first), ends_[last - 1]);
}

void MarkerHistory::RecordDecision(const DecisionChange &decision) { Record(decision); }

void MarkerHistory::MarkerAdded(std::size_t index)
{
    Record(MarkerInsertion{std::uint16_t(index), PlaceOf(store_.At(index))});
}

void MarkerHistory::MarkerRemoved(std::size_t index, const Marker &removed)
{
    Record(MarkerRemoval{std::uint16_t(index), PlaceOf(removed)});
}

void MarkerHistory::MarkerMoved(std::size_t index, const Marker &before)
{
    const Marker &now = store_.At(index);
    // A drag moves its marker at every pointer step; its step keeps only
    // where the marker started and where it ended.
    auto *last = open_.empty() ? nullptr : std::get_if<MarkerMove>(&open_.back());
    if (last && last->index == index) {
        last->toX = now.CentreX();
        last->toY = now.CentreY();
        return;
    }
    Record(MarkerMove{std::uint16_t(index), before.CentreX(), before.CentreY(), now.CentreX(), now.CentreY()});
}

void MarkerHistory::MarkerClassChanged(std::size_t index, MarkerClass before)
{
    Record(MarkerRecolouring{std::uint16_t(index), before, store_.At(index).markerClass});
}

void MarkerHistory::MarkersReplaced(std::size_t from, const std::vector<Marker> &before)
{
    const std::span<const Marker> after = std::span(store_.Markers()).subspan(from);
    if (applying_ || std::ranges::equal(before, after))
        return;
    Record(ListReplacement{std::uint16_t(from), std::make_unique<const ListReplacement::Lists>(ListReplacement::Lists{
                                                    PackedPlaces(before), PackedPlaces(after)})});
}

void MarkerHistory::Record(MarkerChange change)
{
    if (applying_)
        return;
    open_.push_back(std::move(change));
    if (depth_ == 0)
        CloseStep();
}

void MarkerHistory::CloseStep()
{
    open_.erase(std::remove_if(open_.begin(), open_.end(), ChangesNothing), open_.end());
    if (open_.empty())
        return;
    changes_.erase(changes_.begin() + std::ptrdiff_t(StepStart(done_)), changes_.end());
    ends_.resize(done_);
    if (clean_ > done_)
        clean_ = kNoMark;
    changes_.insert(changes_.end(), std::make_move_iterator(open_.begin()), std::make_move_iterator(open_.end()));
    open_.clear();
    ends_.push_back(changes_.size());
    ++done_;
}

} // namespace tallyra
