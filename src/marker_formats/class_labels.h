#pragma once

#include "markers/class_names.h"
#include "marker_formats/foreign_count.h"

#include <array>
#include <optional>

namespace tallyra {

// How Tallyra's classes R, G, B and K (by class index) are called in
// another program's file; unset for a class that has no place there.
using ClassLabels = std::array<std::optional<ForeignClass>, 4>;

// The classes called by their letters, "R", "G", "B" and "K", which the
// default class map takes back to the same classes.
ClassLabels LetterLabels();

// `labels` with the lab's names for the classes no one named: a class
// that `labels` calls by its letter (or Cell Counter's "Type N"), or not
// at all, takes its name; one that bears another program's name, or a
// name a map gave it, keeps that.
ClassLabels WithClassNames(ClassLabels labels, const ClassNames &names);

} // namespace tallyra
