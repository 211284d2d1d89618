#include "journal/journal.h"

#include "journal/journal_folder.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <utility>

namespace tallyra {

Journal::Journal(MarkerStore &store, std::filesystem::path folder, JournalWriter::TroubleHandler onTrouble)
    : store_(store), folder_(std::move(folder)), writer_(std::move(onTrouble))
{
    store_.AddListener(this);
}

Journal::~Journal()
{
    store_.RemoveListener(this);
    HandOver();
}

void Journal::Restart()
{
    records_.Clear();
    records_.Header(picture_);
    records_.Start(store_.PointSize(), store_.Markers());
    for (const RejectedPlace &rejected : rejected_)
        records_.Rejection(rejected, true);
    for (const SecondCountDecision &decided : decided_)
        records_.Decided(decided, true);
    writer_.Prepare(file_, records_.Bytes());
    records_.Clear();
    pointSize_ = store_.PointSize();
    pending_ = false;
    started_ = false;
}

void Journal::Begin(const PictureIdentity &picture, std::vector<RejectedPlace> rejected,
                    std::vector<SecondCountDecision> decided)
{
    End();
    picture_ = picture;
    rejected_ = std::move(rejected);
    decided_ = std::move(decided);
    file_ = JournalFileOf(folder_, picture.path);
    Restart();
}

void Journal::End()
{
    MakeDurable();
    records_.Clear();
    rejected_.clear();
    decided_.clear();
    file_.clear();
    pending_ = false;
    started_ = false;
}

void Journal::BeginGesture() { ++depth_; }

void Journal::EndGesture()
{
    if (depth_ > 0 && --depth_ == 0)
        HandOver();
}

void Journal::MakeDurable()
{
    HandOver();
    if (started_)
        writer_.MakeDurable();
}

void Journal::Remove()
{
    if (!Journalling())
        return;
    writer_.Remove(file_);
    Restart();
}

void Journal::Settle()
{
    HandOver();
    writer_.Settle();
}

void Journal::HandOver()
{
    if (!pending_)
        return;
    pending_ = false;
    if (!started_) {
        started_ = true;
        writer_.Start();
    }
    writer_.Append(records_.Bytes());
    records_.Clear();
}

void Journal::Changed()
{
    pending_ = true;
    if (depth_ == 0)
        HandOver();
}

void Journal::Rejection(const RejectedPlace &rejected, bool stands)
{
    if (stands) {
        rejected_.push_back(rejected);
    } else if (const auto it = std::find(rejected_.begin(), rejected_.end(), rejected); it != rejected_.end()) {
        rejected_.erase(it);
    }
    if (!Journalling())
        return;
    records_.Rejection(rejected, stands);
    Changed();
}

void Journal::Decided(const SecondCountDecision &decided, bool stands)
{
    if (stands) {
        decided_.push_back(decided);
    } else if (const auto it = std::find(decided_.rbegin(), decided_.rend(), decided); it != decided_.rend()) {
        decided_.erase(std::next(it).base());
    }
    if (!Journalling())
        return;
    records_.Decided(decided, stands);
    Changed();
}

void Journal::MarkerAdded(std::size_t index)
{
    if (!Journalling())
        return;
    records_.Insertion(index, PlaceOf(store_.At(index)));
    Changed();
}

void Journal::MarkerRemoved(std::size_t index, const Marker & /*removed*/)
{
    if (!Journalling())
        return;
    records_.Removal(index);
    Changed();
}

void Journal::MarkerMoved(std::size_t index, const Marker & /*before*/)
{
    if (!Journalling())
        return;
    const Marker &now = store_.At(index);
    records_.Move(index, now.CentreX(), now.CentreY());
    Changed();
}

void Journal::MarkerClassChanged(std::size_t index, MarkerClass /*before*/)
{
    if (!Journalling())
        return;
    records_.Relabel(index, store_.At(index).markerClass);
    Changed();
}

void Journal::MarkersReplaced(std::size_t from, const std::vector<Marker> & /*before*/)
{
    // AllMarkersChanged follows, and hands the replacement over with the
    // point size a batch may have changed with it.
    if (Journalling()) {
        records_.Replacement(from, std::span(store_.Markers()).subspan(from));
        pending_ = true;
    }
}

void Journal::AllMarkersChanged()
{
    if (!Journalling())
        return;
    if (store_.PointSize() != pointSize_) {
        pointSize_ = store_.PointSize();
        records_.PointSize(pointSize_);
        pending_ = true;
    }
    if (pending_)
        Changed();
}

} // namespace tallyra
