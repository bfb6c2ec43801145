#pragma once
// The one random generator of the game. Seedable, so that tests are repeatable.

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Random {
public:
    static void InitState(std::uint32_t seed);
    // An integer in [min, max): the top is excluded; min when the range is empty.
    static int Range(int min, int max);
    // A float in [min, max], both ends included.
    static float Range(float min, float max);
    // A float in [0, 1].
    static float value();
    // A point inside (or on) the unit circle.
    static Vector2 insideUnitCircle();
};

}  // namespace engine
