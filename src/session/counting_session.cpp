#include "session/counting_session.h"

#include "base/error.h"
#include "base/file_extension.h"
#include "microscope_files/picture_file_reader.h"
#include "markers/marker_text_file.h"
#include "series/count_file.h"
#include "marker_formats/class_names_file.h"
#include "marker_formats/marker_file_reading.h"
#include "journal/journal_folder.h"
#include "journal/journal_reader.h"
#include "journal/unfinished_counts.h"
#include "layers/picture_commands.h"
#include "export/save_commands.h"
#include "session/readout_numbers.h"

#include <algorithm>
#include <cctype>
#include <system_error>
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

// A length of `pixels` pixels of `micronsPerPixel` µm, to the places that
// tell one pixel from the next: those of the pixel's size to three
// significant digits.
std::string Microns(std::int64_t pixels, double micronsPerPixel)
{
    const std::string size = SignificantDigits(micronsPerPixel, 3);
    const std::size_t point = size.find('.');
    const int places = point == std::string::npos ? 0 : int(size.size() - point - 1);
    std::string text = pixels < 0 ? "-" : "";
    text += FixedDecimals(double(pixels < 0 ? -pixels : pixels) * micronsPerPixel, places);
    return text;
}

std::string MarkersNamed(std::size_t markers)
{
    return GroupedNumber(std::uint64_t(markers)) + (markers == 1 ? " marker" : " markers");
}

// Asked before decisions on the second count that no export wrote go.
constexpr const char *kDecisionsQuestion = "The decisions on the second count have not been exported. Export them now?";

// A class as the read-out names it: its letter, and the lab's name for it.
std::string ClassTitle(const ClassNames &names, MarkerClass c)
{
    const std::string letter(1, ClassLetter(c));
    return names.IsNamed(c) ? letter + " · " + names.NameOf(c) : letter;
}

// The question before markers not exported go. With the lab's names, and
// the counts shown, it tells what each class would lose.
std::string ExportQuestion(const MarkerStore &store, const ClassNames &names, bool countsHidden)
{
    std::string question = "The markers have not been exported. Export them now?";
    if (names.empty() || countsHidden)
        return question;
    question += "\n\n";
    for (MarkerClass c : kMarkerClasses) {
        if (c != kMarkerClasses.front())
            question += " · ";
        question += GroupedNumber(store.ClassCount(c)) + " " + names.NameOf(c);
    }
    return question;
}

// The question asked of an unfinished count that a journal holds.
std::string RestoreQuestion(const JournalContent &content, bool countsHidden)
{
    std::string question = "This picture has an unfinished count";
    if (!countsHidden)
        question += " of " + MarkersNamed(content.markers.size());
    question += " from " + JournalDate(content.written) + " that was never exported. Restore it?";
    if (PictureStateNow(content.picture) == PictureState::Changed)
        question += " The picture has changed since it was counted.";
    if (std::string damage = DamageNote(content); !damage.empty()) {
        damage[0] = char(std::toupper(static_cast<unsigned char>(damage[0])));
        question += " " + damage + ".";
    }
    return question;
}

// An unfinished count as the list of them shows it, one line.
std::string UnfinishedCountLine(const JournalContent &content, bool countsHidden)
{
    std::string line = content.picture.path;
    if (!countsHidden)
        line += " · " + MarkersNamed(content.markers.size());
    line += " · " + JournalDate(content.written);
    switch (PictureStateNow(content.picture)) {
    case PictureState::Unchanged:
        break;
    case PictureState::Changed:
        line += " · the picture has changed since";
        break;
    case PictureState::Missing:
        line += " · the picture is no longer there";
        break;
    }
    return line;
}

// The changes of a command that makes several go to the journal together.
class JournalGesture {
public:
    explicit JournalGesture(Journal *journal) : journal_(journal)
    {
        if (journal_)
            journal_->BeginGesture();
    }
    ~JournalGesture()
    {
        if (journal_)
            journal_->EndGesture();
    }
    JournalGesture(const JournalGesture &) = delete;
    JournalGesture &operator=(const JournalGesture &) = delete;

private:
    Journal *journal_;
};

} // namespace

