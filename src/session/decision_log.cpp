#include "session/decision_log.h"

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

} // namespace tallyra
