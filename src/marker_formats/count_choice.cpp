#include "marker_formats/count_choice.h"

#include "base/error.h"
#include "base/visible_text.h"
#include "marker_formats/picture_name.h"

namespace tallyra {

namespace {

constexpr std::size_t kNamesShown = 5;

std::string Listed(const std::vector<std::string> &names)
{
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i)
        list += (i > 0 ? ", " : "") + VisibleText(names[i]);
    if (names.size() > kNamesShown)
        list += " and " + std::to_string(names.size() - kNamesShown) + " more";
    return list;
}

} // namespace

std::optional<std::string> ChosenCount(const std::vector<std::string> &names, const std::optional<std::string> &wanted)
{
    if (wanted) {
        for (const std::string &name : names) {
            if (name == *wanted)
                return name;
        }
        for (const std::string &name : names) {
            if (PictureFileName(name) == PictureFileName(*wanted))
                return name;
        }
        if (names.empty())
            return std::nullopt;
        throw Error("the file holds no picture named '" + VisibleText(*wanted) + "' (it holds " + Listed(names) + ")");
    }
    if (names.size() > 1)
        throw Error("the file holds the markers of several pictures (" + Listed(names) + "); choose one with --image");
    if (names.empty())
        return std::nullopt;
    return names.front();
}

} // namespace tallyra
