/*
 * Checks how journal bytes read back when whole, cut short, garbled, of another version or laid
 * out by hand. A fixture lets a real journal write five additions and keeps the file's bytes;
 * tests cut, flip or extend a copy and replay it against the first markers of the store. Extra
 * records come from JournalRecords or, where the payload itself is tested, from Framed, which
 * gives it a matching checksum. Bytes that fail at the end count as torn and are dropped, while a
 * fault with whole records behind it, or a well-framed record that makes no sense, counts as
 * damage.
 */
#include "base/error.h"
#include "journal/journal.h"
#include "journal/journal_format.h"
#include "journal/journal_reader.h"
#include "core/journal_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// The bytes of a journal of five additions, and where each change's record
// begins and where the last one ends.
class FiveAdditions : public JournalFixture {
protected:
    // The store is still empty when the journal begins, so the five additions are changes 1 to 5
    // and none of them is part of the start.
    FiveAdditions()
    {
        Journal journal(store_, StateFolder(), troubles_.Handler());
        journal.Begin(IdentifyPicture(picture_));
        for (int i = 0; i < 5; ++i) {
            store_.AddMarker(kMarkerClasses[i % 4], 10 * i, 20 * i);
            // Writing happens on another thread, so the file's size means something only once the
            // journal has settled. Settling after each addition makes ends_[i] the size after i +
            // 1 changes.
            journal.Settle();
            ends_.push_back(Slurp(journal.File().string()).size());
        }
        bytes_ = Slurp(journal.File().string());
    }

    static JournalContent Replay(const std::string &bytes)
    {
        return ReplayJournal(std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()));
    }

    // The markers there were after the first `changes` changes.
    std::vector<MarkerPlace> After(std::size_t changes) const
    {
        // The five additions only append, so the first markers of the finished store are also the
        // store as it stood then. This holds for at most five changes, and only while the test has
        // not edited store_ itself.
        std::vector<MarkerPlace> places;
        for (std::size_t i = 0; i < changes; ++i)
            places.push_back(PlaceOf(store_.At(i)));
        return places;
    }

    std::string bytes_;
    // ends_[i] is where record i + 1 ends and record i + 2 begins: ends_[3] is the start of the
    // fifth and last addition.
    std::vector<std::size_t> ends_;
};

class JournalBytes : public FiveAdditions, public ::testing::Test {};

// Three shapes of a decision: a marker only this count has, one only the other has, and a pair
// with a class on each side. The second also carries the largest coordinate, a negative one and a
// path with a comma, blanks and a two-byte letter. They stand before kDecisionBytes, which copies
// them while the program starts up.
const SecondCountDecision kKept{"/counts/second.txt", {180, 60, MarkerClass::B, std::nullopt, DecidedSide::This}};
const SecondCountDecision kTaken{
    "/data/zweite Z\xC3\xA4hlung, Tag 2.csv",
    {-3, std::numeric_limits<std::int32_t>::max(), std::nullopt, MarkerClass::G, DecidedSide::Other}};
const SecondCountDecision kRelabelled{"b.xml", {150, 120, MarkerClass::G, MarkerClass::K, DecidedSide::Other}};

TEST_F(JournalBytes, DropsATornLastRecordWhereverItWasCut)
{
    const std::size_t lastStart = ends_[3];
    // The cuts run from one byte of the fifth record to all but its last byte. A cut at lastStart
    // itself leaves no part of a record, which is why it is checked apart below and reads as
    // complete.
    for (std::size_t cut = lastStart + 1; cut < bytes_.size(); ++cut) {
        const JournalContent content = Replay(bytes_.substr(0, cut));
        EXPECT_EQ(content.end, RecordsEnd::Torn) << cut;
        EXPECT_EQ(content.changes, 4U) << cut;
        EXPECT_EQ(content.markers, After(4)) << cut;
        EXPECT_EQ(DamageNote(content), "");
    }
    const JournalContent whole = Replay(bytes_.substr(0, lastStart));
    EXPECT_EQ(whole.end, RecordsEnd::Complete);
    EXPECT_EQ(whole.markers, After(4));
}

