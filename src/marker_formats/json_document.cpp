#include "marker_formats/json_document.h"

#include "base/error.h"
#include "base/visible_text.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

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

// The document as nlohmann's own parser builds it, the last of a name
// given twice in an object standing, but with a large object's members
// looked up: ordered_json searches them one by one, so that a file of many
// members would take time in the square of their number.
class DocumentBuilder final : public Json::json_sax_t {
public:
    // Builds into `document`, which must outlive the builder, handing
    // `watcher` the events until it has seen enough.
    DocumentBuilder(Json &document, Json::json_sax_t *watcher) : document_(document), watcher_(watcher) {}
    DocumentBuilder(const DocumentBuilder &) = delete;
    DocumentBuilder &operator=(const DocumentBuilder &) = delete;

    // What the parser found at fault, where it stopped.
    struct Fault {
        std::size_t position;
        int id;
        std::string what;
        std::string token;
    };
    std::optional<Fault> fault;

    bool null() override
    {
        Tell([](auto &w) { return w.null(); });
        return Add(nullptr);
    }
    bool boolean(bool value) override
    {
        Tell([value](auto &w) { return w.boolean(value); });
        return Add(value);
    }
    bool number_integer(number_integer_t value) override
    {
        Tell([value](auto &w) { return w.number_integer(value); });
        return Add(value);
    }
    bool number_unsigned(number_unsigned_t value) override
    {
        Tell([value](auto &w) { return w.number_unsigned(value); });
        return Add(value);
    }
    bool number_float(number_float_t value, const string_t &text) override
    {
        Tell([value, &text](auto &w) { return w.number_float(value, text); });
        return Add(value);
    }
    bool string(string_t &value) override
    {
        Tell([&value](auto &w) { return w.string(value); });
        return Add(std::move(value));
    }
    bool binary(binary_t &value) override
    {
        Tell([&value](auto &w) { return w.binary(value); });
        return Add(Json::binary(std::move(value)));
    }
    bool start_object(std::size_t size) override
    {
        Tell([size](auto &w) { return w.start_object(size); });
        open_.push_back({Place(Json::object()), {}});
        return true;
    }
    bool key(string_t &name) override;
    bool end_object() override
    {
        Tell([](auto &w) { return w.end_object(); });
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t size) override
    {
        Tell([size](auto &w) { return w.start_array(size); });
        open_.push_back({Place(Json::array()), {}});
        return true;
    }
    bool end_array() override
    {
        Tell([](auto &w) { return w.end_array(); });
        open_.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string &token, const nlohmann::detail::exception &e) override
    {
        fault = Fault{position, e.id, e.what(), token};
        return false;
    }

private:
    // Objects of up to so many members are searched.
    static constexpr std::size_t kSearchedMembers = 16;

    struct Open {
        Json *value;
        // The place of each member's name, once the object is too large
        // to search.
        std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;
    };

    Json *Place(Json value)
    {
        if (open_.empty()) {
            document_ = std::move(value);
            return &document_;
        }
        Json &parent = *open_.back().value;
        if (parent.is_array()) {
            auto &items = parent.get_ref<Json::array_t &>();
            items.push_back(std::move(value));
            return &items.back();
        }
        *member_ = std::move(value);
        return member_;
    }
    bool Add(Json value)
    {
        Place(std::move(value));
        return true;
    }
    template <typename Event>
    void Tell(Event event)
    {
        if (watcher_ && !event(*watcher_))
            watcher_ = nullptr;
    }

    Json &document_;
    Json::json_sax_t *watcher_;
    std::vector<Open> open_;
    Json *member_ = nullptr; // the value of the member whose name came last
};

bool DocumentBuilder::key(string_t &name)
{
    Tell([&name](auto &w) { return w.key(name); });
    Open &open = open_.back();
    Json::object_t::Container &members = open.value->get_ref<Json::object_t &>();
    if (!open.index && members.size() >= kSearchedMembers) {
        open.index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
        for (std::size_t i = 0; i < members.size(); ++i)
            open.index->emplace(members[i].first, i);
    }
    std::optional<std::size_t> known;
    if (open.index) {
        if (const auto found = open.index->find(name); found != open.index->end())
            known = found->second;
    } else {
        const auto found =
            std::find_if(members.begin(), members.end(), [&name](const auto &member) { return member.first == name; });
        if (found != members.end())
            known = std::size_t(found - members.begin());
    }
    if (known) {
        member_ = &members[*known].second;
        return true;
    }
    if (open.index)
        open.index->emplace(name, members.size());
    members.emplace_back(std::move(name), nullptr);
    member_ = &members.back().second;
    return true;
}

// nlohmann reports a number beyond a double's range as out of range.
constexpr int kNumberOverflow = 406;

} // namespace

Json ParseJson(std::string_view text, Json::json_sax_t *watcher)
{
    Json document;
    DocumentBuilder builder(document, watcher);
    if (Json::sax_parse(text.begin(), text.end(), &builder))
        return document;
    const DocumentBuilder::Fault &fault = *builder.fault;
    if (fault.id == kNumberOverflow) {
        // The parser stops after the number.
        const std::size_t start = fault.position - std::min(fault.position, fault.token.size());
        throw Error(PlaceIn(text, start + 1) + ": not valid JSON (the number " + VisibleText(fault.token)
                    + " is out of range)");
    }
    throw Error(PlaceIn(text, fault.position) + ": not valid JSON (" + ParserFinding(fault.what) + ")");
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
