#pragma once
// Asset lookups made ahead of the step that asks for them (defined in game/core/assets.cpp).

namespace farm {

// While one lives, the remembered lookups of AssetLookup (the map pictures, the icons, the clips,
// the skeletons, the templates and the placeholder) are made ahead: what they find is what a later
// ask gets, and the lines a lookup logs are kept with its answer and written when the answer is
// first asked for without a LookupsAhead, where the lookup would have logged them. Main thread,
// within one frame's work.
class LookupsAhead {
public:
    LookupsAhead();
    ~LookupsAhead();
    LookupsAhead(const LookupsAhead&) = delete;
    LookupsAhead& operator=(const LookupsAhead&) = delete;
};

}  // namespace farm
