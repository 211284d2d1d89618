/*
 * Keeps decisions as entries that are flagged rather than erased, so the number Add gives stays
 * the entry's index through undo and redo. The queries filter that one list by count file and
 * flag.
 */
#include "session/decision_log.h"

#include <algorithm>

namespace tallyra {

std::uint32_t DecisionLog::Add(const std::string &countPath, const Decision &decision)
{
    entries_.push_back({{countPath, decision}});
    return std::uint32_t(entries_.size() - 1);
}

std::optional<SecondCountDecision> DecisionLog::SetInForce(std::uint32_t number, bool inForce)
{
    // An unknown number or a flag already as asked yields nothing, so a result means a real
    // change.
    if (number >= entries_.size() || entries_[number].inForce == inForce)
        return std::nullopt;
    entries_[number].inForce = inForce;
    return entries_[number].decided;
}

std::vector<Decision> DecisionLog::InForce(const std::string &countPath) const
{
    std::vector<Decision> decisions;
    for (const Entry &entry : entries_)
        if (entry.inForce && entry.decided.countPath == countPath)
            decisions.push_back(entry.decided.decision);
    return decisions;
}

std::vector<SecondCountDecision> DecisionLog::AllInForce() const
{
    std::vector<SecondCountDecision> decisions;
    for (const Entry &entry : entries_)
        if (entry.inForce)
            decisions.push_back(entry.decided);
    return decisions;
}

bool DecisionLog::Made(const std::string &countPath) const
{
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry &entry) { return entry.decided.countPath == countPath; });
}

bool DecisionLog::Unwritten(const std::string &countPath) const
{
    const auto written = written_.find(countPath);
    // A file never marked as written compares as an empty list, so one decision added and then
    // taken back leaves nothing unwritten.
    return InForce(countPath) != (written == written_.end() ? std::vector<Decision>() : written->second);
}

void DecisionLog::Clear()
{
    // Numbers start again from 0, so one kept from before would name another decision.
    entries_.clear();
    written_.clear();
}

} // namespace tallyra
