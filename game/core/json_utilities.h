#pragma once
// JSONUtilities: readers that take one value out of a node of a reply tree and fall back to the
// caller's default when the value is absent or not of an accepted form. They never fail.
//
// N[K] is present when N has a value other than the JSON null under K. The number of a node is a
// JSON number's value, or a JSON text read as a decimal number in the invariant form (blanks
// around it, a sign, a "." decimal point and an exponent allowed), or 0 when it reads as none;
// its integer is that number truncated toward zero, its float the number in single precision.
// A text counts as a number for the scalar readers only when its value is not 0 or the text is
// exactly "0", so "00", "0.0", "x" and "" give the default. Array elements that are no numbers
// read as 0; extra elements are ignored.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/json/json.h"

namespace farm {

class JSONUtilities {
public:
    static int GetIntFromJson(const engine::JsonNode& node, std::string_view key, int def);
    static float GetFloatFromJson(const engine::JsonNode& node, std::string_view key, float def);
    static double GetDoubleFromJson(const engine::JsonNode& node, std::string_view key, double def);
    // A JSON boolean as it is; a number is true when its integer is not 0. Texts give the default.
    static bool GetBoolFromJson(const engine::JsonNode& node, std::string_view key, bool def);

    // N[K] an array of 2 (or 3, or 4) or more elements.
    static engine::Vector2Int GetVector2IntFromJson(const engine::JsonNode& node, std::string_view key,
                                                    engine::Vector2Int def);
    static engine::Vector2 GetVector2FromJson(const engine::JsonNode& node, std::string_view key,
                                              engine::Vector2 def);
    // Two elements are enough; z is 0.
    static engine::Vector3 GetVector3FromJson2(const engine::JsonNode& node, std::string_view key,
                                               engine::Vector3 def);
    static engine::Vector3 GetVector3FromJson(const engine::JsonNode& node, std::string_view key,
                                              engine::Vector3 def);
    // (x, y, width, height); with no key the node itself is the array.
    static engine::RectInt GetRectIntFromJson(const engine::JsonNode& node,
                                              std::optional<std::string_view> key, engine::RectInt def);
    // The node itself is the array.
    static engine::Vector2 GetVector2FromJson(const engine::JsonNode& node, engine::Vector2 def);
    static engine::Vector3 GetVector3FromJson(const engine::JsonNode& node, engine::Vector3 def);

    // Appends one vector per element of the array N[K] (the default for an element that is not
    // an array of enough numbers) and returns the list; the list stays as it was otherwise.
    static std::vector<engine::Vector2>& GetListVector2FromJson(const engine::JsonNode& node,
                                                                std::string_view key,
                                                                std::vector<engine::Vector2>& list,
                                                                engine::Vector2 def);
    static std::vector<engine::Vector3>& GetListVector3FromJson(const engine::JsonNode& node,
                                                                std::string_view key,
                                                                std::vector<engine::Vector3>& list,
                                                                engine::Vector3 def);

    // An HTML colour: "#" and 3, 4, 6 or 8 hexadecimal digits (RGB, RGBA, RRGGBB, RRGGBBAA), or
    // one of the names red, cyan, blue, darkblue, lightblue, purple, yellow, lime, fuchsia, white,
    // silver, grey, gray, black, orange, brown, maroon, green, olive, navy, teal, aqua, magenta
    // (any case).
    static engine::Color GetColorFromJson(const engine::JsonNode& node, std::string_view key,
                                          engine::Color def);
};

}  // namespace farm
