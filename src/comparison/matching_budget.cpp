/*
 * Ends a matching that goes past its budget by raising an error that names the radius.
 */
#include "comparison/matching_budget.h"

#include "base/error.h"

#include <string>

namespace tallyra {

void MatchingBudget::Exceeded() const
{
    throw Error("Too many markers lie within " + std::to_string(radius_)
                + " pixels of each other to match them; a smaller radius helps");
}

} // namespace tallyra
