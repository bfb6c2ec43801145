/*
 * Describes the placement, visual and kind components of map objects to the engine's component
 * registry, so that a template can name a type and set its fields by string. Each Register call
 * ties a type name to its class, and each Field call ties a field name to a member pointer. The
 * registry is shared state, and a type has to be entered here before it can be found by its name.
 */
#include "game/map/map_object_template_types.h"

#include "engine/assets/component_registry.h"
#include "game/map/auto_building_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/chest_behaviour.h"
#include "game/map/cut_down_behaviour.h"
#include "game/map/decoration_behaviour.h"
#include "game/map/fence_behaviour.h"
#include "game/map/grass_behaviour.h"
#include "game/map/hurdle_behaviour.h"
#include "game/map/map_object_behaviour.h"

namespace farm {

void RegisterMapObjectTemplateTypes() {
    using engine::ComponentRegistry;
    // The first name registered stands for the whole group: once it is found, none of the Register
    // calls below run again. Registering that name elsewhere beforehand would therefore skip the
    // other types too.
    if (ComponentRegistry::Find("MapObjectBehaviour")) return;
    ComponentRegistry::Register<MapObjectBehaviour>("MapObjectBehaviour")
        .Field("baseMapObjectBehaviour", &MapObjectBehaviour::baseMapObjectBehaviour)
        .Field("shadow", &MapObjectBehaviour::shadow)
        .Field("selection", &MapObjectBehaviour::selection)
        .Field("isUnmovable", &MapObjectBehaviour::isUnmovable);
    using B = BaseMapObjectBehaviour;
    // The string is what a template has to spell and the pointer is what the compiler checks, so a
    // misspelt string still compiles. When a member is renamed, its string must stay or the
    // templates must change with it.
    ComponentRegistry::Register<B>("BaseMapObjectBehaviour")
        .Field("animation", &B::animation)
        .Field("animator", &B::animator)
        .Field("spriteRenderer", &B::spriteRenderer)
        .Field("skeletonAnimation", &B::skeletonAnimation)
        .Field("animatorFromSkeletonAsset", &B::animatorFromSkeletonAsset)
        .Field("muteAnimation", &B::muteAnimation)
        .Field("muteHighlight", &B::muteHighlight)
        .Field("isLegacy", &B::isLegacy)
        .Field("childHighlight", &B::childHighlight)
        .Field("hideSpriteBySkeletonAnimation", &B::hideSpriteBySkeletonAnimation);

    ComponentRegistry::Register<CutDownBehaviour>("CutDownBehaviour")
        .Field("mapObjectBehaviour", &CutDownBehaviour::mapObjectBehaviour)
        .Field("delayBeforeAnimation", &CutDownBehaviour::delayBeforeAnimation);
    ComponentRegistry::Register<AutoBuildingBehaviour>("AutoBuildingBehaviour")
        .Field("readyMark", &AutoBuildingBehaviour::readyMark);
    ComponentRegistry::Register<FenceBehaviour>("FenceBehaviour")
        .Field("decorationBehaviour", &FenceBehaviour::decorationBehaviour)
        .Field("spriteRenderers", &FenceBehaviour::spriteRenderers);
    // Registered without fields: a template can name this component but has nothing to set on it.
    ComponentRegistry::Register<DecorationBehaviour>("DecorationBehaviour");
    ComponentRegistry::Register<HurdleBehaviour>("HurdleBehaviour")
        .Field("mapObjectBehaviour", &HurdleBehaviour::mapObjectBehaviour)
        .Field("cutDownBehaviour", &HurdleBehaviour::cutDownBehaviour);
    ComponentRegistry::Register<ChestBehaviour>("ChestBehaviour")
        .Field("mapObjectBehaviour", &ChestBehaviour::mapObjectBehaviour);
    ComponentRegistry::Register<GrassBehaviour>("GrassBehaviour")
        .Field("mapObjectBehaviour", &GrassBehaviour::mapObjectBehaviour);
}

}  // namespace farm
