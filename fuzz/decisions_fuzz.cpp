/*
 * Runs each input through the decisions parser and, if it is accepted, through the writer and the
 * parser again; a broken rule aborts, so the fuzzer sees a crash, while text refused with an Error
 * just ends the run.
 */
#include "base/error.h"
#include "comparison/decisions_file.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

using namespace tallyra;

namespace {

[[noreturn]] void Finding(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

std::optional<std::vector<Decision>> Parsed(std::string_view text)
{
    try {
        return ParseDecisions(text);
    } catch (const Error &) {
        return std::nullopt;
    }
}

} // namespace

// Decisions taken from any text name a marker each and, written again,
// read back the same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto decisions = Parsed(std::string_view(reinterpret_cast<const char *>(data), size));
    if (!decisions)
        return 0;
    for (const Decision &d : *decisions)
        if (!d.thisClass && !d.otherClass)
            Finding("a decision that names no marker");
    // `decisions` holds a value here, so the nullopt of a refused rewrite differs from it and is
    // reported as well.
    if (Parsed(DecisionsText(*decisions)) != decisions)
        Finding("the decisions written read back otherwise");
    return 0;
}
