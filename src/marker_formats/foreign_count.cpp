#include "marker_formats/foreign_count.h"

namespace tallyra {

std::string DescribeClass(const ForeignClass &foreignClass)
{
    const std::string quoted = "'" + foreignClass.name + "'";
    if (foreignClass.type)
        return "type " + std::to_string(*foreignClass.type) + " (" + quoted + ")";
    return foreignClass.name.empty() ? std::string("(no class)") : quoted;
}

} // namespace tallyra
