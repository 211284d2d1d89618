/*
 * Parses each input twice, as lines and as a comma-separated list, and checks every set of names
 * that either parser accepts. A refusal by Error ends that attempt quietly, while a broken rule
 * prints its message and aborts, which the fuzzer records as a crash.
 */
#include "base/error.h"
#include "markers/class_names.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

using namespace tallyra;

namespace {

[[noreturn]] void Finding(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// An Error becomes nullopt, which compares unequal to any ClassNames, so in CheckTaken a refused
// rewrite counts as a finding too.
template <typename Parse>
std::optional<ClassNames> Parsed(Parse parse)
{
    try {
        return parse();
    } catch (const Error &) {
        return std::nullopt;
    }
}

// Names taken must lead back to their classes, and written again, one a
// line or split by commas, give the same names.
void CheckTaken(const ClassNames &names)
{
    std::string lines;
    std::string entries;
    for (MarkerClass c : kMarkerClasses) {
        if (!names.IsNamed(c))
            continue;
        if (names.ClassNamed(names.NameOf(c)) != c)
            Finding("a name leads to another class");
        const std::string entry = ClassLetter(c) + ("=" + names.NameOf(c));
        lines += entry + "\r\n";
        entries += (entries.empty() ? "" : ",") + entry;
    }
    if (Parsed([&] { return ClassNames::ParseLines(lines); }) != names)
        Finding("the names one a line read back otherwise");
    // Without names `entries` is empty, and only the line form is required to accept empty text.
    if (!names.empty() && Parsed([&] { return ClassNames::Parse(entries); }) != names)
        Finding("the names split by commas read back otherwise");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    if (const auto names = Parsed([&] { return ClassNames::ParseLines(text); }))
        CheckTaken(*names);
    if (const auto names = Parsed([&] { return ClassNames::Parse(text); }))
        CheckTaken(*names);
    return 0;
}
