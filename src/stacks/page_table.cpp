/*
 * Keeps the page numbers of a stack in one fixed layout, with channels fastest, then z, then t,
 * whatever order the file uses. Place translates a file's order into that layout, and InOrder
 * calls it page by page.
 */
#include "stacks/page_table.h"

#include <array>
#include <cstdint>
#include <stdexcept>

namespace tallyra {

PageTable::PageTable(StackShape shape) : shape_(shape)
{
    if (shape.z < 1 || shape.c < 1 || shape.t < 1 || std::int64_t(shape.z) * shape.c * shape.t > kLargestStack)
        throw std::length_error("too many pages for a stack");
    pages_.assign(std::size_t(shape.pages()), kNoPage);
}

PageTable PageTable::InOrder(StackShape shape, std::string_view order, int pageCount)
{
    PageTable table(shape);
    for (int page = 0; page < shape.pages() && page < pageCount; ++page)
        table.Place(order, page, page);
    return table;
}

PageTable PageTable::OfPages(const std::vector<int> &pages)
{
    PageTable table(StackShape{int(pages.size()), 1, 1});
    // With one channel and one time the table's index is z itself, so the list can be stored as it
    // is. An empty list raises std::length_error.
    table.pages_ = pages;
    return table;
}

void PageTable::Place(std::string_view order, int index, int page)
{
    if (index < 0 || index >= shape_.pages())
        return;
    std::array<int, 3> place{}; // z, c, t
    int rest = index;
    // Takes the index apart, fastest axis first: index 3 in "zct" with 2 slices and 3 channels is
    // z 1, c 1, t 0.
    for (const char axis : order) {
        const int at = axis == 'z' ? 0 : axis == 'c' ? 1 : 2;
        const int size = at == 0 ? shape_.z : at == 1 ? shape_.c : shape_.t;
        place[std::size_t(at)] = rest % size;
        rest /= size;
    }
    pages_[Index(place[0], place[1], place[2])] = page;
}

} // namespace tallyra
