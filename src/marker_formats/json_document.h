#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace tallyra {

// Objects keep their members in file order, so that classes met in a file
// keep the order they are met in, and a file written has its members in the
// order its program writes them.
using Json = nlohmann::ordered_json;

// Parses a JSON file. Raises Error "line L, column C: not valid JSON
// (what the parser found)". `watcher`, where given, is handed the parser's
// values, names and starts and ends of objects and arrays as the document
// is built, until it returns false: a file's kind is told in the one pass
// that reads it.
Json ParseJson(std::string_view text, Json::json_sax_t *watcher = nullptr);

// How a messages names an element of a JSON file: "features[3].geometry".
std::string JsonMember(const std::string &path, const std::string &name);
std::string JsonItem(const std::string &path, std::size_t index);

// Raises Error "<path> is not <what>" unless the element is an object,
// array or string, as named.
const Json &JsonObject(const Json &element, const std::string &path);
const Json &JsonArray(const Json &element, const std::string &path);
std::string JsonString(const Json &element, const std::string &path);
double JsonNumber(const Json &element, const std::string &path);

// A JSON text of the document, invalid UTF-8 in names replaced rather
// than refused, as pictures and classes may be named in another encoding.
std::string JsonText(const Json &document);

} // namespace tallyra
