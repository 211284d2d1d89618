#include "marker_formats/count_conversion.h"

#include "base/error.h"

namespace tallyra {

MarkerFileContent TallyraCount(ForeignCount count, const ClassMap &map, const ClassNames &names)
{
    const std::vector<std::optional<MarkerClass>> places = map.Resolve(count, names);
    MarkerFileContent content;
    content.image = std::move(count.image);
    content.markers.reserve(count.markers.size());
    for (const ForeignMarker &m : count.markers)
        content.markers.push_back({*places[m.classIndex], m.x, m.y, m.plane});
    std::array<int, 4> sources{};
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (places[i])
            ++sources[std::size_t(ClassIndex(*places[i]))];
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (places[i] && sources[std::size_t(ClassIndex(*places[i]))] == 1)
            content.labels[std::size_t(ClassIndex(*places[i]))] = count.classes[i];
    }
    return content;
}

ForeignCount LabelledCount(const std::vector<MarkerLine> &markers, const std::string &image, const ClassLabels &labels)
{
    ForeignCount count;
    count.image = image;
    std::array<std::size_t, 4> indices{};
    for (MarkerClass c : kMarkerClasses) {
        if (const auto &label = labels[std::size_t(ClassIndex(c))]) {
            indices[std::size_t(ClassIndex(c))] = count.classes.size();
            count.classes.push_back(*label);
            count.classes.back().color = ClassColor(c);
        }
    }
    count.markers.reserve(markers.size());
    for (const MarkerLine &m : markers) {
        const std::size_t c = std::size_t(ClassIndex(m.markerClass));
        if (!labels[c])
            throw Error(std::string("class ") + ClassLetter(m.markerClass) + " has markers but no place in --classes");
        count.markers.push_back({indices[c], m.x, m.y, m.plane});
    }
    return count;
}

} // namespace tallyra
