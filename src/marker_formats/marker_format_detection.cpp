#include "marker_formats/marker_format_detection.h"

#include "base/text_decoding.h"
#include "marker_formats/json_document.h"
#include "marker_formats/points_csv.h"
#include "marker_formats/text_lines.h"

#include <algorithm>

namespace tallyra {

namespace {

// Reads JSON only as far as its top level tells which program wrote it.
class TopLevelKeys final : public Json::json_sax_t {
public:
    std::optional<MarkerFormat> format;

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t &) override { return Value(); }
    bool binary(binary_t &) override { return Value(); }
    bool string(string_t &value) override
    {
        if (depth_ == 1 && typeFollows_ && (value == "FeatureCollection" || value == "Feature"))
            format = MarkerFormat::QupathGeojson;
        return Value();
    }
    bool start_object(std::size_t) override
    {
        typeFollows_ = false;
        ++depth_;
        return true;
    }
    bool key(string_t &name) override
    {
        if (depth_ == 1) {
            if (name == "features" || name == "geometry")
                format = MarkerFormat::QupathGeojson;
            else if (name == "points")
                format = MarkerFormat::DotDotGoose;
            typeFollows_ = name == "type";
        }
        return !format;
    }
    bool end_object() override
    {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override
    {
        typeFollows_ = false;
        // QuPath writes a bare array of features unless told FEATURE_COLLECTION.
        if (depth_ == 0)
            format = MarkerFormat::QupathGeojson;
        ++depth_;
        return !format;
    }
    bool end_array() override
    {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override { return false; }

private:
    bool Value()
    {
        typeFollows_ = false;
        return !format;
    }

    int depth_ = 0;
    bool typeFollows_ = false;
};

std::optional<MarkerFormat> JsonFormat(std::string_view content)
{
    TopLevelKeys keys;
    Json::sax_parse(content.begin(), content.end(), &keys);
    return keys.format;
}

std::optional<MarkerFormat> TableFormat(std::string_view firstLine)
{
    const bool tabs = firstLine.find('\t') != std::string_view::npos;
    const std::vector<std::string_view> names = SplitFields(firstLine, tabs ? '\t' : ',');
    auto has = [&names](std::string_view name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    if (names.size() >= std::size(kPointsColumns)
        && std::equal(std::begin(kPointsColumns), std::end(kPointsColumns), names.begin()))
        return MarkerFormat::Points;
    if (tabs && names.size() >= 2 && names[0] == "x" && names[1] == "y")
        return MarkerFormat::QupathTsv;
    if (!tabs && has("axis-0") && has("axis-1"))
        return MarkerFormat::Napari;
    return std::nullopt;
}

// The format of a file's bytes, `jsonFormat(content)` telling that of JSON.
template <typename JsonFormatOf>
std::optional<MarkerFormat> FormatOf(std::string_view bytes, JsonFormatOf jsonFormat)
{
    const DecodedText decoded(bytes);
    const std::string_view content = decoded.view();
    const std::size_t start = content.find_first_not_of(" \t\r\n");
    if (start != std::string_view::npos) {
        if (content[start] == '<')
            return MarkerFormat::CellCounter;
        if (content[start] == '{' || content[start] == '[')
            return jsonFormat(content);
    }
    std::string_view firstLine = content.substr(0, content.find('\n'));
    if (firstLine.ends_with('\r'))
        firstLine.remove_suffix(1);
    return TableFormat(firstLine).value_or(MarkerFormat::Tallyra);
}

} // namespace

std::optional<MarkerFormat> DetectMarkerFormat(std::string_view bytes) { return FormatOf(bytes, JsonFormat); }

std::optional<MarkerFormat> DetectMarkerFormat(std::string_view text, std::optional<Json> &document)
{
    return FormatOf(text, [&text, &document](std::string_view) {
        // The document of the text itself, as its reader would parse it.
        TopLevelKeys keys;
        document = ParseJson(text, &keys);
        return keys.format;
    });
}

} // namespace tallyra
