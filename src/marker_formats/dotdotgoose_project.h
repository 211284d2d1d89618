#pragma once

#include "marker_formats/foreign_count.h"
#include "marker_formats/json_document.h"

#include <optional>
#include <string>

namespace tallyra {

// DotDotGoose's project file, .pnt (Canvas.package_points and load_points
// in ddg/canvas.py of persts/DotDotGoose): a JSON object
//
//   {"classes": ["Adult", "Chick"],
//    "points": {"IMG_0001.JPG": {"Adult": [{"x": 12.5, "y": 40.25}, ...]}},
//    "colors": {"Adult": [255, 0, 0], ...},
//    "metadata": {"survey_id": "", "coordinates": {}}, ...}
//
// keyed by the pictures' file names, one project counting many pictures;
// the chosen one is read (ChosenCount). x and y are Qt's scene position of
// the click over the picture placed at (0, 0) (PixelCentre::AtHalf). The
// class list fixes the order of the classes; where a project keeps no
// "classes" list the keys of "colors" stand for it, and a class met only
// among the points comes after them.
// Raises Error naming the element of the first fault.
ForeignCount ReadDotDotGooseProject(const Json &project, const std::optional<std::string> &chosenPicture);

// A project of the one picture, named by its file name, with everything
// DotDotGoose needs to load it: the classes, their colours and the
// metadata. DotDotGoose counts flat pictures: a count with markers on
// planes after the first is refused, as flattening it would count a cell
// once on every plane it was marked on.
std::string DotDotGooseProjectText(const ForeignCount &count);

} // namespace tallyra