TEST_F(JournalBytes, DropsALastRecordThatIsGarbledOrZeroed)
{
    std::string garbled = bytes_;
    // The checksum takes the last four bytes, so the sixth from the end is payload. One flipped
    // bit there breaks the checksum of the final record, and with nothing behind it that reads as
    // torn.
    garbled[garbled.size() - 6] ^= 0x10;
    EXPECT_EQ(Replay(garbled).end, RecordsEnd::Torn);
    EXPECT_EQ(Replay(garbled).markers, After(4));

    // Zeroes from ends_[2] on wipe out both the fourth and the fifth record while the length stays
    // the same. A zeroed tail still counts as torn, though it is longer than one record, and three
    // changes remain.
    std::string zeroed = bytes_.substr(0, ends_[2]) + std::string(bytes_.size() - ends_[2], '\0');
    EXPECT_EQ(Replay(zeroed).end, RecordsEnd::Torn);
    EXPECT_EQ(Replay(zeroed).markers, After(3));
}

TEST_F(JournalBytes, StopsAtADamagedRecordInTheMiddleAndSaysSo)
{
    std::string damaged = bytes_;
    // ends_[1] is where the third record begins; after four bytes of length and one of type,
    // offset 7 is its third payload byte. The fourth and fifth records behind it are intact, which
    // tells this damage from a torn end.
    damaged[ends_[1] + 7] ^= 0x01;
    const JournalContent content = Replay(damaged);
    EXPECT_EQ(content.end, RecordsEnd::Damaged);
    EXPECT_EQ(content.changes, 2U);
    EXPECT_EQ(content.markers, After(2));
    EXPECT_EQ(DamageNote(content), "the journal is damaged after 2 changes: the count is as they left it, and "
                                   "what came after them is lost");
}

// A record that reads but that the store could not have made (a marker
// removed past the end) ends the replay like damage.
TEST_F(JournalBytes, StopsAtAChangeTheStoreCouldNotHaveMade)
{
    JournalRecords records;
    records.Removal(9);
    // The bytes of the fifth addition follow once more as a valid record. Were the removal merely
    // skipped, that copy would be replayed and there would be six markers instead of five.
    const JournalContent content = Replay(bytes_ + std::string(records.Bytes()) + bytes_.substr(ends_[3]));
    EXPECT_EQ(content.end, RecordsEnd::Damaged);
    EXPECT_EQ(content.markers, After(5));
}

TEST_F(JournalBytes, RefusesWhatIsNoJournalOrOfANewerVersion)
{
    EXPECT_EQ(MessageOf([&] { Replay("; cells.bmp\r\nR 1 1\r\n"); }), "not a journal");
    EXPECT_EQ(MessageOf([&] { Replay(""); }), "not a journal");
    // Forty bytes keep the magic but not the whole start, so the message differs from that for a
    // file that never was a journal.
    EXPECT_EQ(MessageOf([&] { Replay(bytes_.substr(0, 40)); }), "the journal's start is damaged");
    std::string headless = bytes_;
    // Four bytes of length and one of type follow the magic, so offset 6 is the high byte of the
    // version. The flip changes the version by 256, yet the checksum no longer fits, and the start
    // must be called damaged rather than newer.
    headless[kJournalMagic.size() + 6] ^= 0x01;
    EXPECT_EQ(MessageOf([&] { Replay(headless); }), "the journal's start is damaged");

    // The header's version is its first field; a newer one is refused even
    // where everything else would read.
    const std::string newer = WithVersion(bytes_, kJournalVersion + 1);
    EXPECT_EQ(MessageOf([&] { Replay(newer); }),
              "a journal of a newer version (" + std::to_string(kJournalVersion + 1) + ") of Tallyra");
}

TEST_F(JournalBytes, NamesItsPicture)
{
    const JournalContent content = Replay(bytes_);
    EXPECT_EQ(content.picture, IdentifyPicture(picture_));
    EXPECT_EQ(content.changes, 5U);
    EXPECT_EQ(content.markers, After(5));
}

