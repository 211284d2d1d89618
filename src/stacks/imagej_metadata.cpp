/*
 * Reads what ImageJ leaves in a TIFF file: the key=value lines of its description and the colour
 * tables in its binary metadata. The description is taken line by line, and a number that cannot
 * be used is passed over. The tables are found by walking the header's block types alongside the
 * list of byte counts, with sizes checked against the data before a block is read. The two
 * functions share no state.
 */
#include "stacks/imagej_metadata.h"

#include "stacks/page_table.h"

#include <charconv>
#include <cstdint>

namespace tallyra {

namespace {

constexpr std::string_view kSignature = "ImageJ=";
// The block types of ImageJ's binary metadata, as four letters read as a
// number in the file's byte order.
constexpr std::uint32_t kLookupTables = 0x6c757473;   // "luts"
constexpr std::uint32_t kBigEndianMagic = 0x494a494a; // "IJIJ"
constexpr std::size_t kHeaderEntryBytes = 8;
constexpr std::size_t kTableEntries = 256;
constexpr std::size_t kTableBytes = 3 * kTableEntries;

// The whole value must be the number: "30 " or "1.5" leaves characters unread and gives nothing,
// as do 0 and numbers beyond kLargestStack.
std::optional<int> Count(std::string_view value)
{
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || number < 1 || number > PageTable::kLargestStack)
        return std::nullopt;
    return number;
}

// The caller makes sure that four bytes lie at `at`. The bytes 00 00 03 00 make 768 when
// big-endian, the third being shifted by 8.
std::uint32_t Word(const std::vector<std::uint8_t> &bytes, std::size_t at, bool bigEndian)
{
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k)
        word |= std::uint32_t(bytes[at + k]) << (bigEndian ? 8 * (3 - k) : 8 * k);
    return word;
}

} // namespace

std::optional<ImageJDescription> ParseImageJDescription(std::string_view text)
{
    if (!text.starts_with(kSignature))
        return std::nullopt;
    ImageJDescription description;
    bool imagesGiven = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // A carriage return left on the line would make Count refuse an otherwise good number.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        if (key == "unit") {
            description.unit = std::string(value);
            continue;
        }
        int *field = key == "images"     ? &description.images
                     : key == "channels" ? &description.channels
                     : key == "slices"   ? &description.slices
                     : key == "frames"   ? &description.frames
                                         : nullptr;
        if (!field)
            continue;
        if (const std::optional<int> number = Count(value)) {
            *field = *number;
            // Set only by a usable number, so that a malformed images line still gets the product
            // below.
            imagesGiven = imagesGiven || field == &description.images;
        }
    }
    if (!imagesGiven) {
        const std::int64_t product = std::int64_t(description.channels) * description.slices * description.frames;
        // Channels 3, slices 5 and frames 2 give 30 images; a product beyond the limit gives 1.
        description.images = product <= PageTable::kLargestStack ? int(product) : 1;
    }
    return description;
}

std::vector<ChannelColour> ImageJLookupTables(const TiffMetadata &metadata)
{
    const std::vector<std::uint8_t> &data = metadata.imagejData;
    const std::vector<std::uint32_t> &counts = metadata.imagejByteCounts;
    if (counts.empty() || data.size() < 4 || counts[0] < 4 || counts[0] > data.size())
        return {};
    // The magic says the byte order of the numbers; tifffile writes it as
    // the file's, ImageJ always big-endian.
    const bool bigEndian = Word(data, 0, true) == kBigEndianMagic;
    const std::size_t headerBytes = counts[0];
    std::size_t block = 1; // the byte count of the next block
    std::size_t offset = headerBytes;
    std::vector<ChannelColour> tables;
    for (std::size_t entry = 4; entry + kHeaderEntryBytes <= headerBytes; entry += kHeaderEntryBytes) {
        const std::uint32_t type = Word(data, entry, bigEndian);
        const std::uint32_t blocks = Word(data, entry + 4, bigEndian);
        // Blocks of every type move `block` and `offset` on, since a table's place follows from
        // the sizes of all blocks before it.
        for (std::uint32_t k = 0; k < blocks; ++k, ++block) {
            // `offset` stays within the data, so the subtraction cannot wrap. A block that
            // overruns also gives up the tables already found.
            if (block >= counts.size() || counts[block] > data.size() - offset)
                return {};
            if (type == kLookupTables && counts[block] == kTableBytes) {
                ChannelColour::Table table;
                // A table is three runs of 256 bytes, one for each component: entry 10 takes bytes
                // 10, 266 and 522 of the block.
                for (std::size_t v = 0; v < kTableEntries; ++v)
                    table[v] = {data[offset + v], data[offset + kTableEntries + v],
                                data[offset + 2 * kTableEntries + v]};
                tables.emplace_back(table);
            }
            offset += counts[block];
        }
    }
    return tables;
}

} // namespace tallyra
