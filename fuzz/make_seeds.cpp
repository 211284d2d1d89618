// Writes a small valid file of every form the readers know into
// <folder>/bmp_reader, <folder>/jpeg_reader, <folder>/mask and
// <folder>/marker_text, marker inputs into <folder>/compare and
// <folder>/tally, the lab's class names into <folder>/class_names, the
// decisions on a second count into <folder>/decisions, and a
// count in each marker format of other programs into the folder of its
// reader, for the fuzzers to start from; and for every marker reader a
// file of nearly a megabyte. make_seeds.sh adds the TIFF and
// PNG pictures, the marker format fixtures and the fuzz findings of the
// tests.
#include "base/raster.h"
#include "markers/marker_store.h"
#include "marker_formats/marker_file_writing.h"
#include "journal/journal_format.h"
#include "export/bmp_writer.h"
#include "export/jpeg_writer.h"
#include "bmp_file_builder.h"
#include "jpeg_file_builder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <jpeglib.h>

using namespace tallyra;
using namespace tallyra::testing;
namespace fs = std::filesystem;

namespace {

// A full table for the indexed depths, of colours unlike each other.
std::vector<Rgb> Palette(std::uint32_t bits)
{
    std::vector<Rgb> table;
    if (bits <= 8) {
        for (std::size_t i = 0; i < (std::size_t(1) << bits); ++i)
            table.push_back({std::uint8_t(i * 7), std::uint8_t(255 - i), std::uint8_t(i * 3)});
    }
    return table;
}

// Rows of `rowBytes` bytes each, padded to 4, with varied content.
std::string Rows(std::size_t rowBytes, int rows)
{
    std::string data;
    for (int y = 0; y < rows; ++y) {
        for (std::size_t i = 0; i < (rowBytes + 3) / 4 * 4; ++i)
            data += char(i < rowBytes ? (i * 37 + std::size_t(y) * 11) & 0xFF : 0);
    }
    return data;
}

BmpFile Plain(std::uint32_t bits, std::uint32_t headerSize = 40)
{
    BmpFile b;
    b.headerSize = headerSize;
    b.width = 5;
    b.height = 3;
    b.bits = bits;
    b.table = Palette(bits);
    b.data = Rows((5 * bits + 7) / 8, 3);
    return b;
}

void Save(const fs::path &path, const std::string &bytes) { std::ofstream(path, std::ios::binary) << bytes; }

Raster Gradient(int width, int height)
{
    Raster r(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            r.SetPixel(x, y, {std::uint8_t(x * 255 / width), std::uint8_t(y * 255 / height), std::uint8_t(x ^ y)});
    return r;
}

// A four-component file, as print workflows write them; the program's own
// writer makes only colour files.
std::string CmykJpeg(int width, int height)
{
    std::vector<std::uint8_t> samples;
    for (int y = 0; y < height; ++y) {
        for (std::size_t i = 0; i < std::size_t(width) * 4; ++i)
            samples.push_back(std::uint8_t((i * 29 + std::size_t(y) * 17) & 0xFF));
    }
    // 75 is the quality libjpeg takes unless told.
    return Compress(width, height, 4, JCS_CMYK, JCS_CMYK, true, 75, samples);
}

// Near the most a marker file may be and still read in well under a
// second, so that the fuzzers' timeout catches a reader whose work grows
// faster than its input; under libFuzzer's largest default input.
constexpr std::size_t kLargeSeedBytes = 1000 * 1000;

// `n` markers of every class spread over a picture of 4000 x 3000.
std::vector<MarkerLine> ManyMarkers(std::size_t n)
{
    std::vector<MarkerLine> markers;
    std::uint32_t state = 2463534242u;
    for (std::size_t i = 0; i < n; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        markers.push_back({kMarkerClasses[i % kMarkerClasses.size()], std::int32_t(state % 4000),
                           std::int32_t((state >> 12) % 3000)});
    }
    return markers;
}

// The file of as many markers as keep it under kLargeSeedBytes, near that.
std::string LargeCount(const MarkerWriting &writing)
{
    constexpr std::size_t kSample = 1000;
    const std::size_t perMarker = MarkerFileBytes(ManyMarkers(kSample), writing).size() / kSample + 1;
    std::size_t n = kLargeSeedBytes / perMarker;
    std::string bytes = MarkerFileBytes(ManyMarkers(n), writing);
    while (bytes.size() > kLargeSeedBytes)
        bytes = MarkerFileBytes(ManyMarkers(n -= n / 16), writing);
    return bytes;
}

MarkerWriting WritingOf(MarkerFormat format, const std::string &image)
{
    MarkerWriting writing;
    writing.format = format;
    writing.image = image;
    writing.source = "counts/slide 1.txt";
    return writing;
}

std::string LongMarkerText() { return LargeCount(WritingOf(MarkerFormat::Tallyra, "/data/long.tif")); }

// A valid count whose root element carries 90,000 attributes more, near
// kLargeSeedBytes.
std::string ManyAttributes(const std::string &cellCounterXml)
{
    constexpr int kAttributes = 90000;
    const std::string root = "<CellCounter_Marker_File";
    std::string attributes;
    for (int i = 0; i < kAttributes; ++i)
        attributes += " a" + std::to_string(i) + "=\"0\"";
    std::string bytes = cellCounterXml;
    bytes.insert(bytes.find(root) + root.size(), attributes);
    if (bytes.size() > kLargeSeedBytes) {
        std::fprintf(stderr, "the attribute seed outgrew %zu bytes\n", kLargeSeedBytes);
        std::exit(1);
    }
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    for (const char *target : {"bmp_reader", "jpeg_reader", "mask", "marker_text", "compare", "tally"})
        fs::create_directories(root / target);

    std::vector<std::pair<std::string, std::string>> bitmaps;
    for (std::uint32_t bits : {1u, 4u, 8u, 16u, 24u, 32u})
        bitmaps.emplace_back("bits" + std::to_string(bits) + ".bmp", Plain(bits).Bytes());
    bitmaps.emplace_back("core12.bmp", Plain(8, 12).Bytes());
    bitmaps.emplace_back("v5.bmp", Plain(24, 124).Bytes());
    BmpFile topDown = Plain(24);
    topDown.height = -3;
    bitmaps.emplace_back("top_down.bmp", topDown.Bytes());
    BmpFile fields16 = Plain(16);
    fields16.compression = kBitFields;
    fields16.masks = {0xF800, 0x07E0, 0x001F};
    bitmaps.emplace_back("bitfields16.bmp", fields16.Bytes());
    BmpFile fields32 = Plain(32, 108);
    fields32.compression = kBitFields;
    fields32.masks = {0xFF0000, 0xFF00, 0xFF};
    bitmaps.emplace_back("bitfields32.bmp", fields32.Bytes());
    BmpFile rle8 = Plain(8);
    rle8.compression = kRle8Code;
    rle8.data =
        std::string("\x02\x01\x00\x03\x05\x06\x07\x00\x00\x00\x01\x09\x00\x00\x00\x02\x02\x00\x03\x04\x00\x01", 22);
    bitmaps.emplace_back("rle8.bmp", rle8.Bytes());
    BmpFile rle4 = Plain(4);
    rle4.compression = kRle4Code;
    rle4.data =
        std::string("\x05\x12\x00\x02\x01\x00\x01\xF0\x00\x00\x00\x03\x34\x50\x00\x05\x67\x89\xA0\x00\x00\x01", 22);
    bitmaps.emplace_back("rle4.bmp", rle4.Bytes());
    for (const auto &[name, bytes] : bitmaps) {
        Save(root / "bmp_reader" / name, bytes);
        // The mask fuzzer takes the photo's size from the first reserved byte.
        std::string mask = bytes;
        mask[6] = char(2 * name.size() + 1);
        Save(root / "mask" / name, mask);
    }
    const Raster picture = Gradient(24, 17);
    WriteBmpFile(RasterRows(picture), (root / "bmp_reader" / "written.bmp").string());
    WriteBmpFile(RasterRows(picture), (root / "mask" / "written.bmp").string());

    WriteJpegFile(RasterRows(picture), (root / "jpeg_reader" / "written.jpg").string());
    WriteJpegFile(RasterRows(Gradient(1, 1)), (root / "jpeg_reader" / "one_pixel.jpg").string());
    Save(root / "jpeg_reader" / "cmyk.jpg", CmykJpeg(12, 9));

    Save(root / "marker_text" / "export.txt",
         "; /home/user/cells.bmp\r\n; Total markers: 4\r\n; R markers: 2\r\n; G markers: 1\r\n"
         "; B markers: 0\r\n; K markers: 1\r\n; Color   X   Y\r\nR 120 45\r\nG 300 210\r\nR 64 7\r\nK 0 384\r\n");
    Save(root / "marker_text" / "forms.txt",
         "r 5 7\nB $1F 0x10\r\ng -2147483648 +007\rK\t3\x01 4 9\r\n\r\nb X7fffffff 0XFFFFFFFF\n");
    Save(root / "marker_text" / "ctrl_z.txt", "R 1 1\r\n\x1aG 2 2\r\n");

    // compare: the radius byte, the merge byte (1: B's class, 2: the
    // unpaired too), then A and B split by "|".
    const std::string observerA = "; a.bmp\r\nR 10 10\r\nG 50 50\r\nB 100 100\r\nK 300 300\r\nR 14 11\r\n";
    const std::string observerB = "; a.bmp\r\nR 12 10\r\nR 14 10\r\nB 51 50\r\nB 100 104\r\nR 500 500\r\n";
    Save(root / "compare" / "observers.txt", std::string("\x0a\0", 2) + observerA + "|" + observerB);
    Save(root / "compare" / "merged.txt", "\x0a\x03" + observerA + "|" + observerB);
    Save(root / "compare" / "crowded.txt", "\x1e\x02" + observerA + observerA + "|" + observerB + observerB);
    Save(root / "compare" / "far_apart.txt", "\xff\x01"
                                             "R -2147483648 2147483647\r\n|K 2147483647 -2147483648\r\n");
    // Just off the largest circle, which a radius weighed in doubles took
    // for on it.
    Save(root / "compare" / "off_the_circle.txt", "\xff\x01R 2 0\r\n|K 0 2147483647\r\n");
    Save(root / "compare" / "long.txt", "\x08\x03" + LongMarkerText() + "|" + observerB);
    // tally: spacing, width and height bytes, the frame's width, height and
    // guard bytes (a width of 0: no frame), then the marker file.
    Save(root / "tally" / "picture.txt", std::string("\x14\x30\x24\0\0\0", 6) + observerA);
    Save(root / "tally" / "extent.txt", std::string("\x32\0\0\0\0\0", 6) + observerB);
    Save(root / "tally" / "frame.txt", std::string("\x14\x30\x24\x0a\x08\x02", 6) + observerA);
    Save(root / "tally" / "frame_extent.txt", std::string("\x32\0\0\x14\x14\x05", 6) + observerB);
    Save(root / "tally" / "frame_refused.txt", std::string("\x08\x30\x24\x08\x04\x01", 6) + observerA);
    Save(root / "tally" / "long_frame.txt", std::string("\x3f\0\0\x20\x18\x04", 6) + LongMarkerText());
    Save(root / "tally" / "vast_frame.txt",
         std::string("\x00\0\0\x01\x01\x00", 6) + "R 0 0\r\nK 2147483647 2147483647\r\n");
    Save(root / "marker_text" / "long.txt", LongMarkerText());

    const std::vector<MarkerLine> count{
        {MarkerClass::K, 40, 30}, {MarkerClass::R, 10, 10}, {MarkerClass::G, -3, 7}, {MarkerClass::R, 47, 35}};
    const std::pair<MarkerFormat, const char *> formats[] = {
        {MarkerFormat::CellCounter, "cell_counter_xml"},
        {MarkerFormat::QupathGeojson, "qupath_geojson"},
        {MarkerFormat::QupathTsv, "qupath_tsv"},
        {MarkerFormat::Napari, "napari_csv"},
        {MarkerFormat::DotDotGoose, "dotdotgoose_project"},
        {MarkerFormat::Points, "points_csv"},
    };
    fs::create_directories(root / "marker_file");
    for (const auto &[format, target] : formats) {
        fs::create_directories(root / target);
        const MarkerWriting writing = WritingOf(format, "/data/slide & <1>.tif");
        const std::string bytes = MarkerFileBytes(count, writing);
        Save(root / target / "written", bytes);
        Save(root / "marker_file" / target, bytes);
        const std::string large = LargeCount(writing);
        Save(root / target / "large", large);
        Save(root / "marker_file" / (std::string(target) + "_large"), large);
    }

    // journal: every kind of change after a start of the count above, and
    // the same cut short as a crash leaves it; and a count on planes.
    fs::create_directories(root / "journal");
    MarkerStore store;
    store.SetBounds(640, 480);
    for (const MarkerLine &m : count)
        store.AddMarker(m.markerClass, m.x, m.y);
    JournalRecords records;
    records.Header({"/data/slide 1.tif", 123456, 1799059350000000000});
    records.Start(store.PointSize(), store.Markers());
    records.Insertion(1, {MarkerClass::B, 5, 6});
    records.Move(0, -7, 900);
    records.Relabel(2, MarkerClass::K);
    records.Removal(3);
    records.PointSize(9);
    records.Replacement(2, std::span(store.Markers()).subspan(1));
    records.Rejection({{MarkerClass::G, 40, 50}, 14.5F}, true);
    records.Rejection({{MarkerClass::G, 40, 50}, 14.5F}, false);
    const SecondCountDecision kept{"/data/second.txt", {120, 45, MarkerClass::R, std::nullopt, DecidedSide::This}};
    records.Decided(kept, true);
    records.Decided({"/data/second.txt", {50, 50, MarkerClass::G, MarkerClass::B, DecidedSide::Other}}, true);
    records.Decided(kept, false);
    const std::string journal(records.Bytes());
    Save(root / "journal" / "changes.journal", journal);
    Save(root / "journal" / "torn.journal", journal.substr(0, journal.size() - 3));
    MarkerStore stack;
    stack.SetBounds(640, 480);
    stack.SetPlanes(4, 2);
    stack.AddMarker(MarkerClass::K, 9, 9, {3, 1});
    JournalRecords planes;
    planes.Header({"/data/stack.tif", 654321, 1799059350000000000});
    planes.Start(stack.PointSize(), stack.Markers());
    planes.Insertion(0, {MarkerClass::B, 5, 6, {2, 0}});
    planes.Replacement(1, stack.Markers());
    Save(root / "journal" / "planes.journal", std::string(planes.Bytes()));

    // class_names: a classes file and a command line's names.
    fs::create_directories(root / "class_names");
    Save(root / "class_names" / "lines.txt", "R=NeuN+\r\n# both stains\r\n\r\nB = double positive \nK=\xC3\x9F\n");
    Save(root / "class_names" / "entries.txt", "R=NeuN+, g=GFP+,K=dead");

    // decisions: the decisions on a second count's disagreements.
    fs::create_directories(root / "decisions");
    Save(root / "decisions" / "decisions.csv",
         "x,y,this_class,other_class,decision\r\n120,45,R,,this\r\n-3,2147483647,,g,other\r\n50,50,G,B,other\r\n");

    const std::string attributes =
        ManyAttributes(MarkerFileBytes(count, WritingOf(MarkerFormat::CellCounter, "a.tif")));
    Save(root / "cell_counter_xml" / "many_attributes.xml", attributes);
    Save(root / "marker_file" / "many_attributes.xml", attributes);
    return 0;
}
