/*
 * Splits the words of the command line into the class names and the series. Words are taken from
 * left to right, the option in either of its two spellings, and the first fault ends the parsing
 * with an Error.
 */
#include "session/start_arguments.h"

#include "base/error.h"

namespace tallyra {

namespace {

const std::string kOptionNamed = "option " + std::string(kClassNamesOption);

ClassNames NamesOf(std::string_view value)
{
    try {
        return ClassNames::Parse(value);
    } catch (const Error &e) {
        // Puts the option's name before the parser's message, so the reader learns which word was
        // at fault.
        throw Error(kOptionNamed + ": " + e.what());
    }
}

} // namespace

StartArguments ParseStartArguments(const std::vector<std::string> &words)
{
    StartArguments start;
    const std::string joinedPrefix = std::string(kClassNamesOption) + "=";
    for (auto word = words.begin(); word != words.end(); ++word) {
        if (*word == "--") {
            // Words after "--" are taken as they are, even one that reads "--class-names".
            start.series.insert(start.series.end(), word + 1, words.end());
            break;
        }
        std::optional<std::string_view> value;
        if (word->starts_with(joinedPrefix)) {
            // Only the "=" of the prefix is cut off: "--class-names=R=NeuN+" leaves "R=NeuN+". An
            // empty rest still counts as a value and goes to NamesOf, not to the series.
            value = std::string_view(*word).substr(joinedPrefix.size());
        } else if (*word == kClassNamesOption) {
            if (word + 1 == words.end())
                throw Error(kOptionNamed + " needs the names, as R=NeuN+,G=GFP+,B=double");
            value = *++word;
        }
        if (!value) {
            start.series.push_back(*word);
            continue;
        }
        if (start.names)
            throw Error(kOptionNamed + " given more than once");
        start.names = NamesOf(*value);
    }
    return start;
}

} // namespace tallyra
