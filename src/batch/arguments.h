#pragma once

#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tallyra::batch {

// An option a command takes.
struct Option {
    std::string_view name;      // "--output"
    std::string_view shortName; // "-o", or empty
    bool takesValue;
};

// A command line that cannot be run as given; ends the program with status 2.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string &message) : std::runtime_error(message) {}
};

// The words after the command name: options (given once each, as "--name
// VALUE", "--name=VALUE" or "-o VALUE") and operands. "--" ends the options.
class Arguments {
public:
    // Raises UsageError for an unknown or repeated option or a missing value.
    // With -h or --help among the options nothing else is checked.
    Arguments(std::span<const std::string> words, std::span<const Option> options);

    bool HelpWanted() const { return helpWanted_; }
    bool Has(std::string_view name) const { return values_.contains(name); }
    std::optional<std::string> Value(std::string_view name) const;
    // Raises UsageError when the option is missing.
    std::string Required(std::string_view name) const;
    // The option's whole number within [smallest, largest], or `fallback`
    // when it is not given; raises UsageError for anything else.
    int Number(std::string_view name, int smallest, int largest, int fallback) const;
    const std::vector<std::string> &Operands() const { return operands_; }
    // Raises UsageError when words other than options were given.
    void RefuseOperands() const;

private:
    bool helpWanted_ = false;
    std::map<std::string, std::string, std::less<>> values_;
    std::vector<std::string> operands_;
};

// The whole of `text` as a finite decimal number, such as an option's
// value; none for anything else.
std::optional<double> FiniteDecimal(const std::string &text);

} // namespace tallyra::batch
