#include "marker_formats/class_numbering.h"

namespace tallyra {

ClassNumbering::ClassNumbering(std::vector<ForeignClass> &classes) : classes_(classes)
{
    for (std::size_t i = 0; i < classes_.size(); ++i)
        indices_.emplace(Key{classes_[i].name, classes_[i].type}, i);
}

std::size_t ClassNumbering::IndexOf(const ForeignClass &foreignClass)
{
    const auto [found, added] = indices_.emplace(Key{foreignClass.name, foreignClass.type}, classes_.size());
    if (added)
        classes_.push_back(foreignClass);
    return found->second;
}

} // namespace tallyra
