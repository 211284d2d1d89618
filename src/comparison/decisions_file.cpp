/*
 * Converts decisions to CSV text and back, and carries that text to and from disk. Writing goes
 * from DecisionRow through DecisionsText to the file. Reading decodes the bytes, cuts them into
 * lines in ParseDecisions and hands each line after the header to DecisionOf, whose field checks
 * raise Error without a place; ParseDecisions puts the line number in front. The first fault ends
 * the read, so a caller gets the whole list or an exception.
 */
#include "comparison/decisions_file.h"

#include "base/error.h"
#include "base/file_bytes.h"
#include "base/safe_file_writer.h"
#include "base/text_decoding.h"
#include "base/visible_text.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <limits>
#include <system_error>

namespace tallyra {

namespace {

constexpr std::string_view kThis = "this";
constexpr std::string_view kOther = "other";
constexpr std::size_t kFields = 5;

std::string Quoted(std::string_view text) { return "'" + VisibleText(text) + "'"; }

std::string ClassField(std::optional<MarkerClass> c) { return c ? std::string(1, ClassLetter(*c)) : std::string(); }

std::int32_t Coordinate(std::string_view name, std::string_view field)
{
    std::int32_t value = 0;
    const char *end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, value);
    // from_chars skips no spaces, takes no plus sign and stops at the first character it cannot
    // use, so "12.5" leaves stop at the dot and is refused, as is a number beyond 32 bits.
    if (field.empty() || error != std::errc() || stop != end)
        throw Error(std::string(name) + ' ' + Quoted(field) + " is not a whole number from "
                    + std::to_string(std::numeric_limits<std::int32_t>::min()) + " to "
                    + std::to_string(std::numeric_limits<std::int32_t>::max()));
    return value;
}

std::optional<MarkerClass> ClassOf(std::string_view name, std::string_view field)
{
    if (field.empty())
        return std::nullopt;
    // The length is tested first, so that "RG" is not read as R.
    const auto markerClass = field.size() == 1 ? ClassFromLetter(field[0]) : std::nullopt;
    if (!markerClass)
        throw Error(std::string(name) + ' ' + Quoted(field)
                    + " is none of R, G, B and K, nor empty for a count without a marker there");
    return markerClass;
}

DecidedSide SideOf(std::string_view field)
{
    if (field == kThis)
        return DecidedSide::This;
    if (field == kOther)
        return DecidedSide::Other;
    throw Error("decision " + Quoted(field) + " is neither " + std::string(kThis) + " nor " + std::string(kOther));
}

Decision DecisionOf(std::string_view line)
{
    std::array<std::string_view, kFields> fields;
    std::size_t count = 0;
    // Fields past the fifth are not stored but still counted, so that the error can tell how many
    // the line has.
    for (std::size_t from = 0;; ++count) {
        const std::size_t comma = line.find(',', from);
        if (count < kFields)
            fields[count] = line.substr(from, comma == std::string_view::npos ? comma : comma - from);
        if (comma == std::string_view::npos)
            break;
        from = comma + 1;
    }
    // The loop breaks before its last increment: a line with four commas arrives here with count
    // at 4, which becomes 5.
    if (++count != kFields)
        throw Error(Quoted(line) + " has " + std::to_string(count) + " fields, not the " + std::to_string(kFields)
                    + " of " + std::string(kDecisionsHeader));
    Decision decision;
    decision.x = Coordinate("x", fields[0]);
    decision.y = Coordinate("y", fields[1]);
    decision.thisClass = ClassOf("this_class", fields[2]);
    decision.otherClass = ClassOf("other_class", fields[3]);
    if (!decision.thisClass && !decision.otherClass)
        throw Error("this_class and other_class are both empty: the decision names no marker");
    decision.side = SideOf(fields[4]);
    return decision;
}

} // namespace

std::string DecisionRow(const Decision &d)
{
    // No field needs quoting, since whole numbers, class letters and the two side words hold no
    // comma.
    return std::to_string(d.x) + ',' + std::to_string(d.y) + ',' + ClassField(d.thisClass) + ','
           + ClassField(d.otherClass) + ',' + std::string(d.side == DecidedSide::This ? kThis : kOther);
}

std::string DecisionsText(std::span<const Decision> decisions)
{
    std::string text(kDecisionsHeader);
    text += '\n';
    for (const Decision &d : decisions)
        text += DecisionRow(d) + '\n';
    return text;
}

std::vector<Decision> ParseDecisions(std::string_view text)
{
    if (text.empty())
        throw Error("line 1: the file is empty, without the header " + std::string(kDecisionsHeader));
    std::vector<Decision> decisions;
    // Each line ends at its LF; what follows the last LF is a last line
    // unless it is empty.
    for (std::size_t number = 1; !text.empty(); ++number) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // On a last line without LF, end is npos and end + 1 would wrap to 0: nothing would be
        // removed and the loop would never finish.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const std::string place = "line " + std::to_string(number) + ": ";
        if (number == 1) {
            if (line != kDecisionsHeader)
                throw Error(place + Quoted(line) + " is not the header " + std::string(kDecisionsHeader));
        } else if (line.empty()) {
            throw Error(place + "the line is empty; a decisions file holds one decision a line");
        } else {
            try {
                decisions.push_back(DecisionOf(line));
            } catch (const Error &e) {
                throw Error(place + e.what());
            }
        }
    }
    return decisions;
}

void WriteDecisionsFile(const std::string &path, std::span<const Decision> decisions)
{
    WriteWholeFile(path, DecisionsText(decisions));
}

std::vector<Decision> ReadDecisionsFile(const std::string &path)
{
    const std::string bytes = FileBytes(path);
    // The temporary DecodedText lives until the end of this full expression, so its view holds
    // while ParseDecisions runs, and the decisions returned keep no view into it.
    return ParseDecisions(DecodedText(bytes).view());
}

std::string DecisionsFileBeside(const std::string &countPath)
{
    // A name without an extension just gains the ending: "cells" becomes "cells.decisions.csv".
    return std::filesystem::path(countPath).replace_extension(".decisions.csv").string();
}

} // namespace tallyra
