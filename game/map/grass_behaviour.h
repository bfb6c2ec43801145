#pragma once
// GrassBehaviour: a locked land patch of the farm (8 x 8 tiles), beside the patch's placement
// component. The patch exists exactly while the land is locked; the objects that stand on it
// (hurdles, chests and whatever the farm record puts there) are held by it: they take no taps,
// stay out of the map's depth sort, lie just in front of the patch and wear the grass overlay,
// until the land is bought and the patch releases them.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "game/records/map_records.h"
#include "game/ui/window_faces.h"

namespace farm {

class MapObjectBehaviour;

class GrassBehaviour final : public engine::Behaviour, public SelectionFace {
public:
    // Depth step between the patch and the objects it holds.
    static constexpr float MAP_OBJECT_LOCAL_OFFSET_Z = -0.1f;
    // The colour of the patch's selection sprite while the finger or a window points at it.
    static constexpr engine::Color SELECTION_COLOR_TRANSPARENT_BLUE{0, 1, 1, 0.5f};
    // The patches open from the start.
    static constexpr const auto& DEFAULT_IDS = records::MapIds::DEFAULT_GRASS_IDS;

    // One land row of the quest list (map_records.h).
    using Info = records::GrassInfo;

    // Every patch component alive is known to the class, so the scene's patches are found without
    // a walk over the whole scene.
    GrassBehaviour();
    GrassBehaviour(const GrassBehaviour& other);
    GrassBehaviour& operator=(const GrassBehaviour&) = delete;
    ~GrassBehaviour() override;

    // The patches of the current scene in hierarchy order, inactive ones included and those of
    // objects queued for destruction (or under a root queued for it) left out.
    static std::vector<GrassBehaviour*> SceneLands();

    // The patch's placement component (set by the template; found beside it when not).
    engine::Ref<MapObjectBehaviour> mapObjectBehaviour;
    // The patch index (map id - 301).
    int index = 0;

    // The patches open from the start are never locked.
    static bool IsDefault(int k) {
        for (int id : DEFAULT_IDS)
            if (id == k) return true;
        return false;
    }

    // The patch borders open land: one of the four tiles a footprint away (left, down, right, up)
    // exists, is not a border tile and carries no locked patch.
    bool canBeUnlocked() const;

    // Takes an object standing on the patch: out of taps and of the depth sort, its root under the
    // patch's root just in front of it, the grass overlay on, an animal told it is on grass.
    void AddMapObjectBehaviour(MapObjectBehaviour& object);
    // Releases one object back under player_objects (interactable again, or, during a tutorial,
    // handed to the tutorial to be enabled when its input lock ends). A finished production
    // building joins the sorted production list.
    void MoveMapObjectBehaviour(MapObjectBehaviour& object);
    // Releases every object held, in hierarchy order; the patch itself stays.
    void MoveMapObjectBehaviours();
    // The objects held, in hierarchy order.
    std::vector<MapObjectBehaviour*> heldObjects() const;
    // Depth order of the held objects.
    void Sort();

    // The selection sprite shows while the finger rests on the patch or a window is about it.
    void ActivateSelection() override;
    void DeactivateSelection() override;
    bool selected() const { return m_Selected; }
    // Gives the selection sprite its colour.
    void UpdateSelection();

    // Hooks the selection to the finger resting on the patch; once, when the patch is made.
    void Initialize();

    // Diagnostics read by tests.
    int sortCount = 0;

private:
    MapObjectBehaviour* Placement() const;
    bool m_Selected = false;
    bool m_Hooked = false;
};

}  // namespace farm
