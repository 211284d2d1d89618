#include "batch/arguments.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace tallyra::batch {

namespace {

bool IsHelp(std::string_view word) { return word == "-h" || word == "--help"; }

const Option *Find(std::span<const Option> options, std::string_view word)
{
    const auto found = std::find_if(options.begin(), options.end(), [word](const Option &o) {
        return o.name == word || (!o.shortName.empty() && o.shortName == word);
    });
    return found == options.end() ? nullptr : &*found;
}

bool LooksLikeOption(std::string_view word) { return word.size() > 1 && word[0] == '-'; }

} // namespace

Arguments::Arguments(std::span<const std::string> words, std::span<const Option> options)
{
    const auto optionsEnd = std::find(words.begin(), words.end(), "--");
    if (std::any_of(words.begin(), optionsEnd, IsHelp)) {
        helpWanted_ = true;
        return;
    }
    for (auto word = words.begin(); word != words.end(); ++word) {
        if (word == optionsEnd) {
            operands_.insert(operands_.end(), word + 1, words.end());
            return;
        }
        if (!LooksLikeOption(*word)) {
            operands_.push_back(*word);
            continue;
        }
        const std::size_t equals = word->find('=');
        const bool joined = word->starts_with("--") && equals != std::string::npos;
        const std::string_view written = joined ? std::string_view(*word).substr(0, equals) : *word;
        const Option *option = Find(options, written);
        if (!option)
            throw UsageError("unknown option '" + std::string(written) + "'");
        const std::string name(option->name);
        if (values_.contains(name))
            throw UsageError("option " + name + " given more than once");
        if (!option->takesValue) {
            if (joined)
                throw UsageError("option " + name + " takes no value");
            values_[name];
        } else if (joined) {
            values_[name] = word->substr(equals + 1);
        } else if (word + 1 == optionsEnd) {
            throw UsageError("option " + name + " needs a value");
        } else {
            values_[name] = *++word;
        }
    }
}

std::optional<std::string> Arguments::Value(std::string_view name) const
{
    const auto found = values_.find(name);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

std::string Arguments::Required(std::string_view name) const
{
    const auto value = Value(name);
    if (!value)
        throw UsageError("option " + std::string(name) + " is required");
    return *value;
}

void Arguments::RefuseOperands() const
{
    if (!operands_.empty())
        throw UsageError("unexpected argument '" + operands_.front() + "'");
}

std::optional<double> FiniteDecimal(const std::string &text)
{
    double value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int Arguments::Number(std::string_view name, int smallest, int largest, int fallback) const
{
    const auto text = Value(name);
    if (!text)
        return fallback;
    int value = 0;
    const char *end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc() || stop != end || value < smallest || value > largest) {
        const std::string range = largest == INT_MAX
                                      ? "of at least " + std::to_string(smallest)
                                      : "from " + std::to_string(smallest) + " to " + std::to_string(largest);
        throw UsageError("option " + std::string(name) + " takes a whole number " + range + ", not '" + *text + "'");
    }
    return value;
}

} // namespace tallyra::batch
