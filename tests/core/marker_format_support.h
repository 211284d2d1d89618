#pragma once

#include "markers/marker_line.h"
#include "marker_formats/class_labels.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <iconv.h>

namespace tallyra::testing {

// "R 10 20;" per marker, in order; "R 10 20 z3;" for one on z 3 (from 1)
// and "R 10 20 z3 t2;" for one on a later time point.
inline std::string Describe(const std::vector<MarkerLine> &markers)
{
    std::string text;
    for (const MarkerLine &m : markers) {
        text += ClassLetter(m.markerClass) + (' ' + std::to_string(m.x)) + ' ' + std::to_string(m.y);
        if (!m.plane.Flat())
            text += " z" + std::to_string(std::int64_t(m.plane.z) + 1);
        if (m.plane.t != 0)
            text += " t" + std::to_string(std::int64_t(m.plane.t) + 1);
        text += ';';
    }
    return text;
}

// The names of R, G, B and K, split by "|"; "-" for a class of no label.
inline std::string Describe(const ClassLabels &labels)
{
    std::string text;
    for (std::size_t i = 0; i < labels.size(); ++i)
        text += (i > 0 ? "|" : "") + (labels[i] ? labels[i]->name : std::string("-"));
    return text;
}

enum class Utf16 { LittleEndian, BigEndian };

// UTF-8 text as a Windows tool saves it as "Unicode": UTF-16 after a
// byte-order mark. The C library's iconv encodes it.
inline std::string InUtf16(const std::string &utf8, Utf16 order)
{
    const bool big = order == Utf16::BigEndian;
    iconv_t convert = iconv_open(big ? "UTF-16BE" : "UTF-16LE", "UTF-8");
    if (convert == iconv_t(-1))
        throw std::runtime_error("no iconv from UTF-8 to UTF-16");
    std::string out(big ? "\xFE\xFF" : "\xFF\xFE");
    std::string in = utf8;
    std::string buffer(in.size() * 4 + 4, '\0');
    char *from = in.data();
    std::size_t fromLeft = in.size();
    char *to = buffer.data();
    std::size_t toLeft = buffer.size();
    const std::size_t done = iconv(convert, &from, &fromLeft, &to, &toLeft);
    iconv_close(convert);
    if (done == std::size_t(-1))
        throw std::runtime_error("text that is not UTF-8");
    return out + buffer.substr(0, buffer.size() - toLeft);
}

inline const char *Utf16Name(Utf16 order) { return order == Utf16::BigEndian ? "Utf16BigEndian" : "Utf16LittleEndian"; }

} // namespace tallyra::testing
