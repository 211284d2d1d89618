#include "marker_formats/qupath_geojson.h"

#include "base/error.h"
#include "marker_formats/class_numbering.h"
#include "marker_formats/error_place.h"
#include "marker_formats/json_document.h"
#include "marker_formats/pixel_centre.h"

#include <limits>
#include <map>

namespace tallyra {

namespace {

using json = Json;

// QuPath joins the names of a derived class so (PathClass.toString).
constexpr const char *kDerivedClassSeparator = ": ";

std::string ClassName(const json &feature, const std::string &path)
{
    const auto properties = feature.find("properties");
    if (properties == feature.end() || !properties->is_object())
        return {};
    const auto classification = properties->find("classification");
    if (classification == properties->end() || classification->is_null())
        return {};
    const std::string where = JsonMember(JsonMember(path, "properties"), "classification");
    if (classification->is_string())
        return classification->get<std::string>();
    JsonObject(*classification, where);
    if (const auto name = classification->find("name"); name != classification->end())
        return JsonString(*name, JsonMember(where, "name"));
    const auto names = classification->find("names");
    if (names == classification->end())
        return {};
    std::string joined;
    const std::string namesPath = JsonMember(where, "names");
    for (std::size_t i = 0; i < JsonArray(*names, namesPath).size(); ++i) {
        if (i > 0)
            joined += kDerivedClassSeparator;
        joined += JsonString((*names)[i], JsonItem(namesPath, i));
    }
    return joined;
}

std::int32_t PlaneIndex(const json &plane, const char *axis, const std::string &path)
{
    const auto found = plane.find(axis);
    if (found == plane.end())
        return 0;
    if (!found->is_number_integer())
        throw Error(JsonMember(path, axis) + " is not a whole number");
    const auto value = found->get<long long>();
    if (value < 0 || value > std::numeric_limits<std::int32_t>::max())
        throw Error(JsonMember(path, axis) + " " + std::to_string(value) + " is not a plane: a whole number from 0");
    return std::int32_t(value);
}

// QuPath leaves the plane out for the first; c, the channel, places no
// point.
MarkerPlane PlaneOf(const json &geometry, const std::string &path)
{
    const auto plane = geometry.find("plane");
    if (plane == geometry.end())
        return {};
    const std::string where = JsonMember(path, "plane");
    JsonObject(*plane, where);
    return {PlaneIndex(*plane, "z", where), PlaneIndex(*plane, "t", where)};
}

// The pixel of a pair's coordinate; an Error names the item, "[1] ...",
// for the pair's path to be placed before it.
std::int32_t Pixel(const json &pair, std::size_t axis)
{
    const std::string item = JsonItem("", axis);
    if (!pair[axis].is_number())
        throw Error(item + " is not a number");
    const auto pixel = PixelOf(pair[axis].get<double>(), PixelCentre::AtHalf);
    if (!pixel)
        throw Error(item + " lies beyond the coordinates Tallyra keeps");
    return *pixel;
}

// The [x, y] pairs of a Point or MultiPoint geometry.
template <typename OnPoint>
void ForEachPoint(const json &geometry, bool multiple, const std::string &path, OnPoint onPoint)
{
    const std::string where = JsonMember(path, "coordinates");
    const auto coordinates = geometry.find("coordinates");
    if (coordinates == geometry.end())
        throw Error(path + " has no coordinates");
    auto pair = [&](const json &element, auto pairPath) {
        Placed(pairPath, [&] {
            if (!element.is_array() || element.size() < 2)
                throw Error(" is not an [x, y] pair");
            onPoint(Pixel(element, 0), Pixel(element, 1));
        });
    };
    if (!multiple) {
        pair(*coordinates, [&where]() -> const std::string & { return where; });
        return;
    }
    for (std::size_t i = 0; i < JsonArray(*coordinates, where).size(); ++i)
        pair((*coordinates)[i], [&where, i] { return JsonItem(where, i); });
}

// Calls onFeature(feature, path) for each feature of a FeatureCollection,
// a bare array of features or a single feature.
template <typename OnFeature>
void ForEachFeature(const json &document, OnFeature onFeature)
{
    const json *features = &document;
    std::string path;
    if (document.is_object()) {
        const auto type = document.find("type");
        if (type != document.end() && *type == "Feature") {
            onFeature(document, std::string("the feature"));
            return;
        }
        const auto found = document.find("features");
        if (found == document.end())
            throw Error("the file is neither a GeoJSON FeatureCollection nor a Feature");
        path = "features";
        features = &JsonArray(*found, path);
    } else if (!document.is_array()) {
        throw Error("the file holds no GeoJSON object");
    }
    for (std::size_t i = 0; i < features->size(); ++i)
        onFeature((*features)[i], JsonItem(path, i));
}

json ColorOf(Rgb c) { return json::array({c.r, c.g, c.b}); }

} // namespace

ForeignCount ReadQupathGeojson(const Json &document)
{
    ForeignCount count;
    ClassNumbering numbering(count.classes);
    std::size_t otherShapes = 0;
    ForEachFeature(document, [&](const json &element, const std::string &featurePath) {
        const json &feature = JsonObject(element, featurePath);
        const auto geometry = feature.find("geometry");
        const std::string geometryPath = JsonMember(featurePath, "geometry");
        if (geometry == feature.end() || geometry->is_null()) {
            ++otherShapes;
            return;
        }
        const auto type = JsonObject(*geometry, geometryPath).find("type");
        if (type == geometry->end())
            throw Error(geometryPath + " has no type");
        const std::string typeName = JsonString(*type, JsonMember(geometryPath, "type"));
        if (typeName != "Point" && typeName != "MultiPoint") {
            ++otherShapes;
            return;
        }
        const std::size_t classIndex = numbering.IndexOf({ClassName(feature, featurePath), std::nullopt, std::nullopt});
        const MarkerPlane plane = PlaneOf(*geometry, geometryPath);
        ForEachPoint(*geometry, typeName == "MultiPoint", geometryPath, [&](std::int32_t x, std::int32_t y) {
            count.markers.push_back({classIndex, x, y, plane});
        });
    });
    if (count.markers.empty() && otherShapes > 0)
        throw Error("the file holds no points, only features of other shapes (" + std::to_string(otherShapes)
                    + "); Tallyra reads QuPath's point annotations");
    return count;
}

std::string QupathGeojsonText(const ForeignCount &count)
{
    // By class, then plane: one points object each.
    std::vector<std::map<MarkerPlane, json>> coordinates(count.classes.size());
    for (const ForeignMarker &m : count.markers) {
        auto [points, added] = coordinates[m.classIndex].try_emplace(m.plane, json::array());
        points->second.push_back(json::array({CentreOf(m.x, PixelCentre::AtHalf), CentreOf(m.y, PixelCentre::AtHalf)}));
    }
    json features = json::array();
    for (std::size_t i = 0; i < count.classes.size(); ++i) {
        json properties{{"objectType", "annotation"}};
        const ForeignClass &foreignClass = count.classes[i];
        if (!foreignClass.name.empty()) {
            json classification{{"name", foreignClass.name}};
            if (foreignClass.color)
                classification["color"] = ColorOf(*foreignClass.color);
            properties["classification"] = classification;
        }
        for (auto &[plane, points] : coordinates[i]) {
            json geometry{{"type", "MultiPoint"}, {"coordinates", std::move(points)}};
            if (!plane.Flat())
                geometry["plane"] = {{"c", -1}, {"z", plane.z}, {"t", plane.t}};
            features.push_back({{"type", "Feature"}, {"geometry", std::move(geometry)}, {"properties", properties}});
        }
    }
    return JsonText(json{{"type", "FeatureCollection"}, {"features", features}}) + "\n";
}

} // namespace tallyra