// Rejections and rejections taken back replay to the places that stand;
// one taken back that was never made, or a diameter no picture holds, is
// damage.
TEST_F(JournalBytes, ReplaysTheRejectionsThatStand)
{
    const RejectedPlace a{{MarkerClass::R, 40, 50}, 14.5F};
    const RejectedPlace b{{MarkerClass::G, 70, 20}, 9.25F};
    JournalRecords records;
    records.Rejection(a, true);
    records.Rejection(b, true);
    // Taking back names the place and its diameter, not a position in the list: a goes although b
    // was rejected after it.
    records.Rejection(a, false);
    const JournalContent content = Replay(bytes_ + std::string(records.Bytes()));
    EXPECT_EQ(content.end, RecordsEnd::Complete);
    EXPECT_EQ(content.rejected, std::vector{b});
    EXPECT_EQ(content.markers, After(5));

    // Here the faulty record is the last one and still counts as damage, not as torn: its checksum
    // fits, so it was written whole and only its meaning is wrong.
    JournalRecords never;
    never.Rejection(a, false);
    EXPECT_EQ(Replay(bytes_ + std::string(never.Bytes())).end, RecordsEnd::Damaged);
    JournalRecords nothing;
    nothing.Rejection({{MarkerClass::R, 1, 1}, 0.0F}, true);
    EXPECT_EQ(Replay(bytes_ + std::string(nothing.Bytes())).end, RecordsEnd::Damaged);
}

// A journal that starts afresh, as after an export, begins with the
// rejections and the decisions that stand.
TEST_F(JournalBytes, ANewFileBeginsWithTheRejectionsAndDecisionsThatStand)
{
    const RejectedPlace a{{MarkerClass::R, 40, 50}, 14.5F};
    Journal journal(store_, StateFolder(), troubles_.Handler());
    // The fixture has left five markers in store_ and a file for the same picture. The rejection
    // and the two decisions passed in are those already in force when this journal begins.
    journal.Begin(IdentifyPicture(picture_), {a}, {kKept, kTaken});
    journal.Rejection({{MarkerClass::K, 9, 9}, 10.0F}, true);
    journal.Decided(kRelabelled, true);
    journal.Decided(kTaken, false);
    // Nothing has settled since Begin, and the file goes before anything reads it. What the next
    // file holds must therefore come from the lists the journal itself keeps, brought up to date
    // by the three calls above.
    journal.Remove();
    store_.AddMarker(MarkerClass::B, 1, 2);
    journal.Settle();
    const JournalContent content = ReadJournal(journal.File());
    EXPECT_EQ(content.rejected, (std::vector<RejectedPlace>{a, {{MarkerClass::K, 9, 9}, 10.0F}}));
    EXPECT_EQ(content.decided, (std::vector{kKept, kRelabelled}));
    EXPECT_EQ(content.markers.size(), 6U);
}

// A decision changes no marker when this count's side is kept: it alone
// makes the journal.
TEST_F(JournalBytes, ADecisionAloneBeginsTheFile)
{
    Journal journal(store_, StateFolder(), troubles_.Handler());
    journal.Begin(IdentifyPicture(picture_));
    // The fixture's own journal left a file for this picture; it has to go first, or the decision
    // could not be shown to make one.
    journal.Remove();
    journal.Settle();
    ASSERT_FALSE(std::filesystem::exists(journal.File()));
    journal.Decided(kKept, true);
    journal.Settle();
    const JournalContent content = ReadJournal(journal.File());
    EXPECT_EQ(content.decided, std::vector{kKept});
    // The five markers belong to the new file's start, so the decision is its only change.
    EXPECT_EQ(content.changes, 1U);
    EXPECT_EQ(content.markers.size(), 5U);
}

// Decisions made and taken back replay to those in force, in the order
// made. What undo takes back is the last in force: of two alike, the later.
TEST_F(JournalBytes, ReplaysTheDecisionsInForceInTheirOrder)
{
    JournalRecords records;
    records.Decided(kKept, true);
    records.Decided(kTaken, true);
    records.Decided(kRelabelled, true);
    records.Decided(kKept, true);
    // Two kKept are in force here, first and last. Taking back the later leaves kKept, kTaken,
    // kRelabelled, and without kTaken the expected pair. Taking back the earlier would end as
    // kRelabelled, kKept, so the order shows which one went.
    records.Decided(kKept, false);
    records.Decided(kTaken, false);
    const JournalContent content = Replay(bytes_ + std::string(records.Bytes()));
    EXPECT_EQ(content.end, RecordsEnd::Complete);
    EXPECT_EQ(content.decided, (std::vector{kKept, kRelabelled}));
    // Making and taking back are changes alike: four made and two taken back count as six.
    EXPECT_EQ(content.changes, 5U + 6U);
    EXPECT_EQ(content.markers, After(5));

    JournalRecords never;
    never.Decided(kKept, true);
    never.Decided(kTaken, false);
    const JournalContent damaged = Replay(bytes_ + std::string(never.Bytes()));
    EXPECT_EQ(damaged.end, RecordsEnd::Damaged);
    // The replay stops at the faulty record but keeps what came before it, so the decision made
    // first stands.
    EXPECT_EQ(damaged.decided, std::vector{kKept});
}

