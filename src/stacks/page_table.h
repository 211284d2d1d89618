#pragma once

#include "stacks/stack_shape.h"

#include <string_view>
#include <vector>

namespace tallyra {

// Which page of a TIFF file holds each channel of each plane of a stack.
class PageTable {
public:
    static constexpr int kNoPage = -1;
    // The most pages a stack may lay out: metadata claiming more is no stack
    // this program holds a table for.
    static constexpr int kLargestStack = 1 << 22;

    // One plane of one channel, on the first page.
    PageTable() : pages_{0} {}
    // Every place of `shape` without a page yet. Raises std::length_error
    // for a shape of more than kLargestStack pages.
    explicit PageTable(StackShape shape);
    // Pages 0, 1, ... in `order` (the letters z, c and t, fastest first, as
    // "czt" is ImageJ's), those from `pageCount` on missing.
    static PageTable InOrder(StackShape shape, std::string_view order, int pageCount);
    // The planes of one channel on the pages listed, in z.
    static PageTable OfPages(const std::vector<int> &pages);

    const StackShape &shape() const { return shape_; }
    // The page that holds `channel` of the plane at `at`, or kNoPage.
    int Page(PlanePosition at, int channel) const { return pages_[Index(at.z, channel, at.t)]; }
    // Puts page `page` at the `index`th place counted in `order`; places
    // beyond the shape are left out.
    void Place(std::string_view order, int index, int page);

private:
    std::size_t Index(int z, int c, int t) const
    {
        return (std::size_t(t) * std::size_t(shape_.z) + std::size_t(z)) * std::size_t(shape_.c) + std::size_t(c);
    }

    StackShape shape_;
    std::vector<int> pages_;
};

} // namespace tallyra
