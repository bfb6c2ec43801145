#pragma once
// The animals' clips: the frames an animal shows at rest and while it eats, for each of its ages,
// and the clip files that play them ("idle" loops, "eat" plays once for as long as the eating
// lasts). An eating animal leans its head down into a trough of hay in front of it, nodding
// between two frames; a fair animal wears a prize medal and stands in a golden glow that twinkles.

#include <string>
#include <vector>

#include "tools/art_canvas.h"

namespace farm_art {

// Where the animal stands in its map picture: the picture's size, the point under its feet and
// the size of the box its glyph fills (its longer side).
struct AnimalStage {
    int width = 0, height = 0;
    float footX = 0, footY = 0, box = 0;
};

struct AnimalFrames {
    std::vector<Image> idle;  // played in turn, IDLE_STEP seconds apart
    std::vector<Image> eat;   // played in turn, EAT_STEP seconds apart
};

constexpr float IDLE_LENGTH = 2.4f;
constexpr float IDLE_STEP = 0.6f;
constexpr float EAT_STEP = 0.25f;

// `glyph` is the animal facing right (its head on the right). `fair` adds the medal and glow.
AnimalFrames DrawAnimalFrames(EmojiFont& emoji, const Image& glyph, const AnimalStage& stage, bool fair);

// The clip texts (docs/animation-format.md) that show `frames` (asset paths of the built-in
// resources) on the sprite of the animator's own object: the idle clip loops over IDLE_LENGTH with
// a slow breath, the eat clip plays once over `length` seconds.
std::string IdleClipText(const std::vector<std::string>& frames);
std::string EatClipText(const std::vector<std::string>& frames, float length);

}  // namespace farm_art
