#pragma once

#include "marker_formats/foreign_count.h"

#include <map>
#include <string>
#include <vector>

namespace tallyra {

// Gives each class of a file its index in the file's class list, adding a
// class the list lacks at its end, so that classes come in the order they
// first occur. A file may give every point a class of its own, so the
// classes are looked up, not searched.
class ClassNumbering {
public:
    // The list may hold declared classes already.
    explicit ClassNumbering(std::vector<ForeignClass> &classes);

    std::size_t IndexOf(const ForeignClass &foreignClass);

private:
    using Key = std::pair<std::string, std::optional<int>>;

    std::vector<ForeignClass> &classes_;
    std::map<Key, std::size_t> indices_;
};

} // namespace tallyra
