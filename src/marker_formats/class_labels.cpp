#include "marker_formats/class_labels.h"

#include "markers/marker_class.h"

namespace tallyra {

ClassLabels LetterLabels()
{
    ClassLabels labels;
    for (MarkerClass c : kMarkerClasses)
        labels[std::size_t(ClassIndex(c))] = ForeignClass{std::string(1, ClassLetter(c)), std::nullopt, std::nullopt};
    return labels;
}

namespace {

// A class that no one named: called by its letter, or by "Type N" as the
// Cell Counter plug-in calls a type it was given no name for.
bool IsUnnamed(const std::optional<ForeignClass> &label, MarkerClass c)
{
    if (!label)
        return true;
    if (label->type)
        return label->name == "Type " + std::to_string(*label->type);
    return label->name == std::string(1, ClassLetter(c));
}

} // namespace

ClassLabels WithClassNames(ClassLabels labels, const ClassNames &names)
{
    for (MarkerClass c : kMarkerClasses) {
        auto &label = labels[std::size_t(ClassIndex(c))];
        if (names.IsNamed(c) && IsUnnamed(label, c))
            label = ForeignClass{names.NameOf(c), std::nullopt, std::nullopt};
    }
    return labels;
}

} // namespace tallyra
