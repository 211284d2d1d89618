/*
 * Recognises a byte-order mark and turns UTF-16 into UTF-8. DecodedText picks the path: UTF-16
 * goes through a Utf16Decoder, anything else is only viewed past its mark. The decoder joins bytes
 * into units and units into code points, keeping an unfinished byte or high surrogate between
 * calls, so Finish must follow the last Decode.
 */
#include "base/text_decoding.h"

namespace tallyra {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;
constexpr std::uint16_t kHighFirst = 0xD800;
constexpr std::uint16_t kLowFirst = 0xDC00;
constexpr std::uint16_t kLowLast = 0xDFFF;

// The lead byte tells the length and each later byte carries six bits: U+20AC becomes E2 82 AC.
void AppendUtf8(char32_t c, std::string &text)
{
    if (c < 0x80) {
        text += char(c);
    } else if (c < 0x800) {
        text += char(0xC0 | (c >> 6));
        text += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += char(0xE0 | (c >> 12));
        text += char(0x80 | ((c >> 6) & 0x3F));
        text += char(0x80 | (c & 0x3F));
    } else {
        text += char(0xF0 | (c >> 18));
        text += char(0x80 | ((c >> 12) & 0x3F));
        text += char(0x80 | ((c >> 6) & 0x3F));
        text += char(0x80 | (c & 0x3F));
    }
}

} // namespace

ByteOrderMark ByteOrderMarkOf(std::string_view start)
{
    if (start.starts_with(kUtf8Mark))
        return ByteOrderMark::Utf8;
    if (start.starts_with(kLittleEndianMark))
        return ByteOrderMark::Utf16LittleEndian;
    if (start.starts_with(kBigEndianMark))
        return ByteOrderMark::Utf16BigEndian;
    return ByteOrderMark::None;
}

std::size_t ByteOrderMarkSize(ByteOrderMark mark)
{
    switch (mark) {
    case ByteOrderMark::None:
        return 0;
    case ByteOrderMark::Utf8:
        return kUtf8Mark.size();
    case ByteOrderMark::Utf16LittleEndian:
    case ByteOrderMark::Utf16BigEndian:
        return kLittleEndianMark.size();
    }
    return 0;
}

void Utf16Decoder::Decode(std::string_view bytes, std::string &text)
{
    // A two-byte unit gives at most three bytes of UTF-8; a surrogate pair turns four bytes into
    // four.
    text.reserve(text.size() + bytes.size() / 2 * 3);
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        // The first byte of a unit waits here, possibly until the next call, so a block may end in
        // the middle of a unit.
        if (!oddByte_) {
            oddByte_ = byte;
            continue;
        }
        const auto first = std::uint16_t(*oddByte_);
        oddByte_.reset();
        DecodeUnit(bigEndian_ ? std::uint16_t(first << 8 | byte) : std::uint16_t(byte << 8 | first), text);
    }
}

void Utf16Decoder::DecodeUnit(std::uint16_t unit, std::string &text)
{
    const bool high = unit >= kHighFirst && unit < kLowFirst;
    const bool low = unit >= kLowFirst && unit <= kLowLast;
    if (highSurrogate_) {
        const char32_t first = *highSurrogate_;
        highSurrogate_.reset();
        if (low) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            AppendUtf8(0x10000 + ((first - kHighFirst) << 10) + (unit - kLowFirst), text);
            return;
        }
        // The waiting high half had no partner. The current unit is still handled below, as it may
        // be an ordinary character or start a pair of its own.
        AppendUtf8(kReplacement, text);
    }
    if (high)
        highSurrogate_ = unit;
    else
        AppendUtf8(low ? kReplacement : char32_t(unit), text);
}

void Utf16Decoder::Finish(std::string &text)
{
    // The surrogate came before the odd byte, so its replacement goes first; input ending in both
    // gives two. The resets then leave the decoder ready for new text.
    if (highSurrogate_)
        AppendUtf8(kReplacement, text);
    if (oddByte_)
        AppendUtf8(kReplacement, text);
    highSurrogate_.reset();
    oddByte_.reset();
}

DecodedText::DecodedText(std::string_view bytes)
{
    const ByteOrderMark mark = ByteOrderMarkOf(bytes);
    bytes.remove_prefix(ByteOrderMarkSize(mark));
    if (mark != ByteOrderMark::Utf16LittleEndian && mark != ByteOrderMark::Utf16BigEndian) {
        // The view points into the caller's bytes here, so they must outlive this object. After
        // UTF-16 it points into decoded_ instead, which is why the object cannot be copied.
        view_ = bytes;
        return;
    }
    Utf16Decoder decoder(mark == ByteOrderMark::Utf16BigEndian);
    decoder.Decode(bytes, decoded_);
    decoder.Finish(decoded_);
    view_ = decoded_;
}

} // namespace tallyra
