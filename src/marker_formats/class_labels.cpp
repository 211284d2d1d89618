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

} // namespace tallyra
