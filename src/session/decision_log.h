#pragma once

#include "comparison/disagreement_decisions.h"
#include "journal/journal_format.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tallyra {

// The decisions made on second counts' disagreements while one picture is
// shown, each with the file of the count it was made on: undo and redo take
// a decision back and make it again by its number, and a count shown again
// from its file finds its decisions in force.
class DecisionLog {
public:
    // Records a decision in force on the count of the file; its number
    // stays while the log lasts.
    std::uint32_t Add(const std::string &countPath, const Decision &decision);
    // A decision taken back (false) or made again (true): the decision, when
    // that changed it; a number the log does not hold is passed over.
    std::optional<SecondCountDecision> SetInForce(std::uint32_t number, bool inForce);
    // The decisions in force on the count of the file, in the order made.
    std::vector<Decision> InForce(const std::string &countPath) const;
    // The decisions in force on every count, in the order made.
    std::vector<SecondCountDecision> AllInForce() const;
    // Whether a decision was ever made on the count of the file.
    bool Made(const std::string &countPath) const;
    // Whether the decisions in force on the count of the file are other
    // than when MarkWritten was last told of them, or than none before.
    bool Unwritten(const std::string &countPath) const;
    void MarkWritten(const std::string &countPath) { written_[countPath] = InForce(countPath); }
    void Clear();

private:
    struct Entry {
        SecondCountDecision decided;
        bool inForce = true;
    };
    std::vector<Entry> entries_;
    std::map<std::string, std::vector<Decision>> written_;
};

} // namespace tallyra