// A decision record's payload as it lies in the file, field by field.
std::string DecisionPayload(std::int32_t x, std::int32_t y, std::uint8_t thisClass, std::uint8_t otherClass,
                            std::uint8_t side, std::uint8_t decided, const std::string &path)
{
    std::string payload;
    // Each coordinate is four bytes, lowest first, and goes through an unsigned type so that a
    // negative one keeps its bits: -3 becomes FD FF FF FF.
    for (const std::int32_t value : {x, y})
        for (int i = 0; i < 4; ++i)
            payload += char(std::uint32_t(value) >> (8 * i) & 0xFF);
    for (const std::uint8_t byte : {thisClass, otherClass, side, decided})
        payload += char(byte);
    // The path has no length of its own. It follows twelve fixed bytes and runs to the end of the
    // payload, whose length the frame gives.
    return payload + path;
}

struct DecisionBytesCase {
    const char *name;
    std::string payload;
    // What it reads as; none for damage.
    std::optional<SecondCountDecision> read;
};

void PrintTo(const DecisionBytesCase &c, std::ostream *out) { *out << c.name; }

constexpr std::uint8_t kNone = kNoDecisionClass;

// The three readable rows fix the numbers: classes 1, 2 and 3 are G, B and K, side 0 is this count
// and 1 the other, and a last byte of 1 means made. The damage rows put in a value outside these,
// leave out both classes or the path, or stop at 11 of the 12 fixed bytes.
const DecisionBytesCase kDecisionBytes[] = {
    {"ThisCountsLoneMarkerKept", DecisionPayload(180, 60, 2, kNone, 0, 1, kKept.countPath), kKept},
    {"TheOthersLoneMarkerTaken",
     DecisionPayload(-3, std::numeric_limits<std::int32_t>::max(), kNone, 1, 1, 1, kTaken.countPath), kTaken},
    {"APairGivenTheOthersClass", DecisionPayload(150, 120, 1, 3, 1, 1, "b.xml"), kRelabelled},
    {"AClassOfNoMarker", DecisionPayload(1, 1, 5, kNone, 0, 1, "a.txt"), std::nullopt},
    {"NoMarkerInEitherCount", DecisionPayload(1, 1, kNone, kNone, 0, 1, "a.txt"), std::nullopt},
    {"ASideOfNeitherCount", DecisionPayload(1, 1, 0, kNone, 2, 1, "a.txt"), std::nullopt},
    {"NeitherMadeNorTakenBack", DecisionPayload(1, 1, 0, kNone, 0, 2, "a.txt"), std::nullopt},
    {"NoSecondCountsFile", DecisionPayload(1, 1, 0, kNone, 0, 1, ""), std::nullopt},
    {"CutBeforeItsPath", DecisionPayload(1, 1, 0, kNone, 0, 1, "").substr(0, 11), std::nullopt},
};

class DecisionBytes : public FiveAdditions, public ::testing::TestWithParam<DecisionBytesCase> {};

TEST_P(DecisionBytes, ReadAsTheRecordIsLaidOutOrAsDamage)
{
    const DecisionBytesCase &c = GetParam();
    // Framed computes a fitting checksum for whatever it is given, so damage reported here can
    // come only from the payload.
    const JournalContent content = Replay(bytes_ + Framed(RecordType::Decision, c.payload));
    EXPECT_EQ(content.markers, After(5));
    if (!c.read) {
        EXPECT_EQ(content.end, RecordsEnd::Damaged);
        EXPECT_TRUE(content.decided.empty());
        return;
    }
    EXPECT_EQ(content.end, RecordsEnd::Complete);
    EXPECT_EQ(content.decided, std::vector{*c.read});
    // Writing the decision again must give the same bytes. A reader and a writer that shared a
    // wrong layout would agree with each other, but not with the bytes laid out by hand.
    JournalRecords written;
    written.Decided(*c.read, true);
    EXPECT_EQ(written.Bytes(), Framed(RecordType::Decision, c.payload));
}

