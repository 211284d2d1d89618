#pragma once

#include "markers/class_names.h"
#include "markers/marker_class.h"
#include "marker_formats/class_labels.h"
#include "marker_formats/foreign_count.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyra {

// Where the classes of another program's file go among Tallyra's four, and
// back. The default map gives R, G, B and K, in this order:
// - to Cell Counter's types 1 to 4;
// - otherwise to the first four classes in the order the file gives them,
//   except that a class named "R", "G", "B" or "K" (as Tallyra writes them)
//   keeps its letter and the others take the letters left;
// - and before either rule, a class that bears the lab's name for a letter
//   (ClassNames) takes that letter.
// A given map, such as "R=Ki67+,G=Ki67-,B=1,K=2", names the classes
// instead: a value is a class name or a Cell Counter type number, a letter
// may take several classes, and a class it leaves out has no place.
class ClassMap {
public:
    ClassMap() = default;
    // Entries are LETTER=CLASS, split by commas, blanks around a letter or
    // a class dropped; the letter in either case, the class as the file
    // writes it ("K=" takes the points of no class). Raises Error for an
    // entry of another form, another letter or a class given twice.
    static ClassMap Parse(std::string_view text);

    bool IsGiven() const { return !entries_.empty(); }

    // Tallyra's class for each class of the count, in the order of its
    // classes; unset for a class of no markers that has no place. The
    // lab's names place classes where no map is given. Raises Error naming
    // the first class that has markers and no place, or that the map gives
    // to two letters.
    std::vector<std::optional<MarkerClass>> Resolve(const ForeignCount &count, const ClassNames &names = {}) const;

    // The names a given map writes: each letter's first class, a whole
    // number taken as a Cell Counter type too.
    ClassLabels Labels() const;

private:
    struct Entry {
        MarkerClass markerClass;
        std::string value;
    };

    std::vector<std::optional<MarkerClass>> ResolveDefault(const ForeignCount &count, const ClassNames &names) const;
    std::vector<std::optional<MarkerClass>> ResolveGiven(const ForeignCount &count) const;

    std::vector<Entry> entries_;
};

} // namespace tallyra
