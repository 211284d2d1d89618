#pragma once

#include "marker_formats/foreign_count.h"
#include "marker_formats/json_document.h"

#include <string>

namespace tallyra {

// QuPath's GeoJSON (File > Export objects as GeoJSON, exportObjectsToGeoJson;
// the adapters PathObjectTypeAdapters and ROITypeAdapters in qupath-core):
// a FeatureCollection, or a bare array of features, or one feature. A
// points annotation is a feature whose geometry is a MultiPoint (a Point
// for one point) of [x, y] pairs, in picture pixels from the top-left
// corner (PixelCentre::AtHalf), its class in properties.classification:
// {"name": "Tumor", "color": [r, g, b]} since QuPath 0.4, "names" for a
// derived class, "colorRGB" before. A plane other than the first is
// geometry.plane {"c": -1, "z": 2, "t": 0} (ROITypeAdapters writes the
// ROI's ImagePlane there): z and t from 0, as Tallyra's planes; c, the
// channel, places no point, a plane holding every channel, and QuPath
// gives -1 for all of them.
//
// Features of other shapes (regions, cells) hold no markers and are passed
// over; a file of nothing but them is refused, as it is no count.
// Raises Error naming the element of the first fault.
ForeignCount ReadQupathGeojson(const Json &document);

// A FeatureCollection of one MultiPoint annotation per class with
// markers, in the class's order, as QuPath's points tool makes one points
// object per class and plane: a count on several planes has one per class
// and plane, plane after plane, each off the first plane with its
// geometry.plane. The class is classification {"name", "color"}, a class
// without a name unclassified.
std::string QupathGeojsonText(const ForeignCount &count);

} // namespace tallyra
