#include "marker_formats/json_document.h"

#include "base/error.h"
#include "base/visible_text.h"

#include <algorithm>

namespace tallyra {

namespace {

// nlohmann's message after its own "[json.exception...] parse error at
// line L, column C: " prefix, which the message words anew.
std::string ParserFinding(const std::string &what)
{
    const std::size_t column = what.find("column ");
    const std::size_t colon = what.find(": ", column == std::string::npos ? 0 : column);
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

// "line L, column C", both counted from 1, of the text's byte number `end`,
// counted from 1 as nlohmann counts.
std::string PlaceIn(std::string_view text, std::size_t end)
{
    end = std::min(end, text.size());
    const std::size_t lineStart = text.rfind('\n', end == 0 ? 0 : end - 1);
    const std::size_t line = std::size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(end), '\n')) + 1;
    const std::size_t column = lineStart == std::string_view::npos ? end : end - lineStart - 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A number beyond a double's range: nlohmann names it but not its place,
// so the place is that of its first appearance in the text.
std::string OverflowPlace(std::string_view text, const std::string &what)
{
    const std::size_t open = what.find('\'');
    const std::size_t close = what.rfind('\'');
    const std::string number = open < close ? what.substr(open + 1, close - open - 1) : std::string();
    const std::size_t at = number.empty() ? std::string_view::npos : text.find(number);
    const std::string place = at == std::string_view::npos ? std::string() : PlaceIn(text, at + 1) + ": ";
    return place + "not valid JSON (the number " + number + " is out of range)";
}

} // namespace

Json ParseJson(std::string_view text)
{
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error &e) {
        throw Error(PlaceIn(text, e.byte) + ": not valid JSON (" + ParserFinding(e.what()) + ")");
    } catch (const Json::out_of_range &e) {
        throw Error(OverflowPlace(text, e.what()));
    }
}

std::string JsonMember(const std::string &path, const std::string &name)
{
    return path.empty() ? VisibleText(name) : path + "." + VisibleText(name);
}

std::string JsonItem(const std::string &path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

const Json &JsonObject(const Json &element, const std::string &path)
{
    if (!element.is_object())
        throw Error(path + " is not an object");
    return element;
}

const Json &JsonArray(const Json &element, const std::string &path)
{
    if (!element.is_array())
        throw Error(path + " is not an array");
    return element;
}

std::string JsonString(const Json &element, const std::string &path)
{
    if (!element.is_string())
        throw Error(path + " is not a string");
    return element.get<std::string>();
}

double JsonNumber(const Json &element, const std::string &path)
{
    if (!element.is_number())
        throw Error(path + " is not a number");
    return element.get<double>();
}

std::string JsonText(const Json &document) { return document.dump(-1, ' ', false, Json::error_handler_t::replace); }

} // namespace tallyra
