#pragma once

#include "markers/class_names.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyra {

// The option that names the lab's classes at the start, as
// --class-names "R=NeuN+,G=GFP+,B=double" or --class-names=R=NeuN+.
inline constexpr std::string_view kClassNamesOption = "--class-names";

// What the window was started with.
struct StartArguments {
    // The lab's names of the classes, when given; they outrank any classes
    // file beside the pictures.
    std::optional<ClassNames> names;
    // The folder, or the pictures, of the series; after "--" every word is
    // one of them.
    std::vector<std::string> series;
};

// Takes the class names out of the words the program was started with.
// Raises Error "option --class-names: " and the fault for names that are
// refused, a missing value or the option given twice.
StartArguments ParseStartArguments(const std::vector<std::string> &words);

} // namespace tallyra
