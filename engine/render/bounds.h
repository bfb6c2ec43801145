#pragma once
// An axis-aligned box in world units: what renderers and colliders report as their `bounds`.

#include <algorithm>

#include "engine/core/math.h"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size on each axis

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2; }

    static Bounds FromMinMax(Vector3 lo, Vector3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    // The smallest box holding the points (z taken from `z`); empty input gives a point at `z`.
    template <class It>
    static Bounds Enclosing(It first, It last, float z) {
        if (first == last) return {{0, 0, z}, {}};
        Vector2 lo = *first, hi = *first;
        for (It it = first; it != last; ++it) {
            const Vector2 p = *it;
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        return FromMinMax({lo.x, lo.y, z}, {hi.x, hi.y, z});
    }
    // True when the point lies inside or on the box in x and y.
    bool Contains2D(Vector2 p) const {
        const Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
    }
};

}  // namespace engine