INSTANTIATE_TEST_SUITE_P(Payloads, DecisionBytes, ::testing::ValuesIn(kDecisionBytes),
                         [](const auto &info) { return std::string(info.param.name); });

// A record that a later version brought, and the version.
struct LaterRecord {
    const char *name;
    // The first version whose journals may hold the record.
    std::uint16_t since;
    std::function<void(JournalRecords &)> write;
};

void PrintTo(const LaterRecord &r, std::ostream *out) { *out << r.name; }

const LaterRecord kLaterRecords[] = {
    {"Rejection", 2,
     [](JournalRecords &r) {
         r.Rejection({{MarkerClass::R, 40, 50}, 14.5F}, true);
     }},
    {"InsertionOnPlane", 3,
     [](JournalRecords &r) {
         // The insertion goes in at 5, just behind the five markers, so in a version that knows
         // the record nothing else about it can fail.
         r.Insertion(5, {MarkerClass::G, 3, 4, {2, 1}});
     }},
    {"Decision", 4, [](JournalRecords &r) { r.Decided(kKept, true); }},
};

class JournalVersions : public FiveAdditions,
                        public ::testing::TestWithParam<std::tuple<LaterRecord, std::uint16_t>> {};

// A journal of an earlier version replays whole; one holding a record its
// version did not know is damaged there, as bytes that mean nothing are.
TEST_P(JournalVersions, ReadEachRecordFromTheVersionThatBroughtIt)
{
    const auto &[record, version] = GetParam();
    JournalRecords records;
    record.write(records);
    // A removal valid in any of the versions follows the record. It counts as the second change
    // where the record is known; where it is not, five changes and five untouched markers show
    // that the replay stopped instead of skipping ahead.
    records.Removal(0);
    const JournalContent content = Replay(WithVersion(bytes_, version) + std::string(records.Bytes()));
    if (version >= record.since) {
        EXPECT_EQ(content.end, RecordsEnd::Complete);
        EXPECT_EQ(content.changes, 5U + 2U);
        return;
    }
    EXPECT_EQ(content.end, RecordsEnd::Damaged);
    EXPECT_EQ(content.changes, 5U);
    EXPECT_EQ(content.markers, After(5));
    EXPECT_TRUE(content.rejected.empty());
    EXPECT_TRUE(content.decided.empty());
}

// Range leaves out its end, so each record is tried in versions 1 up to and including
// kJournalVersion.
INSTANTIATE_TEST_SUITE_P(Records, JournalVersions,
                         ::testing::Combine(::testing::ValuesIn(kLaterRecords),
                                            ::testing::Range(std::uint16_t(1), std::uint16_t(kJournalVersion + 1))),
                         [](const auto &info) {
                             // GoogleTest wants unique names of letters and digits, so record and
                             // version are joined, as in DecisionInVersion3.
                             return std::string(std::get<0>(info.param).name) + "InVersion"
                                    + std::to_string(std::get<1>(info.param));
                         });

TEST(JournalRecords, KeepsOnlyTheEndOfConsecutiveMovesOfOneMarker)
{
    JournalRecords once;
    once.Move(3, 7, 8);
    JournalRecords dragged;
    dragged.Move(3, 1, 1);
    dragged.Move(3, 4, 5);
    dragged.Move(3, 7, 8);
    EXPECT_EQ(dragged.Bytes(), once.Bytes());

    JournalRecords two;
    two.Move(3, 1, 1);
    // A move of another marker in between ends the run. The third move repeats the first exactly
    // and still gets its own record, making three of equal size.
    two.Move(4, 1, 1);
    two.Move(3, 1, 1);
    JournalRecords single;
    single.Move(3, 1, 1);
    EXPECT_EQ(two.Bytes().size(), 3 * single.Bytes().size());
}

} // namespace
