#pragma once

#include "markers/class_names.h"
#include "marker_formats/class_labels.h"
#include "marker_formats/class_map.h"
#include "marker_formats/foreign_count.h"
#include "marker_formats/marker_file_content.h"

#include <string>
#include <vector>

namespace tallyra {

// The count in Tallyra's classes, each class placed by the map or, where
// none is given, by the lab's names and the default rules. The labels are
// the file's classes where one class took a letter, the letter itself
// elsewhere. Raises as ClassMap::Resolve does.
MarkerFileContent TallyraCount(ForeignCount count, const ClassMap &map, const ClassNames &names = {});

// The count in another program's classes: the labelled classes in the
// order R, G, B, K, whether or not they have markers, each in the colour
// Tallyra draws its class in. Raises Error naming
// a class that has markers and no label.
ForeignCount LabelledCount(const std::vector<MarkerLine> &markers, const std::string &image, const ClassLabels &labels);

} // namespace tallyra
