#include "session/decision_log.h"

#include <algorithm>

namespace tallyra {

std::uint32_t DecisionLog::Add(const std::string &countPath, const Decision &decision)
{
    entries_.push_back({countPath, decision});
    return std::uint32_t(entries_.size() - 1);
}

void DecisionLog::SetInForce(std::uint32_t number, bool inForce)
{
    if (number < entries_.size())
        entries_[number].inForce = inForce;
}

std::vector<Decision> DecisionLog::InForce(const std::string &countPath) const
{
    std::vector<Decision> decisions;
    for (const Entry &entry : entries_)
        if (entry.inForce && entry.countPath == countPath)
            decisions.push_back(entry.decision);
    return decisions;
}

bool DecisionLog::Made(const std::string &countPath) const
{
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry &entry) { return entry.countPath == countPath; });
}

bool DecisionLog::Unwritten(const std::string &countPath) const
{
    const auto written = written_.find(countPath);
    return InForce(countPath) != (written == written_.end() ? std::vector<Decision>() : written->second);
}

void DecisionLog::Clear()
{
    entries_.clear();
    written_.clear();
}

} // namespace tallyra
