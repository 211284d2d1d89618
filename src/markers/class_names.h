#pragma once

#include "markers/marker_class.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tallyra {

// The file in a folder of pictures that names the lab's classes, one
// R=name a line; it is no picture's count.
inline constexpr std::string_view kClassNamesFile = "tallyra-classes.txt";

// Whether `path` names that file, by its file name alone.
bool IsClassNamesFile(const std::filesystem::path &path);

// What a lab calls Tallyra's classes, such as R "NeuN+", G "GFP+": the
// names other programs' files carry and the tables head their columns
// with. A class may have no name; it is then called by its letter.
//
// A name is UTF-8 text without a comma, an "=" or a control character,
// blanks around it dropped; it is not the letter of another class, and no
// two classes share one, so that a file's class names lead back to one
// letter each.
class ClassNames {
public:
    ClassNames() = default;

    // Entries LETTER=NAME split by commas, as a command line gives them:
    // "R=NeuN+,G=GFP+,B=double". The letter in either case, each letter at
    // most once. Raises Error quoting the entry at fault.
    static ClassNames Parse(std::string_view entries);
    // The text of a classes file: one LETTER=NAME a line, lines of blanks
    // and lines whose first non-blank is "#" passed over, LF or CR LF line
    // ends. Raises Error "line N: " and the fault.
    static ClassNames ParseLines(std::string_view text);

    bool empty() const;
    bool IsNamed(MarkerClass c) const { return !names_[std::size_t(ClassIndex(c))].empty(); }
    // The class's name, or its letter when it has none.
    std::string NameOf(MarkerClass c) const;
    // The class that bears `name`, exactly as written; letters are not names.
    std::optional<MarkerClass> ClassNamed(std::string_view name) const;

    friend bool operator==(const ClassNames &, const ClassNames &) = default;

private:
    // Raises Error quoting `entry` when it is not LETTER=NAME or names a
    // class named before.
    void Add(std::string_view entry);

    std::array<std::string, kMarkerClasses.size()> names_;
};

} // namespace tallyra
