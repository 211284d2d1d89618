#include "marker_formats/json_document.h"

#include "base/error.h"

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

} // namespace

Json ParseJson(std::string_view text)
{
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error &e) {
        const std::size_t end = std::min(e.byte, text.size());
        const std::size_t lineStart = text.rfind('\n', end == 0 ? 0 : end - 1);
        const std::size_t line = std::size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(end), '\n')) + 1;
        const std::size_t column = lineStart == std::string_view::npos ? end : end - lineStart - 1;
        throw Error("line " + std::to_string(line) + ", column " + std::to_string(column) + ": not valid JSON ("
                    + ParserFinding(e.what()) + ")");
    }
}

std::string JsonMember(const std::string &path, const std::string &name)
{
    return path.empty() ? name : path + "." + name;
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
