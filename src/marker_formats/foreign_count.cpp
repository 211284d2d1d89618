#include "marker_formats/foreign_count.h"

#include "base/visible_text.h"

namespace tallyra {

PlaneColumns PlaneColumnsOf(const ForeignCount &count) { return PlaneColumnsOf(count.markers); }

std::string DescribeClass(const ForeignClass &foreignClass)
{
    const std::string quoted = std::string("'").append(VisibleText(foreignClass.name)).append("'");
    if (foreignClass.type)
        return "type " + std::to_string(*foreignClass.type) + " (" + quoted + ")";
    return foreignClass.name.empty() ? std::string("(no class)") : quoted;
}

} // namespace tallyra