std::optional<std::filesystem::path> UserJournalFolder()
{
    try {
        return JournalFolder();
    } catch (const Error &) {
        return std::nullopt;
    }
}

CountingSession::CountingSession(SessionPrompts &prompts, std::optional<std::filesystem::path> journalFolder)
    : prompts_(prompts), layers_(GridSpacingValues::kStart), history_(store_)
{
    store_.SetBounds(layers_.width(), layers_.height());
    store_.AddListener(this);
    history_.SetDecisionKeeper(this);
    if (journalFolder) {
        journalFolder_ = std::move(*journalFolder);
        journal_ = std::make_unique<Journal>(store_, journalFolder_,
                                             [this](const std::string &message) { JournalTrouble(message); });
    }
}

CountingSession::~CountingSession()
{
    // The runs read the photo and tell of their end through this session;
    // the listeners may be gone.
    run_.reset();
    stopping_.reset();
    store_.RemoveListener(this);
}

void CountingSession::AddListener(CountingSessionListener *listener) { listeners_.push_back(listener); }

void CountingSession::RemoveListener(CountingSessionListener *listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void CountingSession::TellNote(const std::string &note)
{
    TellListeners([&note](auto &l) { l.Note(note); });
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
    // The proposals made stay where the cells are.
    CancelProposalsOnPhoto();
    layers_.InvertPhoto();
    photoInverted_ = !photoInverted_;
    TellListeners([](auto &l) { l.LayersChanged(); });
}

void CountingSession::StepPlane(PlaneAxis axis, int step)
{
    const bool alongZ = axis == PlaneAxis::Z;
    const int count = !stack_ ? 1 : alongZ ? stack_->shape().z : stack_->shape().t;
    if (count <= 1) {
        TellNote(alongZ ? "The picture has one plane in z" : "The picture has one time point");
        return;
    }
    if (!stack_->Step(axis, step)) {
        const std::string end = step > 0 ? "last" : "first";
        const std::string note = stack_->PlaceNote() + " · the " + end + (alongZ ? " plane in z" : " time point");
        TellNote(note);
        return;
    }
    PlaneMoved();
}

void CountingSession::PlaneMoved()
{
    // The proposals were of the cells of the plane left.
    DropProposals();
    if (stack_) {
        planeShown_ = {stack_->plane().z, stack_->plane().t};
        ShowStackPlane();
    }
    std::string note = stack_ ? stack_->PlaceNote() : std::string();
    if (store_.MarkerCount() > 0 && !countsHidden_)
        note = note.empty() ? PlaneCountNote() : note + " · " + PlaneCountNote();
    TellListeners([&note](auto &l) {
        l.PlaneShownChanged();
        if (!note.empty())
            l.Note(note);
    });
}

void CountingSession::NextChannels()
{
    if (!stack_ || !stack_->NextChannels()) {
        TellNote("The picture has one channel");
        return;
    }
    ShowStackPlane();
    const std::string note = stack_->PlaceNote();
    TellNote(note);
}

template <typename Change>
void CountingSession::ChangeDisplayRange(Change change)
{
    if (!stack_ || !stack_->HasRanges()) {
        TellNote(stack_ ? "The picture shows its colour table: no display range"
                        : "No display range: only a TIFF picture has one");
        return;
    }
    if (change(*stack_))
        ShowStackPlane();
    const std::string note = stack_->RangeNote();
    TellNote(note);
}

void CountingSession::NarrowDisplayRange()
{
    ChangeDisplayRange([](ShownStack &stack) { return stack.NarrowRanges(); });
}

void CountingSession::WidenDisplayRange()
{
    ChangeDisplayRange([](ShownStack &stack) { return stack.WidenRanges(); });
}

void CountingSession::AutomaticDisplayRange()
{
    ChangeDisplayRange([](ShownStack &stack) { return stack.MakeRangesAutomatic(); });
}

void CountingSession::ShowStackPlane()
{
    // The plane shown now takes the place of the photo.
    CancelProposalsOnPhoto();
    const int width = layers_.width();
    const int height = layers_.height();
    try {
        layers_.ShowPlane(stack_->Show(layers_.TakePhoto()));
    } catch (...) {
        // The plane shown before was decoded over: none is left to show.
        layers_.ShowPlane(Raster(width, height, kBlack));
        TellListeners([](auto &l) { l.PlaneChanged(); });
        throw;
    }
    if (photoInverted_)
        layers_.InvertPhoto();
    TellListeners([](auto &l) { l.PlaneChanged(); });
}

std::string CountingSession::WithPlace(const std::string &note) const
{
    if (!stack_ || !stack_->Layered())
        return note;
    const std::string place = stack_->PlaceNote();
    return note.empty() ? place : note + " · " + place;
}

std::string CountingSession::PositionReadout(std::int32_t x, std::int32_t y)
{
    std::string text = std::to_string(x) + "," + std::to_string(y);
    if (!stack_)
        return text;
    if (const std::optional<PixelSize> &size = stack_->pixelSize())
        text += " · " + Microns(x, size->xMicrons) + "," + Microns(y, size->yMicrons) + " µm";
    // A page that cannot be read leaves its samples out; the plane shown
    // said so when it was read.
    try {
        if (const std::optional<std::string> samples = stack_->SampleText(x, y))
            text += " · value " + *samples;
    } catch (const Error &) {
    }
    return text;
}

void CountingSession::OpenImage()
{
    if (!MayDiscardMarkers())
        return;
    if (const auto path = prompts_.ChooseFile(FileQuestion::Picture))
        OpenNamedPicture(*path);
}

void CountingSession::OpenNamedPicture(const std::string &path)
{
    LoadPicture(path, Arrival::ByName);
    const std::string namesTrouble = TakeFolderNames(path);
    seriesPlace_ = path;
    // The folder of the picture opened last is the series that the series
    // keys go through; one that cannot be listed leaves none.
    try {
        series_ = PictureSeries::OfFolder(std::filesystem::path(path).parent_path());
    } catch (const Error &) {
        series_ = PictureSeries();
    }
    std::string note;
    if (BeginCount())
        note = countsHidden_ ? "The count is restored" : MarkersNamed(store_.MarkerCount()) + " restored";
    note = WithPlace(note);
    if (!note.empty())
        TellNote(note);
    if (!namesTrouble.empty())
        throw Error(namesTrouble);
}

void CountingSession::LoadPicture(const std::string &path, Arrival arrival)
{
    // The journal lets go before the store empties: the count shown was
    // exported or let go by now, and its journal went with it.
    if (journal_)
        journal_->End();
    // The run reads the photo that the new picture takes the place of.
    CancelProposals();
    std::unique_ptr<ShownStack> stack;
    try {
        stack = ReadPicture(path);
    } catch (...) {
        // The picture shown stays, and its count goes on being journalled.
        if (journal_ && journalled_)
            journal_->Begin(*journalled_, RejectedPlaces(), decisionLog_.AllInForce());
        throw;
    }
    stack_ = std::move(stack);
    // Shown, the picture bounded the store to one plane.
    if (stack_)
        store_.SetPlanes(stack_->shape().z, stack_->shape().t);
    photoInverted_ = false;
    journalled_.reset();
    // Named only once loaded, so that a failed open leaves the exported
    // marker files naming the picture that is shown.
    imageFileName_ = path;
    // The steps so far were of the old picture's markers, and a second
    // count and the proposals were of the old picture. A picture opens on
    // its first plane.
    history_.Clear();
    HideSecondCount();
    planeShown_ = {};
    decisionLog_.Clear();
    DropProposals();
    TellListeners([arrival](auto &l) { l.PictureOpened(arrival); });
}

std::unique_ptr<ShownStack> CountingSession::ReadPicture(const std::string &path)
{
    if (!ReadsAsTiff(path)) {
        OpenPicture(path, gridSpacing_, layers_, store_);
        return nullptr;
    }
    auto stack = std::make_unique<ShownStack>(path);
    ShowPicture(stack->Show(), gridSpacing_, layers_, store_);
    return stack;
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
        if (step > 0 && imageFileName_.empty() && OfferUnfinishedCounts())
            return;
        TellNote("No series: open a picture first");
        return;
    }
    const auto target = series_.Step(seriesPlace_, step);
    if (!target) {
        TellNote(step > 0 ? "The last picture of the series" : "The first picture of the series");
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
    const std::string namesTrouble = TakeFolderNames(picture.string());
    const CountFile count = CountFileOf(picture);
    std::string state = "not counted yet";
    if (count.counted) {
        // A count read as it was saved leaves nothing to export and nothing
        // to undo; one that did not fit the picture stays to be exported.
        if (ImportMarkers(count.path.string(), store_))
            history_.Clear();
        const std::string countName = count.path.filename().string();
        state = countsHidden_ ? "counted in " + countName : MarkersNamed(store_.MarkerCount()) + " from " + countName;
    } else if (!count.passedOver.empty()) {
        // A notes file, or the count of another picture of the same name.
        state = count.passedOver.filename().string() + " beside the picture is not its count: left alone";
    }
    if (BeginCount())
        state = countsHidden_ ? "its count restored" : MarkersNamed(store_.MarkerCount()) + " restored";
    const std::string note = WithPlace(SeriesNote(index, series_, state));
    TellNote(note);
    if (!namesTrouble.empty())
        throw Error(namesTrouble);
}

std::string CountingSession::TakeFolderNames(const std::string &picture)
{
    if (namesGiven_)
        return {};
    names_ = ClassNames();
    const auto file = ClassNamesFileIn(std::filesystem::path(picture).parent_path());
    if (!file)
        return {};
    try {
        names_ = ReadClassNamesFile(file->string());
    } catch (const Error &e) {
        return file->string() + ": " + e.what();
    }
    return {};
}

void CountingSession::GiveClassNames(ClassNames names)
{
    names_ = std::move(names);
    namesGiven_ = true;
}

void CountingSession::ClassChosen(MarkerClass markerClass)
{
    if (names_.empty())
        return;
    const std::string note = ClassTitle(names_, markerClass);
    TellNote(note);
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
    if (ImportMarkers(*path, store_)) {
        history_.MarkClean();
        DropJournal();
    }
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
    DropJournal();
    if (second_ && decisionLog_.Made(second_->Path()))
        WriteDecisions(*path);
    return true;
}

bool CountingSession::MayDiscardMarkers()
{
    const bool markersDirty = history_.IsDirty();
    if (markersDirty || (second_ && decisionLog_.Unwritten(second_->Path()))) {
        // The question may be the program's last: a desktop that ends the
        // session under it must leave the count journalled.
        if (journal_)
            journal_->MakeDurable();
        switch (prompts_.AskExport(markersDirty ? ExportQuestion(store_, names_, countsHidden_) : kDecisionsQuestion)) {
        case UnexportedAnswer::Export:
            // A failed export raises its error past here: the command asking
            // ends, and the markers stay.
            return ExportMarkersToText();
        case UnexportedAnswer::Discard:
            break;
        case UnexportedAnswer::Cancel:
            return false;
        }
    }
    DropJournal();
    return true;
}

void CountingSession::DropJournal()
{
    if (journal_)
        journal_->Remove();
}

bool CountingSession::BeginCount()
{
    if (!journal_)
        return false;
    PictureIdentity picture;
    try {
        picture = IdentifyPicture(imageFileName_);
    } catch (const Error &) {
        // Gone as it was read: there is nothing to journal the count by.
        return false;
    }
    const Offered offered = OfferRestore(picture.path);
    // A journal that does not read is kept for tallyra-batch recover to
    // look at: the count goes unjournalled rather than write over it.
    if (offered == Offered::Unreadable)
        return false;
    journal_->Begin(picture, RejectedPlaces(), decisionLog_.AllInForce());
    journalled_ = picture;
    if (offered == Offered::Discarded)
        journal_->Remove();
    return offered == Offered::Restored;
}

CountingSession::Offered CountingSession::OfferRestore(const std::string &keyPath)
{
    const std::filesystem::path file = JournalFileOf(journalFolder_, keyPath);
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return Offered::NoJournal;
    // The writer may be removing it yet, when the picture just left is
    // opened again.
    journal_->Settle();
    if (!std::filesystem::exists(file, error))
        return Offered::NoJournal;
    JournalContent content;
    try {
        content = ReadJournal(file);
    } catch (const Error &e) {
        const std::string note = file.string() + ": " + e.what() + "; this count is not journalled while it is there";
        TellNote(note);
        return Offered::Unreadable;
    }
    // A journal of another path of the same name is not this picture's.
    if (content.picture.path != keyPath)
        return Offered::NoJournal;
    if (prompts_.AskRestore(RestoreQuestion(content, countsHidden_)) == RestoreAnswer::Discard)
        return Offered::Discarded;
    RestoreJournal(content, store_);
    // The places rejected stay rejected when the picture is proposed again.
    if (!content.rejected.empty()) {
        proposals_ = std::make_unique<ProposalBook>(store_, planeShown_);
        std::vector<MarkerLine> places;
        std::vector<float> diameters;
        for (const RejectedPlace &r : content.rejected) {
            places.push_back(r.place);
            diameters.push_back(r.diameter);
        }
        proposals_->AddRejected(places, diameters);
    }
    // The decisions stand again when their second count is shown.
    for (const SecondCountDecision &decided : content.decided)
        decisionLog_.Add(decided.countPath, decided.decision);
    // The steps before were of the picture's opening; the count that came
    // back was never exported.
    history_.Clear();
    history_.MarkUnexported();
    TellListeners([](auto &l) { l.CountRestored(); });
    return Offered::Restored;
}

bool CountingSession::OfferUnfinishedCounts()
{
    if (!journal_)
        return false;
    journal_->Settle();
    std::vector<UnfinishedCount> counts;
    try {
        counts = UnfinishedCounts(journalFolder_);
    } catch (const Error &) {
        return false;
    }
    // One that does not read names no picture to open.
    std::erase_if(counts, [](const UnfinishedCount &count) { return count.content.picture.path.empty(); });
    if (counts.empty())
        return false;
    std::vector<std::string> lines;
    lines.reserve(counts.size());
    for (const UnfinishedCount &count : counts)
        lines.push_back(UnfinishedCountLine(count.content, countsHidden_));
    const auto chosen = prompts_.ChooseUnfinishedCount(lines);
    if (!chosen || *chosen >= counts.size())
        return true;
    const PictureIdentity &picture = counts[*chosen].content.picture;
    if (PictureStateNow(picture) == PictureState::Missing)
        throw Error(picture.path + " is no longer there; tallyra-batch recover writes its count to a marker file");
    if (MayDiscardMarkers())
        OpenNamedPicture(picture.path);
    return true;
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

void CountingSession::Undo()
{
    const JournalGesture gesture(journal_.get());
    history_.Undo();
}

void CountingSession::Redo()
{
    const JournalGesture gesture(journal_.get());
    history_.Redo();
}

void CountingSession::BeginStep()
{
    history_.BeginStep();
    if (journal_)
        journal_->BeginGesture();
}

void CountingSession::EndStep()
{
    if (journal_)
        journal_->EndGesture();
    history_.EndStep();
}

void CountingSession::GiveClass(std::size_t marker, MarkerClass markerClass)
{
    store_.SetMarkerClass(marker, markerClass);
}

void CountingSession::ShowPlane(MarkerPlane plane)
{
    const MarkerPlane planes = store_.Planes();
    plane = {std::clamp(plane.z, 0, planes.z - 1), std::clamp(plane.t, 0, planes.t - 1)};
    if (plane == planeShown_)
        return;
    planeShown_ = plane;
    if (stack_)
        stack_->MoveTo({plane.z, plane.t});
    PlaneMoved();
}

void CountingSession::ToggleEveryPlane()
{
    everyPlaneShown_ = !everyPlaneShown_;
    TellListeners([this](auto &l) {
        l.PlaneShownChanged();
        l.Note(everyPlaneShown_ ? "Every plane's markers, the other planes' faint" : "This plane's markers only");
    });
}

std::string CountingSession::PlaneCountNote() const
{
    if (countsHidden_)
        return {};
    return GroupedNumber(store_.CountOn(planeShown_)) + " of " + MarkersNamed(store_.MarkerCount()) + " on this plane";
}

void CountingSession::StoreFull()
{
    const std::string note =
        countsHidden_ ? "The store is full" : GroupedNumber(MarkerStore::kCapacity) + " markers: the store is full";
    TellNote(note);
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
    std::string size = std::to_string(frame.Width()) + " × " + std::to_string(frame.Height()) + " px";
    if (const std::optional<PixelSize> microns = pixelSize())
        size += " (" + Microns(frame.Width(), microns->xMicrons) + " × " + Microns(frame.Height(), microns->yMicrons)
                + " µm)";
    const std::string note =
        "frame " + size + ", " + SignificantDigits(frame.AreaFraction() * 100, 3) + " % of the field";
    TellNote(note);
}

void CountingSession::ToggleSecondCount()
{
    if (second_) {
        HideSecondCount();
        TellNote("The second count is hidden");
        return;
    }
    const auto path = prompts_.ChooseFile(FileQuestion::SecondCount);
    if (!path)
        return;
    MarkerReading reading;
    // A class of the lab's names takes its letter.
    reading.names = names_;
    // A project of many pictures gives the count of the one shown.
    if (!imageFileName_.empty())
        reading.picture = imageFileName_;
    // Cell Counter numbers a marker's image in the stack over every channel.
    if (stack_)
        reading.stack = HyperstackShape{stack_->shape().c, stack_->shape().z, stack_->shape().t};
    std::vector<MarkerLine> lines = NamingFile(*path, [&] { return ReadMarkerFile(*path, reading).markers; });
    second_ = std::make_unique<ShownSecondCount>(std::move(lines), *path, store_);
    secondEdited_ = false;
    // Those made on the picture while the file was shown before stand again.
    LayDecisions();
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
        TellNote("No second count: O opens one");
        return;
    }
    SettleSecondCount();
    const auto at = second_->Step(step, planeShown_);
    if (!at) {
        TellNote("No disagreement");
        return;
    }
    // Marked, for the review keys and to be seen.
    stepped_ = DisagreementDecision(*at);
    keyed_ = true;
    const std::string note = second_->StepNote(*at, countsHidden_);
    TellListeners([&at, &note](auto &l) {
        l.DecisionsChanged();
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

void CountingSession::OnJournalTrouble(std::function<void()> waiting)
{
    const std::lock_guard lock(troubleMutex_);
    troubleWaiting_ = std::move(waiting);
}

void CountingSession::JournalTrouble(const std::string &message)
{
    std::function<void()> waiting;
    {
        const std::lock_guard lock(troubleMutex_);
        troubles_.push_back(message);
        waiting = troubleWaiting_;
    }
    if (waiting)
        waiting();
}

void CountingSession::TellJournalTrouble()
{
    std::vector<std::string> troubles;
    {
        const std::lock_guard lock(troubleMutex_);
        troubles.swap(troubles_);
    }
    for (const std::string &trouble : troubles)
        TellNote(trouble);
}

void CountingSession::SettleJournal() const
{
    if (journal_)
        journal_->Settle();
}

} // namespace tallyra
