#include "markers/class_names.h"

#include "base/error.h"
#include "base/visible_text.h"

#include <algorithm>

namespace tallyra {

namespace {

constexpr std::string_view kEntryForm = "LETTER=NAME, such as R=NeuN+";

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Quoted(std::string_view text) { return "'" + VisibleText(text) + "'"; }

// Whether `text` is well-formed UTF-8: no stray or missing continuation
// byte, no overlong form, no surrogate, nothing past U+10FFFF.
bool IsUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : low;
            high = lead == 0xED ? 0x9F : high;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : low;
            high = lead == 0xF4 ? 0x8F : high;
        } else {
            return false;
        }
        if (text.size() - at < length)
            return false;
        const auto second = static_cast<unsigned char>(text[at + 1]);
        if (second < low || second > high)
            return false;
        for (std::size_t k = 2; k < length; ++k) {
            if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80)
                return false;
        }
        at += length;
    }
    return true;
}

bool HoldsControl(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// A name that is a letter would be read back as that letter's class.
std::optional<MarkerClass> LetterOf(std::string_view name)
{
    return name.size() == 1 && std::string_view("RGBK").find(name[0]) != std::string_view::npos
               ? ClassFromLetter(name[0])
               : std::nullopt;
}

} // namespace

bool IsClassNamesFile(const std::filesystem::path &path) { return path.filename() == kClassNamesFile; }

ClassNames ClassNames::Parse(std::string_view entries)
{
    if (Trimmed(entries).empty())
        throw Error("no class named; entries are " + std::string(kEntryForm));
    ClassNames names;
    bool first = true;
    while (true) {
        const std::size_t comma = entries.find(',');
        const std::string_view entry = Trimmed(entries.substr(0, comma));
        if (entry.empty())
            throw Error("an empty entry; entries are " + std::string(kEntryForm) + ", split by commas");
        // A name cut in two by a comma leaves a part without "=".
        if (!first && entry.find('=') == std::string_view::npos)
            throw Error(Quoted(entry) + " is not " + std::string(kEntryForm) + "; a class name holds no comma");
        names.Add(entry);
        if (comma == std::string_view::npos)
            return names;
        entries.remove_prefix(comma + 1);
        first = false;
    }
}

ClassNames ClassNames::ParseLines(std::string_view text)
{
    ClassNames names;
    std::size_t number = 1;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const std::string_view content = Trimmed(line);
        if (!content.empty() && !content.starts_with('#')) {
            try {
                if (content.find(',') != std::string_view::npos)
                    throw Error(Quoted(content) + ": a class name holds no comma; give one LETTER=NAME a line");
                names.Add(content);
            } catch (const Error &e) {
                throw Error("line " + std::to_string(number) + ": " + e.what());
            }
        }
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
        ++number;
    }
    return names;
}

void ClassNames::Add(std::string_view entry)
{
    entry = Trimmed(entry);
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos)
        throw Error(Quoted(entry) + " is not " + std::string(kEntryForm));
    const std::string_view letter = Trimmed(entry.substr(0, equals));
    const auto markerClass = letter.size() == 1 ? ClassFromLetter(letter[0]) : std::nullopt;
    if (!markerClass)
        throw Error(Quoted(letter) + " in " + Quoted(entry) + " is not one of the classes R, G, B and K");
    const char own = ClassLetter(*markerClass);
    const std::string_view name = Trimmed(entry.substr(equals + 1));
    if (name.empty())
        throw Error(Quoted(entry) + " gives class " + own + " no name");
    if (name.find('=') != std::string_view::npos)
        throw Error(Quoted(entry) + ": a class name holds no '='");
    if (HoldsControl(name))
        throw Error(Quoted(entry) + ": a class name holds no control character");
    if (!IsUtf8(name))
        throw Error(Quoted(entry) + " is not UTF-8 text");
    if (const auto letterClass = LetterOf(name); letterClass && *letterClass != *markerClass)
        throw Error(Quoted(entry) + ": " + std::string(name) + " is the letter of another class");
    std::string &slot = names_[std::size_t(ClassIndex(*markerClass))];
    if (!slot.empty())
        throw Error(Quoted(entry) + " names class " + own + " a second time");
    if (const auto other = ClassNamed(name))
        throw Error(Quoted(entry) + ": " + Quoted(name) + " is the name of class " + ClassLetter(*other) + " already");
    slot = name;
}

bool ClassNames::empty() const
{
    return std::all_of(names_.begin(), names_.end(), [](const std::string &name) { return name.empty(); });
}

std::string ClassNames::NameOf(MarkerClass c) const
{
    return IsNamed(c) ? names_[std::size_t(ClassIndex(c))] : std::string(1, ClassLetter(c));
}

std::optional<MarkerClass> ClassNames::ClassNamed(std::string_view name) const
{
    for (MarkerClass c : kMarkerClasses) {
        if (IsNamed(c) && names_[std::size_t(ClassIndex(c))] == name)
            return c;
    }
    return std::nullopt;
}

} // namespace tallyra
