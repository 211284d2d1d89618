#include "marker_formats/dotdotgoose_project.h"

#include "base/error.h"
#include "marker_formats/class_numbering.h"
#include "marker_formats/count_choice.h"
#include "marker_formats/error_place.h"
#include "marker_formats/json_document.h"
#include "marker_formats/picture_name.h"
#include "marker_formats/pixel_centre.h"

#include <algorithm>

namespace tallyra {

namespace {

using json = Json;

void DeclaredClasses(const json &project, ClassNumbering &numbering)
{
    if (const auto classes = project.find("classes"); classes != project.end()) {
        for (std::size_t i = 0; i < JsonArray(*classes, "classes").size(); ++i)
            numbering.IndexOf({JsonString((*classes)[i], JsonItem("classes", i)), std::nullopt, std::nullopt});
        return;
    }
    if (const auto colors = project.find("colors"); colors != project.end()) {
        for (const auto &[name, color] : JsonObject(*colors, "colors").items())
            numbering.IndexOf({name, std::nullopt, std::nullopt});
    }
}

// The pixel of a point's coordinate; an Error names the member, ".x ...",
// for the point's path to be placed before it.
std::int32_t Pixel(const json &point, const char *axis)
{
    const auto value = point.find(axis);
    if (value == point.end())
        throw Error(std::string(" has no ") + axis);
    const std::string member = std::string(".") + axis;
    if (!value->is_number())
        throw Error(member + " is not a number");
    const auto pixel = PixelOf(value->get<double>(), PixelCentre::AtHalf);
    if (!pixel)
        throw Error(member + " lies beyond the coordinates Tallyra keeps");
    return *pixel;
}

} // namespace

ForeignCount ReadDotDotGooseProject(const Json &project, const std::optional<std::string> &chosenPicture)
{
    if (!project.is_object())
        throw Error("the file holds no DotDotGoose project object");
    ForeignCount count;
    ClassNumbering numbering(count.classes);
    DeclaredClasses(project, numbering);
    const auto points = project.find("points");
    if (points == project.end())
        return count;
    std::vector<std::string> pictures;
    std::vector<std::string> counted;
    for (const auto &[picture, classes] : JsonObject(*points, "points").items()) {
        pictures.push_back(picture);
        if (!JsonObject(classes, JsonMember("points", picture)).empty())
            counted.push_back(picture);
    }
    // DotDotGoose lists every picture of its folder, counted or not; one
    // not counted is taken when named, or when it is the only one.
    const bool amongAll = chosenPicture || (counted.empty() && pictures.size() == 1);
    const std::optional<std::string> picture = ChosenCount(amongAll ? pictures : counted, chosenPicture);
    if (!picture)
        return count;
    count.image = *picture;
    const std::string picturePath = JsonMember("points", *picture);
    for (const auto &[className, list] : points->find(*picture)->items()) {
        const std::string listPath = JsonMember(picturePath, className);
        const std::size_t classIndex = numbering.IndexOf({className, std::nullopt, std::nullopt});
        for (std::size_t i = 0; i < JsonArray(list, listPath).size(); ++i) {
            const json &point = list[i];
            Placed([&listPath, i] { return JsonItem(listPath, i); },
                   [&] {
                       if (!point.is_object())
                           throw Error(" is not an object");
                       count.markers.push_back({classIndex, Pixel(point, "x"), Pixel(point, "y")});
                   });
        }
    }
    return count;
}

std::string DotDotGooseProjectText(const ForeignCount &count)
{
    // Flattened, the planes' markers would count each cell of a stack once
    // a plane it shows on.
    const auto offFirst = std::count_if(count.markers.begin(), count.markers.end(),
                                        [](const ForeignMarker &m) { return !m.plane.Flat(); });
    if (offFirst > 0)
        throw Error(std::to_string(offFirst) + (offFirst == 1 ? " marker lies" : " markers lie")
                    + " on planes after the first; a DotDotGoose project counts flat pictures and keeps no plane, "
                      "so write a format that does (Tallyra's text, Cell Counter, QuPath, napari or points)");
    json classes = json::array();
    json colors = json::object();
    std::vector<json> lists(count.classes.size(), json::array());
    for (const ForeignMarker &m : count.markers)
        lists[m.classIndex].push_back(
            {{"x", CentreOf(m.x, PixelCentre::AtHalf)}, {"y", CentreOf(m.y, PixelCentre::AtHalf)}});
    json picturePoints = json::object();
    for (std::size_t i = 0; i < count.classes.size(); ++i) {
        const ForeignClass &foreignClass = count.classes[i];
        classes.push_back(foreignClass.name);
        const Rgb color = foreignClass.color.value_or(kBlack);
        colors[foreignClass.name] = json::array({color.r, color.g, color.b});
        if (!lists[i].empty())
            picturePoints[foreignClass.name] = std::move(lists[i]);
    }
    const json project{
        {"classes", classes},
        {"points", {{PictureFileName(count.image), picturePoints}}},
        {"colors", colors},
        {"metadata", {{"survey_id", ""}, {"coordinates", json::object()}}},
        {"custom_fields", {{"fields", json::array()}, {"data", json::object()}}},
    };
    return JsonText(project) + "\n";
}

} // namespace tallyra
