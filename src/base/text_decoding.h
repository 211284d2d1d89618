#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyra {

// What a byte-order mark at the start of a file says of its text. Windows
// tools save "Unicode" text as UTF-16 with a mark.
enum class ByteOrderMark { None, Utf8, Utf16LittleEndian, Utf16BigEndian };

ByteOrderMark ByteOrderMarkOf(std::string_view start);
std::size_t ByteOrderMarkSize(ByteOrderMark mark);

// UTF-16 turned to UTF-8 block by block, as a file is read. A half of a
// surrogate pair without its other half, and an odd last byte, become
// U+FFFD, the replacement character.
class Utf16Decoder {
public:
    explicit Utf16Decoder(bool bigEndian) : bigEndian_(bigEndian) {}

    // Appends to `text` the UTF-8 of `bytes`, which go on from the bytes
    // given before.
    void Decode(std::string_view bytes, std::string &text);
    // Appends what the last bytes leave undecoded.
    void Finish(std::string &text);

private:
    void DecodeUnit(std::uint16_t unit, std::string &text);

    bool bigEndian_;
    std::optional<std::uint8_t> oddByte_;
    std::optional<std::uint16_t> highSurrogate_;
};

// The text of a file's bytes as the marker readers take it: the bytes
// after a UTF-8 mark, UTF-16 after its mark turned to UTF-8, any other
// bytes as they are.
class DecodedText {
public:
    explicit DecodedText(std::string_view bytes);
    DecodedText(const DecodedText &) = delete;
    DecodedText &operator=(const DecodedText &) = delete;

    std::string_view view() const { return view_; }

private:
    std::string decoded_;
    std::string_view view_;
};

} // namespace tallyra
