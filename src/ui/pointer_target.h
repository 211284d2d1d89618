#pragma once

#include <cstddef>

// What a pointer event over the view reaches, top to bottom: the pan layer
// (`Image4`) while shown, a marker figure (newest first), the static marker
// layer (`Image3`), or nothing (the view beyond the picture).
struct PointerTarget {
    enum class Kind { None, PanLayer, Marker, StaticLayer };
    Kind kind = Kind::None;
    std::size_t marker = 0;

    friend bool operator==(const PointerTarget &, const PointerTarget &) = default;
};
