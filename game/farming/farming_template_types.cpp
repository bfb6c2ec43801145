/*
 * Binds the component and field names used in the farming templates to C++ classes and their
 * members. Each Register call ties a string to a class, and each chained Field call ties a string
 * to a member pointer, through which template data can reach a new component. The strings are the
 * link to the templates: renaming a C++ member needs no template change, but changing a string
 * cuts off the templates that use it.
 */
#include "game/farming/farming_template_types.h"

#include "engine/assets/component_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/farming/animal_behaviour.h"
#include "game/farming/animal_house_behaviour.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/field_behaviour.h"
#include "game/farming/product_behaviour.h"
#include "game/farming/production_behaviour.h"
#include "game/farming/storage_behaviour.h"
#include "game/farming/tree_behaviour.h"
#include "game/farming/upgradable_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/cut_down_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/ui/fill_ui_behaviour.h"
#include "game/ui/ruby_approve_behaviour.h"

namespace farm {

void RegisterFarmingTemplateTypes() {
    using engine::ComponentRegistry;
    // FieldBehaviour is the first type registered below and serves as the marker for the whole
    // set: once it is found, nothing else is registered. Its registration must stay in this
    // function, or a second call would register the other types again.
    if (ComponentRegistry::Find("FieldBehaviour")) return;
    // FieldBehaviour::Plant makes each crop from plantTemplate and uses waterTemplate for rice
    // alone; when plantTemplate is not set, it warns and grows the crop on a bare object.
    ComponentRegistry::Register<FieldBehaviour>("FieldBehaviour")
        .Field("plantTemplate", &FieldBehaviour::plantTemplate)
        .Field("waterTemplate", &FieldBehaviour::waterTemplate)
        .Field("particleSystem", &FieldBehaviour::particleSystem);
    // FieldBehaviour::Plant takes the first PlantBehaviour it finds in the crop's tree and adds an
    // empty one if the template has none. The crop code tests these four members for null before
    // use, so a template may leave some out.
    ComponentRegistry::Register<PlantBehaviour>("PlantBehaviour")
        .Field("spriteRenderer", &PlantBehaviour::spriteRenderer)
        .Field("plantingSpriteRenderer", &PlantBehaviour::plantingSpriteRenderer)
        .Field("animation", &PlantBehaviour::animation)
        .Field("shineOnGrow", &PlantBehaviour::shineOnGrow);
    ComponentRegistry::Register<TreeBehaviour>("TreeBehaviour")
        .Field("fruitTemplate", &TreeBehaviour::fruitTemplate)
        .Field("particleSystem", &TreeBehaviour::particleSystem)
        .Field("shineOnGrow", &TreeBehaviour::shineOnGrow)
        .Field("cutDownBehaviour", &TreeBehaviour::cutDownBehaviour)
        .Field("helpShield", &TreeBehaviour::helpShield);
    ComponentRegistry::Register<FruitBehaviour>("FruitBehaviour")
        .Field("spriteRenderer", &FruitBehaviour::spriteRenderer)
        .Field("animation", &FruitBehaviour::animation);
    ComponentRegistry::Register<BaseAnimalBehaviour>("BaseAnimalBehaviour")
        .Field("foodSpriteRenderer", &BaseAnimalBehaviour::foodSpriteRenderer)
        .Field("ground0SpriteRenderer", &BaseAnimalBehaviour::ground0SpriteRenderer);
    ComponentRegistry::Register<AnimalBehaviour>("AnimalBehaviour");
    ComponentRegistry::Register<RareAnimalBehaviour>("RareAnimalBehaviour");
    ComponentRegistry::Register<BaseProductionBehaviour>("BaseProductionBehaviour")
        .Field("upgradableBehaviour", &BaseProductionBehaviour::upgradableBehaviour)
        .Field("baseMapObjectBehaviour", &BaseProductionBehaviour::baseMapObjectBehaviour)
        .Field("productTemplate", &BaseProductionBehaviour::productTemplate)
        .Field("flags", &BaseProductionBehaviour::flags)
        .Field("productJumpingTime", &BaseProductionBehaviour::productJumpingTime);
    ComponentRegistry::Register<ProductBehaviour>("ProductBehaviour")
        .Field("iconRenderer", &ProductBehaviour::iconRenderer);
    ComponentRegistry::Register<ProductionBehaviour>("ProductionBehaviour")
        .Field("shield", &ProductionBehaviour::shield)
        .Field("producing", &ProductionBehaviour::producing);
    // StoragesManager::FullStorageBuilding needs mapObjectBehaviour: without it the storage counts
    // as having no building. A missing upgradableBehaviour only means that no next upgrade is
    // reported.
    ComponentRegistry::Register<StorageBehaviour>("StorageBehaviour")
        .Field("mapObjectBehaviour", &StorageBehaviour::mapObjectBehaviour)
        .Field("upgradableBehaviour", &StorageBehaviour::upgradableBehaviour)
        .Field("fillSprite", &StorageBehaviour::fillSprite)
        .Field("defaultY", &StorageBehaviour::defaultY);
    ComponentRegistry::Register<UpgradableBehaviour>("UpgradableBehaviour");
    ComponentRegistry::Register<AnimalHouseBehaviour>("AnimalHouseBehaviour");
    using Badge = ProductionBuildProgressUIBehaviour;
    // Registered under the class's own TYPE_NAME constant, so the name is spelled in one place.
    ComponentRegistry::Register<Badge>(Badge::TYPE_NAME)
        .Field("progressUI", &Badge::progressUI)
        .Field("speedupUI", &Badge::speedupUI)
        .Field("readyUI", &Badge::readyUI)
        .Field("progressText", &Badge::progressText)
        .Field("progressFill", &Badge::progressFill)
        .Field("speedupButton", &Badge::speedupButton)
        .Field("speedupButtonCostText", &Badge::speedupButtonCostText)
        .Field("titleText", &Badge::titleText)
        .Field("rubyApproveBehaviour", &Badge::rubyApproveBehaviour)
        .Field("unlockButton", &Badge::unlockButton);
}

}  // namespace farm
