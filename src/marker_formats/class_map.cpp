#include "marker_formats/class_map.h"

#include "base/error.h"

#include <algorithm>
#include <charconv>

namespace tallyra {

namespace {

constexpr std::size_t kClassCount = kMarkerClasses.size();

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A Cell Counter type number: digits only, 1 or more.
std::optional<int> TypeNumber(std::string_view text)
{
    int value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || text.front() == '-' || error != std::errc() || stop != end || value < 1)
        return std::nullopt;
    return value;
}

std::vector<bool> ClassesWithMarkers(const ForeignCount &count)
{
    std::vector<bool> used(count.classes.size(), false);
    for (const ForeignMarker &m : count.markers)
        used[m.classIndex] = true;
    return used;
}

std::optional<MarkerClass> LetterNamed(const std::string &name)
{
    return name.size() == 1 && std::string_view("RGBK").find(name[0]) != std::string_view::npos
               ? ClassFromLetter(name[0])
               : std::nullopt;
}

} // namespace

ClassMap ClassMap::Parse(std::string_view text)
{
    ClassMap map;
    if (Trimmed(text).empty())
        throw Error("no class given; entries are LETTER=CLASS, such as R=Ki67+");
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view entry = Trimmed(text.substr(0, comma));
        const std::size_t equals = entry.find('=');
        if (equals == std::string_view::npos)
            throw Error("'" + std::string(entry) + "' is not LETTER=CLASS, such as R=Ki67+");
        const std::string_view letter = Trimmed(entry.substr(0, equals));
        const auto markerClass = letter.size() == 1 ? ClassFromLetter(letter[0]) : std::nullopt;
        if (!markerClass)
            throw Error("'" + std::string(letter) + "' in '" + std::string(entry)
                        + "' is not one of Tallyra's classes R, G, B and K");
        const std::string value(Trimmed(entry.substr(equals + 1)));
        if (std::any_of(map.entries_.begin(), map.entries_.end(), [&](const Entry &e) { return e.value == value; }))
            throw Error("class '" + value + "' is given twice");
        map.entries_.push_back({*markerClass, value});
        if (comma == std::string_view::npos)
            return map;
        text.remove_prefix(comma + 1);
    }
}

std::vector<std::optional<MarkerClass>> ClassMap::Resolve(const ForeignCount &count, const ClassNames &names) const
{
    return IsGiven() ? ResolveGiven(count) : ResolveDefault(count, names);
}

std::vector<std::optional<MarkerClass>> ClassMap::ResolveDefault(const ForeignCount &count,
                                                                 const ClassNames &names) const
{
    std::vector<std::optional<MarkerClass>> places(count.classes.size());
    const std::vector<bool> used = ClassesWithMarkers(count);
    // The class that took each letter by the lab's name for it.
    std::array<std::optional<std::size_t>, kClassCount> namedBy{};
    for (std::size_t i = 0; i < places.size(); ++i) {
        places[i] = names.ClassNamed(count.classes[i].name);
        if (places[i])
            namedBy[std::size_t(ClassIndex(*places[i]))] = i;
    }
    const bool cellCounter =
        std::any_of(count.classes.begin(), count.classes.end(), [](const ForeignClass &c) { return c.type; });
    if (cellCounter) {
        for (std::size_t i = 0; i < places.size(); ++i) {
            const std::optional<int> type = count.classes[i].type;
            if (places[i] || !type || *type < 1 || std::size_t(*type) > kClassCount)
                continue;
            const MarkerClass byType = kMarkerClasses[std::size_t(*type - 1)];
            const std::optional<std::size_t> named = namedBy[std::size_t(ClassIndex(byType))];
            if (!named) {
                places[i] = byType;
            } else if (used[i]) {
                // Two classes of one letter would pass for one.
                throw Error(DescribeClass(count.classes[i]) + " would become " + ClassLetter(byType) + ", which "
                            + DescribeClass(count.classes[*named])
                            + " takes by its name; give --classes to say where it goes");
            }
        }
    } else {
        std::array<bool, kClassCount> taken{};
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (!places[i])
                places[i] = LetterNamed(count.classes[i].name);
            if (places[i])
                taken[std::size_t(ClassIndex(*places[i]))] = true;
        }
        std::size_t next = 0;
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (places[i])
                continue;
            while (next < kClassCount && taken[next])
                ++next;
            if (next == kClassCount)
                break;
            places[i] = kMarkerClasses[next];
            taken[next] = true;
        }
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (used[i] && !places[i]) {
            std::string rule = cellCounter ? "Cell Counter's types 1 to 4 become R, G, B and K"
                                           : "the first four classes of the file become R, G, B and K, "
                                             "a class named R, G, B or K keeping its letter";
            if (!names.empty())
                rule += ", a class of the lab's names taking its letter first";
            throw Error(DescribeClass(count.classes[i]) + " has no place among Tallyra's four classes: " + rule
                        + "; give --classes to say where it goes");
        }
    }
    return places;
}

std::vector<std::optional<MarkerClass>> ClassMap::ResolveGiven(const ForeignCount &count) const
{
    std::vector<std::optional<MarkerClass>> places(count.classes.size());
    const std::vector<bool> used = ClassesWithMarkers(count);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const ForeignClass &foreignClass = count.classes[i];
        for (const Entry &entry : entries_) {
            const bool named =
                entry.value == foreignClass.name || (foreignClass.type && TypeNumber(entry.value) == foreignClass.type);
            if (!named)
                continue;
            if (places[i] && *places[i] != entry.markerClass && used[i])
                throw Error(DescribeClass(foreignClass) + " is given to both " + ClassLetter(*places[i]) + " and "
                            + ClassLetter(entry.markerClass) + " in --classes");
            places[i] = places[i].value_or(entry.markerClass);
        }
        if (used[i] && !places[i])
            throw Error(DescribeClass(foreignClass) + " has markers but no place in --classes");
    }
    return places;
}

ClassLabels ClassMap::Labels() const
{
    ClassLabels labels;
    for (const Entry &entry : entries_) {
        auto &label = labels[std::size_t(ClassIndex(entry.markerClass))];
        if (!label)
            label = ForeignClass{entry.value, TypeNumber(entry.value), std::nullopt};
    }
    return labels;
}

} // namespace tallyra
