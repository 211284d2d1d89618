#include "session/counting_session.h"

#include "base/error.h"
#include "base/file_extension.h"
#include "markers/marker_text_file.h"
#include "series/count_file.h"
#include "marker_formats/marker_file_reading.h"
#include "layers/picture_commands.h"
#include "export/save_commands.h"
#include "session/readout_numbers.h"

#include <algorithm>
#include <utility>

namespace tallyra {

namespace {

// What the read-out says of a picture reached in the series: its place, its
// name and what lies beside it.
std::string SeriesNote(std::size_t index, const PictureSeries &series, const std::string &state)
{
    return std::to_string(index + 1) + " / " + std::to_string(series.size()) + " · "
           + series.at(index).filename().string() + " · " + state;
}

} // namespace

CountingSession::CountingSession(SessionPrompts &prompts)
    : prompts_(prompts), layers_(GridSpacingValues::kStart), history_(store_)
{
    store_.SetBounds(layers_.width(), layers_.height());
    store_.AddListener(this);
}

CountingSession::~CountingSession() { store_.RemoveListener(this); }

void CountingSession::AddListener(CountingSessionListener *listener) { listeners_.push_back(listener); }

void CountingSession::RemoveListener(CountingSessionListener *listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

template <typename Tell>
void CountingSession::TellListeners(Tell tell)
{
    for (CountingSessionListener *listener : listeners_)
        tell(*listener);
}

void CountingSession::SetGridSpacing(int value)
{
    gridSpacing_ = value;
    if (layers_.GridShown() && layers_.Grid().ApplyEditedSpacing(value))
        TellListeners([](auto &l) { l.LayersChanged(); });
}

void CountingSession::SetGridShown(bool shown)
{
    layers_.SetGridShown(shown);
    // The frame lies in the grid's fields and goes with it.
    if (!shown) {
        layers_.Frame().SetShown(false);
        frameShowedGrid_ = false;
    }
    layers_.Grid().ApplyToggledSpacing(gridSpacing_);
    TellListeners([](auto &l) { l.LayersChanged(); });
}

void CountingSession::ShowGrid(bool shown)
{
    SetGridShown(shown);
    TellListeners([shown](auto &l) { l.GridShownChanged(shown); });
}

void CountingSession::InvertPhoto()
{
    layers_.InvertPhoto();
    TellListeners([](auto &l) { l.LayersChanged(); });
}

void CountingSession::OpenImage()
{
    if (!MayDiscardMarkers())
        return;
    const auto path = prompts_.ChooseFile(FileQuestion::Picture);
    if (!path)
        return;
    LoadPicture(*path, Arrival::ByName);
    seriesPlace_ = *path;
    // The folder of the picture opened last is the series that the series
    // keys go through; one that cannot be listed leaves none.
    try {
        series_ = PictureSeries::OfFolder(std::filesystem::path(*path).parent_path());
    } catch (const Error &) {
        series_ = PictureSeries();
    }
}

void CountingSession::LoadPicture(const std::string &path, Arrival arrival)
{
    OpenPicture(path, gridSpacing_, layers_, store_);
    // Named only once loaded, so that a failed open leaves the exported
    // marker files naming the picture that is shown.
    imageFileName_ = path;
    // The steps so far were of the old picture's markers, and a second
    // count was of the old picture.
    history_.Clear();
    HideSecondCount();
    TellListeners([arrival](auto &l) { l.PictureOpened(arrival); });
}

void CountingSession::OpenSeries(const std::vector<std::string> &arguments)
{
    countsBesidePictures_ = true;
    const SeriesStart start = SeriesFromArguments(arguments);
    series_ = start.series;
    OpenSeriesPicture(start.first, Arrival::ByName);
}

void CountingSession::MoveInSeries(int step)
{
    if (series_.empty()) {
        TellListeners([](auto &l) { l.Note("No series: open a picture first"); });
        return;
    }
    const auto target = series_.Step(seriesPlace_, step);
    if (!target) {
        TellListeners([step](auto &l) {
            l.Note(step > 0 ? "The last picture of the series" : "The first picture of the series");
        });
        return;
    }
    countsBesidePictures_ = true;
    if (MayDiscardMarkers())
        OpenSeriesPicture(*target, Arrival::AlongSeries);
}

void CountingSession::OpenSeriesPicture(std::size_t index, Arrival arrival)
{
    const std::filesystem::path &picture = series_.at(index);
    // Set before the picture is read: the keys then go on past a picture
    // that cannot be read instead of trying it again and again.
    seriesPlace_ = picture;
    LoadPicture(picture.string(), arrival);
    const CountFile count = CountFileOf(picture);
    std::string state = "not counted yet";
    if (count.counted) {
        // A count read as it was saved leaves nothing to export and nothing
        // to undo; one that did not fit the picture stays to be exported.
        if (ImportMarkers(count.path.string(), store_))
            history_.Clear();
        const int markers = store_.MarkerCount();
        const std::string countName = count.path.filename().string();
        state = countsHidden_ ? "counted in " + countName
                              : GroupedNumber(std::uint64_t(markers)) + (markers == 1 ? " marker" : " markers")
                                    + " from " + countName;
    } else if (!count.passedOver.empty()) {
        // A notes file, or the count of another picture of the same name.
        state = count.passedOver.filename().string() + " beside the picture is not its count: left alone";
    }
    const std::string note = SeriesNote(index, series_, state);
    TellListeners([&note](auto &l) { l.Note(note); });
}

void CountingSession::OpenMaskBitmap()
{
    const auto path = prompts_.ChooseFile(FileQuestion::Mask);
    if (path && OpenMask(*path, layers_))
        TellListeners([](auto &l) { l.LayersChanged(); });
}

void CountingSession::ImportMarkersFromText()
{
    const auto path = prompts_.ChooseFile(FileQuestion::Import);
    if (!path)
        return;
    // Yesterday's export read back into an empty store holds nothing that
    // its file does not keep.
    if (ImportMarkers(*path, store_))
        history_.MarkClean();
}

std::string CountingSession::ProposedExport() const
{
    if (!countsBesidePictures_ || imageFileName_.empty())
        return {};
    const CountFile count = CountFileOf(imageFileName_);
    // With every name beside the picture taken by other files, the dialog
    // opens in the picture's folder with no name.
    return (count.path.empty() ? std::filesystem::path(imageFileName_).parent_path() / "" : count.path).string();
}

bool CountingSession::ExportMarkersToText()
{
    // The name confirmed last may be the count of the picture before.
    const auto path = prompts_.ChooseFile(FileQuestion::Export, ProposedExport());
    if (!path)
        return false;
    ExportMarkers(*path, imageFileName_, store_);
    history_.MarkClean();
    return true;
}

bool CountingSession::MayDiscardMarkers()
{
    if (!history_.IsDirty())
        return true;
    switch (prompts_.AskExport("The markers have not been exported. Export them now?")) {
    case UnexportedAnswer::Export:
        // A failed export raises its error past here: the command asking
        // ends, and the markers stay.
        return ExportMarkersToText();
    case UnexportedAnswer::Discard:
        return true;
    case UnexportedAnswer::Cancel:
        break;
    }
    return false;
}

void CountingSession::SavePicture()
{
    if (const auto path = prompts_.ChooseFile(FileQuestion::SavedPicture))
        SaveImage(SavedScene(), *path);
}

void CountingSession::SaveMarkerMask()
{
    auto path = prompts_.ChooseFile(FileQuestion::SavedMask);
    if (!path)
        return;
    // A mask is always a bitmap: other names bring the message and the
    // dialog back until a ".bmp" name is chosen.
    std::string extension = UpperExtension(*path);
    while (extension != ".BMP") {
        prompts_.Tell("Can not save mask to a " + extension + " file");
        if (auto next = prompts_.ChooseFile(FileQuestion::SavedMask)) {
            path = std::move(next);
            extension = UpperExtension(*path);
        }
    }
    SaveMask(SavedScene(), *path);
}

void CountingSession::ClearStaticMarkers()
{
    layers_.ClearStatic();
    TellListeners([](auto &l) { l.LayersChanged(); });
}

void CountingSession::ClearDynamicMarkers() { store_.ClearMarkers(); }

void CountingSession::Undo() { history_.Undo(); }

void CountingSession::Redo() { history_.Redo(); }

void CountingSession::GiveClass(std::size_t marker, MarkerClass markerClass)
{
    store_.SetMarkerClass(marker, markerClass);
}

void CountingSession::StoreFull()
{
    const std::string note =
        countsHidden_ ? "The store is full" : GroupedNumber(MarkerStore::kCapacity) + " markers: the store is full";
    TellListeners([&note](auto &l) { l.Note(note); });
}

void CountingSession::ToggleBlindCounting()
{
    countsHidden_ = !countsHidden_;
    TellListeners([this](auto &l) {
        l.CountsHiddenChanged(countsHidden_);
        l.Note(countsHidden_ ? "Blind counting: the counts are hidden" : "The counts are shown");
    });
}

void CountingSession::ToggleCountingFrame()
{
    FrameLayer &frame = layers_.Frame();
    if (frame.Shown()) {
        frame.SetShown(false);
        if (frameShowedGrid_)
            ShowGrid(false);
        frameShowedGrid_ = false;
        TellListeners([](auto &l) {
            l.LayersChanged();
            l.Note("The counting frame is hidden");
        });
        return;
    }
    frameShowedGrid_ = !layers_.GridShown();
    if (frameShowedGrid_)
        ShowGrid(true);
    frame.SetShown(true);
    TellListeners([](auto &l) { l.LayersChanged(); });
    TellFrameNote();
}

void CountingSession::ShrinkFrame()
{
    if (layers_.Frame().Shrink() && layers_.FrameDrawn())
        TellListeners([](auto &l) { l.LayersChanged(); });
    TellFrameNote();
}

void CountingSession::GrowFrame()
{
    if (layers_.Frame().Grow() && layers_.FrameDrawn())
        TellListeners([](auto &l) { l.LayersChanged(); });
    TellFrameNote();
}

void CountingSession::TellFrameNote()
{
    const CountingFrame frame = layers_.Frame().FrameFor(layers_.Grid().DrawnGridSpacing());
    const std::string note = "frame " + std::to_string(frame.Width()) + " × " + std::to_string(frame.Height()) + " px, "
                             + SignificantDigits(frame.AreaFraction() * 100, 3) + " % of the field";
    TellListeners([&note](auto &l) { l.Note(note); });
}

void CountingSession::ToggleSecondCount()
{
    if (second_) {
        HideSecondCount();
        TellListeners([](auto &l) { l.Note("The second count is hidden"); });
        return;
    }
    const auto path = prompts_.ChooseFile(FileQuestion::SecondCount);
    if (!path)
        return;
    MarkerReading reading;
    // A project of many pictures gives the count of the one shown.
    if (!imageFileName_.empty())
        reading.picture = imageFileName_;
    std::vector<MarkerLine> lines;
    try {
        lines = ReadMarkerFile(*path, reading).markers;
    } catch (const Error &e) {
        throw Error(*path + ": " + e.what());
    }
    second_ =
        std::make_unique<ShownSecondCount>(std::move(lines), std::filesystem::path(*path).filename().string(), store_);
    secondEdited_ = false;
    const std::string summary = second_->Summary(countsHidden_);
    TellListeners([&summary](auto &l) {
        l.SecondCountChanged();
        l.Note(summary);
    });
}

void CountingSession::HideSecondCount()
{
    if (!second_)
        return;
    // The listeners let go of the count before it goes.
    const std::unique_ptr<ShownSecondCount> shown = std::move(second_);
    secondEdited_ = false;
    TellListeners([](auto &l) { l.SecondCountChanged(); });
}

void CountingSession::StepDisagreement(int step)
{
    if (!second_) {
        TellListeners([](auto &l) { l.Note("No second count: O opens one"); });
        return;
    }
    SettleSecondCount();
    const auto at = second_->Step(step);
    if (!at) {
        TellListeners([](auto &l) { l.Note("No disagreement"); });
        return;
    }
    const std::string note = second_->StepNote(*at, countsHidden_);
    TellListeners([&at, &note](auto &l) {
        l.PlaceStepped(at->x, at->y);
        l.Note(note);
    });
}

void CountingSession::SecondCountEdited()
{
    if (!second_)
        return;
    secondEdited_ = true;
    TellListeners([](auto &l) { l.SecondCountEdited(); });
}

void CountingSession::SettleSecondCount()
{
    if (!secondEdited_)
        return;
    secondEdited_ = false;
    second_->CatchUp();
    TellListeners([](auto &l) { l.SecondCountMatched(); });
}

} // namespace tallyra
