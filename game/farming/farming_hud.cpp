// The farming's answers to the HUD and the map's windows: the taps on the farming's kinds (the
// HUD's tap dispatch routes a tap here by the tapped object's tag, and every branch records what it
// reached on the HUD), the item menu's view of them, the crops and the HUD's capacity pop-up.

#include "game/farming/farming_hud.h"

#include <functional>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "game/core/catalogue.h"
#include "game/core/farm_state.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/store_manager.h"
#include "game/farming/animal_behaviour.h"
#include "game/farming/animal_house_behaviour.h"
#include "game/farming/animal_house_ui_behaviour.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/capacity_ui_behaviour.h"
#include "game/farming/field_behaviour.h"
#include "game/farming/fishing_spot_behaviour.h"
#include "game/farming/fishing_ui_behaviour.h"
#include "game/farming/outmap_mine_behaviour.h"
#include "game/farming/production_behaviour.h"
#include "game/farming/production_ui_behaviour.h"
#include "game/farming/storage_behaviour.h"
#include "game/farming/storage_ui_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/farming/tree_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/hud_lookups.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/planting_tasks_port.h"
#include "game/map/radial_ui_behaviour.h"
#include "game/ui/ui_manager.h"

namespace farm {

namespace {

using hud::AmongParentsChildren;
using hud::IsActive;
using hud::OnSelfOrParents;
using hud::ShowWindow;

using Slice = records::Slice;

// Ids of the two boosters that CarryOntoField accepts. ClickSelectedTree compares against the same
// ids written out as literals, so a changed id has to be changed in both places.
constexpr const char* MATERIAL_FERTILIZER = "material_fertilizer";
constexpr const char* MATERIAL_SPEEDGROW = "material_speedgrow";

// Refreshes the inventory from the server, then runs `open` (after the reply or its time-out).
void AfterInventory(std::function<void()> open) {
    // With no storages manager the callback runs before this function returns, so a caller has to
    // cope with both an immediate and a later call.
    if (StoragesManager* storages = StoragesManager::Singleton())
        storages->UpdateData(std::move(open));
    else
        open();
}

// --- plain taps ----------------------------------------------------------------------------------

void TapField(HudUIBehaviour& hud, engine::GameObject* tapped, BaseMapObjectBehaviour* object) {
    // Reached returns nothing, so returning its call records the outcome and leaves in one
    // statement. A new branch that leaves without it would leave the tap unrecorded.
    const std::string& tag = tapped->tag;
    const bool visiting = IsVisiting();
    UIManager* ui = UIManager::Singleton();
    FieldBehaviour* field = FieldBehaviour::Of(tapped);
    // The planting test comes before the visiting test, so a field that cannot be planted ends
    // here for the owner and the guest alike.
    if (field == nullptr || !field->canPlant()) return hud.Reached(tag, object, "nothing");
    if (visiting) {
        // A guest fertilizes an empty field once, for one help energy.
        if (field->fertilized()) return hud.Reached(tag, object, "nothing: already fertilized");
        // TryUse is the last test before the change. Asking it earlier would charge a guest for a
        // field that is already fertilized.
        MainManager* main = MainManager::Singleton();
        if (main == nullptr || !main->TryUse(object, false))
            return hud.Reached(tag, object, "nothing: no help energy");
        field->Fertilize(nullptr);
        return hud.Reached(tag, object, "fertilize with a friend's help");
    }
    if (ui && IsActive(ui->shopUI)) return hud.Reached(tag, object, "nothing: the shop is open");
    if (ui) ShowWindow(ui->shopUI, "shop");
    return hud.Reached(tag, object, "shop");
}

// Opens the storage window for one particular building, on the own farm only. Both the window and
// the building's component are needed; if either is missing, the tap only leaves a log line.
void TapStorage(HudUIBehaviour& hud, engine::GameObject* tapped, BaseMapObjectBehaviour* object) {
    const std::string& tag = tapped->tag;
    const bool visiting = IsVisiting();
    UIManager* ui = UIManager::Singleton();
    if (visiting) return hud.Reached(tag, object, "nothing");
    StorageUIBehaviour* window = ui ? ui->storageUI.Get() : nullptr;
    // The building component sits on the tapped picture or above it.
    StorageBehaviour* building = tapped->GetComponentInParent<StorageBehaviour>();
    if (window != nullptr && building != nullptr)
        window->Show(building);
    else
        engine::Log::Info("HudUIBehaviour: the storage window or the building's storage is not in the scene");
    return hud.Reached(tag, object, "storage window");
}

// Tries three outcomes in a fixed order: an unfinished building is dealt with first and both of
// its branches return, then finished goods are collected, and only when nothing was collected does
// the window open. A building under construction therefore never reaches the collecting step.
void ClickProduction(HudUIBehaviour& hud, engine::GameObject* tapped, BaseMapObjectBehaviour* object) {
    ProductionBehaviour* production = AmongParentsChildren<ProductionBehaviour>(tapped);
    if (production != nullptr && !production->isCompleted()) {
        // Under construction: its badge offers the speed-up; a construction whose time is over is
        // finished at once, for free.
        ProductionBuildProgressUIBehaviour::selectedProductionBehaviour = production;
        // The comparison includes the end itself and uses the server's time. With a completion
        // time of 1000, a tap at 999 gets the badge and a tap at 1000 finishes the construction.
        if (ServerNow() >= production->buildCompletedTime()) {
            production->CompleteByRuby();
            return hud.Reached(tapped->tag, object, "construction finished");
        }
        return hud.Reached(tapped->tag, object, "construction badge");
    }
    // Finished products are collected first; otherwise the production window opens after the
    // inventory refresh.
    BaseProductionBehaviour* collecting = AmongParentsChildren<BaseProductionBehaviour>(tapped);
    // A successful collection ends the tap, so the window takes another tap once there is nothing
    // left to collect.
    if (collecting != nullptr && collecting->TryCollect(-1, true))
        return hud.Reached(tapped->tag, object, "collect");
    // The callback can run after a server reply, when the building may no longer exist. It
    // therefore holds a Ref and asks it again instead of keeping the raw pointer, and it looks the
    // UI manager up anew for the same reason. If the queue is gone or was never found, the window
    // is shown without a new queue being set.
    const engine::Ref<BaseProductionBehaviour> queue(collecting);
    AfterInventory([queue] {
        UIManager* ui = UIManager::Singleton();
        ProductionUIBehaviour* window = ui ? ui->productionUI.Get() : nullptr;
        if (window != nullptr && queue.Get() != nullptr)
            window->SetBaseProductionBehaviour(queue.Get());  // it shows itself
        else if (ui)
            ShowWindow(ui->productionUI, "production");
    });
    // Recorded as soon as the refresh has been requested, so this entry does not prove that the
    // window is already on screen.
    hud.Reached(tapped->tag, object, "production window after the inventory refresh");
}

// Holds the visiting test for ClickProduction, which has none of its own; any other caller of that
// function has to make the test itself.
void TapProduction(HudUIBehaviour& hud, engine::GameObject* tapped, BaseMapObjectBehaviour* object) {
    if (IsVisiting()) return hud.Reached(tapped->tag, object, "nothing");
    ClickProduction(hud, tapped, object);
}

void TapAnimalHouse(HudUIBehaviour& hud, engine::GameObject* tapped, BaseMapObjectBehaviour* object) {
    const std::string& tag = tapped->tag;
    const bool visiting = IsVisiting();
    UIManager* ui = UIManager::Singleton();
    if (visiting) return hud.Reached(tag, object, "nothing");
    AnimalHouseBehaviour* house = AmongParentsChildren<AnimalHouseBehaviour>(tapped);
    AnimalHouseUIBehaviour* window = ui ? ui->animalHouseUI.Get() : nullptr;
    if (house == nullptr || window == nullptr) return hud.Reached(tag, object, "nothing: no house or window");
    // The house is handed over before the window is shown, so the window does not come up with the
    // house of an earlier tap.
    window->Set(house);
    ShowWindow(ui->animalHouseUI, "animal house");
    return hud.Reached(tag, object, "animal house window");
}

// The caller decides through needsUnlock whether the spot counts as locked; the registry is not
// asked about it here. The object must not be null and its map id must be a registered fishing
// spot, because at() throws for an id without an entry. IsFishingSpot makes the matching test and
// also rejects an entry whose spot is gone.
void TapFishingSpot(HudUIBehaviour& hud, engine::GameObject* tapped, BaseMapObjectBehaviour* object,
                    bool needsUnlock) {
    const std::string& tag = tapped->tag;
    UIManager* ui = UIManager::Singleton();
    MapObjectsManager* registry = MapObjectsManager::Singleton();
    if (registry == nullptr) return hud.Reached(tag, object, "nothing");
    FishingSpotBehaviour* fishing = registry->fishingSpotBehaviours.at(object->map_id).Get();
    if (needsUnlock) {
        // A locked spot opens its own unlock dialog; its unlock opens the spot at once.
        UnlockFishingSpotUIBehaviour* dialog = ui ? ui->unlockFishingSpotUI.Get() : nullptr;
        if (dialog == nullptr) {
            engine::Log::Warning("HudUIBehaviour: no fishing spot unlock dialog in the scene");
            return hud.Reached(tag, object, "nothing: no fishing spot unlock dialog");
        }
        // The dialog answers later, so the callback carries a copy of the id rather than the
        // object pointer, and it fetches the registry again when it runs.
        const std::uint64_t id = object->map_id;
        dialog->Set(fishing, [id](bool bought) {
            if (MapObjectsManager* map = MapObjectsManager::Singleton()) map->Unlock(id, false, bought);
        });
        ShowWindow(ui->unlockFishingSpotUI, "fishing spot unlock");
        return hud.Reached(tag, object, "fishing spot unlock window");
    }
    // Only hands the spot to the speed-up pop-up; no window is shown from here. BeforePlainTap
    // takes the spot away from the pop-up again.
    if (fishing->canSpeedUp()) {
        if (SpeedUpUIBehaviour* popup = hud.speedUpUI.Get()) popup->SetFishingSpotBehaviour(fishing);
        return hud.Reached(tag, object, "fishing spot speed-up");
    }
    return hud.Reached(tag, object, "nothing");
}

// Follows the same order as a finished production building, collecting first and opening the
// window otherwise. The unlock state is looked up under the box's fixed map id, not read from the
// tapped object. As nothing is awaited before the window opens, the plain queue pointer is enough
// and no Ref is needed.
void ClickFishermanBox(HudUIBehaviour& hud, engine::GameObject* tapped, BaseMapObjectBehaviour* object) {
    const std::string& tag = tapped->tag;
    const MapObjectsManager* registry = MapObjectsManager::Singleton();
    // A locked box offers nothing beyond its unlock.
    if (registry == nullptr || !registry->IsUnlocked(MapObjectsManager::MAP_ID_FISHERMAN_BOX))
        return hud.Reached(tag, object, "nothing: the fisherman box is locked");
    BaseProductionBehaviour* queue = AmongParentsChildren<BaseProductionBehaviour>(tapped);
    if (queue == nullptr) return hud.Reached(tag, object, "nothing: the fisherman box has no queue");
    if (queue->TryCollect(-1, true)) return hud.Reached(tag, object, "collect");
    // The box's window opens at once; its goods come from fishing, not from the storages.
    UIManager* ui = UIManager::Singleton();
    if (ProductionUIBehaviour* window = ui ? ui->productionUI.Get() : nullptr)
        window->SetBaseProductionBehaviour(queue);  // it shows itself
    else if (ui)
        ShowWindow(ui->productionUI, "production");
    hud.Reached(tag, object, "fisherman box window");
}

// --- carried items -------------------------------------------------------------------------------

void CarryOntoAnimal(HudUIBehaviour& hud, engine::GameObject* under, BaseMapObjectBehaviour* object,
                     const std::string& item, bool) {
    const std::string& tag = under->tag;
    // Animals are fed one at a time; the checks come before any change.
    AnimalBehaviour* kind = AmongParentsChildren<AnimalBehaviour>(under);
    // Two lookups are needed: the component of the animal's kind, then the feeding component it
    // refers to. Feeding, speeding up, drops and food all go through the second one, so the tap
    // ends if either is missing.
    BaseAnimalBehaviour* animal = kind ? kind->baseAnimalBehaviour.Get() : nullptr;
    if (animal == nullptr) return hud.Reached(tag, object, "nothing");
    ProfileManager* profile = ProfileManager::Singleton();
    // The speed feed is handled before the food comparison and returns in every case. It takes one
    // item and, unlike feeding, never asks for help energy.
    if (item == "material_speedfeed") {
        if (!animal->canSpeedUp()) return hud.Reached(tag, object, "nothing");
        if (profile == nullptr || !profile->HasPlaces(animal->drops(), true))
            return hud.Reached(tag, object, "storage full");
        // TryTakeItem succeeds by taking the item, so it stands after the tests for a possible
        // speed-up and for room; moved up, it would cost the player an item when one of them
        // refuses.
        if (!profile->TryTakeItem(item, 1, true)) return hud.Reached(tag, object, "no speed feed");
        animal->SpeedUp(nullptr);
        return hud.Reached(tag, object, "speed up");
    }
    // The carried item must be exactly the food of this animal. Any other item is ignored and
    // stays selected.
    if (item != animal->food().name_id || !animal->canFeed()) return hud.Reached(tag, object, "nothing");
    MainManager* main = MainManager::Singleton();
    if (main == nullptr || !main->TryUse(object, false)) return hud.Reached(tag, object, "no help energy");
    // Room and food concern the own farm only. A guest's feeding has passed TryUse above and takes
    // no food from the guest's storage.
    if (!IsVisiting()) {
        if (profile == nullptr || !profile->HasPlaces(animal->drops(), true))
            return hud.Reached(tag, object, "storage full");
        if (!profile->TryTakeItem(animal->food().item(), true)) return hud.Reached(tag, object, "no food");
    }
    // Reached only after all tests have passed and, on the own farm, after the food has been
    // taken.
    animal->Feed();
    return hud.Reached(tag, object, "feed with " + item);
}

// The counterpart of CarryOntoAnimal for rare animals, with fewer conditions: only the animal's
// own state and the held item decide.
void CarryOntoRareAnimal(HudUIBehaviour& hud, engine::GameObject* under, BaseMapObjectBehaviour* object,
                         const std::string& item, bool) {
    const std::string& tag = under->tag;
    // No help energy and no room test; nothing on a visited farm, whose rare animals are
    // never fed (a speed-feeding there would spend the guest's item on the owner's animal).
    RareAnimalBehaviour* rare = AmongParentsChildren<RareAnimalBehaviour>(under);
    // Here baseAnimalBehaviour is a method returning a pointer, while on AnimalBehaviour it is a
    // Ref member. The two lookups look alike but are not interchangeable.
    BaseAnimalBehaviour* animal = rare ? rare->baseAnimalBehaviour() : nullptr;
    if (animal == nullptr || IsVisiting()) return hud.Reached(tag, object, "nothing");
    ProfileManager* profile = ProfileManager::Singleton();
    if (item == "material_speedfeed") {
        if (!animal->canSpeedUp()) return hud.Reached(tag, object, "nothing");
        if (profile == nullptr || !profile->TryTakeItem(item, 1, true))
            return hud.Reached(tag, object, "no speed feed");
        animal->SpeedUp(nullptr);
        return hud.Reached(tag, object, "speed up");
    }
    if (item != animal->food().name_id || !animal->canFeed()) return hud.Reached(tag, object, "nothing");
    // A missing profile is treated like missing food: the animal is not fed.
    if (profile == nullptr || !profile->TryTakeItem(animal->food().item(), true))
        return hud.Reached(tag, object, "no food");
    animal->Feed();
    return hud.Reached(tag, object, "feed with " + item);
}

// Applies the current swipe or the selected item to a tree. The harvest swipe is tested first and
// returns in every case, so a selected item has no effect while the camera's slice is Collect.
// Harvest and boosters require bound; the axe does not.
void ClickSelectedTree(HudUIBehaviour& hud, engine::GameObject* under, BaseMapObjectBehaviour* object,
                       bool bound) {
    const std::string& tag = under->tag;
    // The id is a copy, so it does not depend on the HUD's selection, which the axe branch clears
    // before it ends.
    const std::string item = hud.selectedNameId().value_or(std::string());
    TreeBehaviour* tree = AmongParentsChildren<TreeBehaviour>(under);
    CameraManager* camera = CameraManager::Singleton();
    ProfileManager* profile = ProfileManager::Singleton();
    MainManager* main = MainManager::Singleton();
    const bool visiting = IsVisiting();
    if (tree == nullptr) return hud.Reached(tag, object, "nothing");

    // A harvest swipe: help energy on a visited farm, room for the goods on the own one.
    if (camera != nullptr && camera->slice() == Slice::Collect) {
        if (!bound || !tree->canHarvest()) return hud.Reached(tag, object, "nothing");
        if (main != nullptr && !main->TryUse(object, false))
            return hud.Reached(tag, object, "harvest refused");
        // Only the owner needs room. A guest's harvest skips this test, having passed TryUse
        // above.
        if (!visiting && profile != nullptr && !profile->HasPlaces(tree->drops(), true))
            return hud.Reached(tag, object, "harvest refused: no room");
        tree->Collect(nullptr);
        // Set only after a successful harvest; a tree that was refused leaves the camera's tag as
        // it was.
        camera->sliceTag = tag;
        return hud.Reached(tag, object, "harvest");
    }
    // Speed-up and fertilizer take one item each; no help energy, also on a visited farm.
    if ((item == "material_fertilizer" || item == "material_speedgrow") && bound) {
        const bool fertilizer = item == "material_fertilizer";
        const char* what = fertilizer ? "fertilize" : "speed up";
        // Asks the test that belongs to the carried item, before the item is taken, so a tree that
        // cannot use it costs nothing.
        if (!(fertilizer ? tree->canFertilize() : tree->canSpeedUp()))
            return hud.Reached(tag, object, "nothing");
        if (profile == nullptr || !profile->TryTakeItem(item, 1, true))
            return hud.Reached(tag, object, std::string(what) + " refused: none held");
        if (fertilizer)
            tree->Fertilize(nullptr);
        else
            tree->SpeedUp(nullptr);
        if (camera != nullptr) camera->sliceTag = tag;
        return hud.Reached(tag, object, what);
    }
    if (item == "recipe_axe") {
        // On a visited farm only a tree whose owner asked for help, with no axe and no energy; on
        // the own farm a withered tree no friend has chopped, for one axe. The axe is dropped after
        // every use, whether or not the tree was chopped.
        bool chopped = false;
        if (visiting) {
            // The conditions run from left to right and stop at the first failure, so TryUse is
            // not called for a tree that cannot be chopped.
            chopped = tree->canChop() && main != nullptr && main->TryUse(object, true);
        } else {
            // Taking the axe is the last condition. A healthy tree, or one with a recorded helper,
            // therefore fails before an axe is used up.
            chopped = tree->isWithered() && tree->helperUid.empty() && profile != nullptr &&
                      profile->TryTakeItem(item, 1, true);
        }
        if (chopped) tree->Chop(nullptr);
        // Both outcomes meet here, so a refused chop clears the selection just as a successful one
        // does.
        hud.Reached(tag, object, chopped ? "chop" : "chop refused");
        hud.SetSelectedNameId(std::nullopt);
        return;
    }
    hud.Reached(tag, object, "nothing");
}

// Harvests the one field under the swipe. Ripeness is tested first, so sweeping over unripe fields
// never reaches TryUse.
void CollectField(HudUIBehaviour& hud, engine::GameObject* under, BaseMapObjectBehaviour* object) {
    const std::string& tag = under->tag;
    FieldBehaviour* field = FieldBehaviour::Of(under);
    if (field == nullptr || !field->canHarvest()) return hud.Reached(tag, object, "nothing: not ripe");
    MainManager* main = MainManager::Singleton();
    if (main == nullptr || !main->TryUse(object, false))
        return hud.Reached(tag, object, "nothing: no help energy");
    // On the own farm the crop must fit the silo; the extra drops are not counted.
    if (!IsVisiting()) {
        const ProfileManager* profile = ProfileManager::Singleton();
        if (profile != nullptr && !profile->HasPlaces(field->drops(), true))
            return hud.Reached(tag, object, "nothing: the storage is full");
    }
    field->Collect(nullptr);
    // Written only after the harvest went through, as with trees.
    if (CameraManager* camera = CameraManager::Singleton()) camera->sliceTag = tag;
    hud.Reached(tag, object, "harvest");
}

// Applies a booster or a seed to a field. Boosters need bound, seeds do not. In the planting task
// condition near the end, the count stands to the left of the camera test on purpose: with the two
// swapped, a planting without a camera would not be counted.
void CarryOntoField(HudUIBehaviour& hud, engine::GameObject* under, BaseMapObjectBehaviour* object,
                    const std::string& item, bool bound) {
    const std::string& tag = under->tag;
    FieldBehaviour* field = FieldBehaviour::Of(under);
    CameraManager* camera = CameraManager::Singleton();
    if (field == nullptr) return hud.Reached(tag, object, "nothing");
    ProfileManager* profile = ProfileManager::Singleton();
    if ((item == MATERIAL_FERTILIZER || item == MATERIAL_SPEEDGROW) && bound) {
        const bool fertilizer = item == MATERIAL_FERTILIZER;
        // Each booster has its own test, made before the item is taken from the profile.
        if (!(fertilizer ? field->canFertilize() : field->canSpeedUp()))
            return hud.Reached(tag, object, "nothing: no growing crop");
        if (profile == nullptr || !profile->TryTakeItem(item, 1, true))
            return hud.Reached(tag, object, "nothing: no " + item);
        fertilizer ? field->Fertilize(nullptr) : field->SpeedUp(nullptr);
        if (camera != nullptr) camera->sliceTag = tag;
        return hud.Reached(tag, object, fertilizer ? "fertilize" : "speed up");
    }
    // Only items of type agro are planted. A field that cannot take a crop leaves the seed
    // selected, so the swipe can go on to the next field.
    if (hud.selectedNameType() != "agro" || !field->canPlant()) return hud.Reached(tag, object, "nothing");
    StoreManager* store = StoreManager::Singleton();
    if (store == nullptr) return hud.Reached(tag, object, "nothing: no shop");
    // A seed that cannot be paid is not planted (it would leave the wallet below zero and the
    // server would refuse the planting); the seed is dropped.
    if (!store->CanBuy(item).empty()) {
        // CanBuy answers with a collection, and an empty one means that the item can be paid. That
        // is why the tests read as a negated empty().
        hud.SetSelectedNameId(std::nullopt);
        return hud.Reached(tag, object, "nothing: " + item + " cannot be paid");
    }
    // Planting comes before the purchase, which works only because CanBuy has just been asked.
    // Anything inserted between that test and Buy must not spend from the wallet.
    field->Plant(item, 0, "", "", 0);
    store->Buy(item, field->mapObjectBehaviour(), {}, false);
    hud.Reached(tag, object, "plant " + item);
    // A planting that completes a planting task ends the swipe; the last affordable seed is
    // dropped.
    if (engine::Port<PlantingTasksPort>::Get().CountPlanting(item) && camera != nullptr)
        camera->PointerUpHandler();
    // Asked again because the purchase has lowered the wallet. With 25 coins and a seed costing
    // 10, the first planting leaves 15 and keeps the seed selected; the second leaves 5 and drops
    // it.
    if (hud.selectedNameId() && !store->CanBuy(item).empty()) hud.SetSelectedNameId(std::nullopt);
}

// Under a harvest swipe a field is harvested; otherwise the carried item is applied to it.
void CarryOntoFieldOrHarvest(HudUIBehaviour& hud, engine::GameObject* under, BaseMapObjectBehaviour* object,
                             const std::string& item, bool bound) {
    // While harvesting, the carried item and bound are not passed on, so a swipe never harvests
    // and plants the same field in one call.
    const CameraManager* camera = CameraManager::Singleton();
    if (camera != nullptr && camera->slice() == Slice::Collect) return CollectField(hud, under, object);
    CarryOntoField(hud, under, object, item, bound);
}

// --- the item menu -------------------------------------------------------------------------------

// The pressed object of the HUD's menu, for the kinds that mark the object it shows.
engine::GameObject* RadialPressed() {
    // Each link may be missing, and the result is then null, which TreeShield and FieldSelection
    // use as "nothing is pressed".
    const HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    const RadialUIBehaviour* radial = hud ? hud->radialUIBehaviour.Get() : nullptr;
    return radial ? radial->click() : nullptr;
}

// Fills in the menu's view of a field. hasPlant is set in both cases; for an empty field the other
// members keep the values the subject came with. A plant is only ever found through a field, so
// the field needs no second test inside the branch.
void DescribeField(engine::GameObject* tapped, RadialUIBehaviour::Subject& s) {
    const FieldBehaviour* field = FieldBehaviour::Of(tapped);
    const PlantBehaviour* plant = field ? field->plant.Get() : nullptr;
    s.hasPlant = plant != nullptr;
    if (plant != nullptr) {
        // The menu shows the crop's object rather than the field's. CropCountdown searches only
        // the object it is given, so with the field here it would find no crop.
        s.shown = plant->gameObject();
        s.nameId = plant->info.name_id;
        s.ripe = field->canHarvest();
        s.fertilized = field->fertilized();
    }
}

// Copies the tree's state into the subject and changes nothing on the tree. Without a tree on the
// object or above it, the subject stays as it was.
void DescribeTree(engine::GameObject* tapped, RadialUIBehaviour::Subject& s) {
    if (const TreeBehaviour* tree = OnSelfOrParents<TreeBehaviour>(tapped)) {
        s.shown = tree->gameObject();
        s.withered = tree->isWithered();
        s.helpAsked = tree->help();
        // Reads the same helperUid that keeps the owner from using an axe in ClickSelectedTree.
        s.helperRecorded = !tree->helperUid.empty();
        s.ripe = tree->canHarvest();
        s.canFertilize = tree->canFertilize();
        s.harvests = tree->harvests;
        s.totalHarvests = tree->info().harvests;
    }
}

void DescribeAnimal(engine::GameObject* tapped, RadialUIBehaviour::Subject& s) {
    if (const AnimalBehaviour* animal = AmongParentsChildren<AnimalBehaviour>(tapped)) {
        s.shown = animal->gameObject();
        s.fair = animal->isFair();
        // A fair animal's id is put together from its kind and its age, any other animal uses the
        // plain kind id. s.fair must therefore be set first.
        s.nameId = s.fair ? AnimalBehaviour::FullNameId(animal->info().name_id, animal->age())
                          : animal->info().name_id;
        s.feedsLeft = animal->feedsLeft();
        // An animal without its feeding component is still shown, but the speed-up, feeding and
        // food entries keep the values they had.
        if (BaseAnimalBehaviour* feeding = animal->baseAnimalBehaviour.Get()) {
            s.canSpeedUp = feeding->canSpeedUp();
            s.canFeed = feeding->canFeed();
            s.food = feeding->food().item();
        }
    }
}

// Like DescribeAnimal, but a rare animal is listed under its plain id, with no fair variant and no
// count of feeds left.
void DescribeRareAnimal(engine::GameObject* tapped, RadialUIBehaviour::Subject& s) {
    if (RareAnimalBehaviour* animal = AmongParentsChildren<RareAnimalBehaviour>(tapped)) {
        s.shown = animal->gameObject();
        s.nameId = animal->info().name_id;
        if (BaseAnimalBehaviour* feeding = animal->baseAnimalBehaviour()) {
            s.canSpeedUp = feeding->canSpeedUp();
            s.canFeed = feeding->canFeed();
            s.food = feeding->food().item();
        }
    }
}

// The mine's tools and the fishing spots; whether the object is the mine and the mine's unlock
// are read by the menu itself.
void DescribeOutmap(engine::GameObject* tapped, RadialUIBehaviour::Subject& s) {
    // Relies on isMine and mapId having been filled in by the caller; with either unset the wrong
    // branch or no spot would be described.
    const MapObjectsManager* registry = MapObjectsManager::Singleton();
    if (s.isMine) {
        const OutmapMineBehaviour* mine = AmongParentsChildren<OutmapMineBehaviour>(tapped);
        const MainManager* main = MainManager::Singleton();
        if (mine != nullptr)
            for (const std::string& tool : mine->info.tools) {
                // Every tool of the mine is listed, whatever the player's level. The level comes
                // from the products table: a recipe of level 7 gives the pair of tool and 7, and a
                // tool without a recipe, or a missing main manager, gives 0.
                const records::ProductInfo* recipe = main ? main->tables().products_info.Find(tool) : nullptr;
                // Entries are appended, so a subject described twice without being reset would
                // list each tool twice.
                s.mineTools.push_back({tool, recipe ? recipe->lvl : 0});
            }
    } else if (registry != nullptr) {
        // Uses find instead of at because other outside objects arrive here too; for those
        // isFishingSpot is left alone.
        const auto spot = registry->fishingSpotBehaviours.find(s.mapId);
        if (spot != registry->fishingSpotBehaviours.end())
            if (const FishingSpotBehaviour* fishing = spot->second.Get()) {
                s.isFishingSpot = true;
                s.shown = fishing->gameObject();
                s.unlocked = registry->IsUnlocked(s.mapId);
                s.canFish = fishing->canFishing();
                s.lure = fishing->info.lure.name_id;
            }
    }
}
// The result says whether the object is one of the kinds known here, not whether time is running.
// True with 0 means there is nothing to count down; false leaves the second argument untouched.
// Components are searched on the shown object itself, which is why the describing functions store
// the object that carries the component.
bool KindCountdown(engine::GameObject& shown, double& a) {
    if (const AnimalBehaviour* animal = shown.GetComponent<AnimalBehaviour>()) {
        const BaseAnimalBehaviour* feeding = animal->baseAnimalBehaviour.Get();
        a = feeding ? feeding->leftTime : 0;
        return true;
    }
    if (const RareAnimalBehaviour* rare = shown.GetComponent<RareAnimalBehaviour>()) {
        const BaseAnimalBehaviour* feeding = rare->baseAnimalBehaviour();
        a = feeding ? feeding->leftTime : 0;
        return true;
    }
    if (const TreeBehaviour* tree = shown.GetComponent<TreeBehaviour>()) {
        const FruitBehaviour* fruit = tree->fruit.Get();
        // A ripe tree reports 0 even if its fruit still holds a time. A fruit with 40 left gives
        // 40 until the tree can be harvested, then 0; a tree without fruit gives 0 as well.
        a = fruit != nullptr && !tree->canHarvest() ? fruit->leftTime : 0;
        return true;
    }
    return false;
}

}  // namespace

// True means that the tag is handled here, even when the tap was refused or did nothing. False is
// kept for other tags; trees and animals are among them, as they react to carried items and swipes
// only.
bool FarmingHudBehaviour::PlainTap(HudUIBehaviour& hud, engine::GameObject* tapped,
                                   BaseMapObjectBehaviour* object) {
    const std::string& tag = tapped->tag;
    if (tag == "Field")
        TapField(hud, tapped, object);
    else if (tag == "Storage")
        TapStorage(hud, tapped, object);
    else if (tag == "Production")
        TapProduction(hud, tapped, object);
    else if (tag == "AnimalHouse")
        TapAnimalHouse(hud, tapped, object);
    else
        return false;
    return true;
}

// The same meaning of the result as in PlainTap, with a different set of tags: storages,
// production buildings and animal houses take no carried items here and give false.
bool FarmingHudBehaviour::CarriedTap(HudUIBehaviour& hud, engine::GameObject* under,
                                     BaseMapObjectBehaviour* object, const std::string& item, bool bound) {
    const std::string& tag = under->tag;
    if (tag == "Field")
        CarryOntoFieldOrHarvest(hud, under, object, item, bound);
    else if (tag == "Tree")
        ClickSelectedTree(hud, under, object, bound);
    else if (tag == "Animal")
        CarryOntoAnimal(hud, under, object, item, bound);
    else if (tag == "RareAnimal")
        CarryOntoRareAnimal(hud, under, object, item, bound);
    else
        return false;
    return true;
}

// An entry alone is not enough: its Ref must still lead to a spot, because TapFishingSpot uses the
// spot without testing it.
bool FarmingHudBehaviour::IsFishingSpot(std::uint64_t mapId) const {
    const MapObjectsManager* registry = MapObjectsManager::Singleton();
    if (registry == nullptr) return false;
    const auto spot = registry->fishingSpotBehaviours.find(mapId);
    return spot != registry->fishingSpotBehaviours.end() && spot->second.Get() != nullptr;
}

bool FarmingHudBehaviour::TapFishingSpot(HudUIBehaviour& hud, engine::GameObject* tapped,
                                         BaseMapObjectBehaviour* object, bool locked) {
    // The namespace must be written out. Inside this class the bare name means this very method,
    // which would then call itself without end.
    farm::TapFishingSpot(hud, tapped, object, locked);
    return true;
}

bool FarmingHudBehaviour::TapFishermanBox(HudUIBehaviour& hud, engine::GameObject* tapped,
                                          BaseMapObjectBehaviour* object) {
    ClickFishermanBox(hud, tapped, object);
    // A locked box counts as handled too, so the result carries no information about success.
    return true;
}

// Detaches the pop-up from the spot of an earlier tap. It has to run before the tap is dispatched;
// afterwards it would undo what TapFishingSpot has just set.
void FarmingHudBehaviour::BeforePlainTap(HudUIBehaviour& hud) {
    if (SpeedUpUIBehaviour* popup = hud.speedUpUI.Get()) popup->SetFishingSpotBehaviour(nullptr);
}

// Undoes the selection made by ClickProduction. The selection is static, so it is shared by all
// buildings and outlives the tap until it is replaced or cleared here.
void FarmingHudBehaviour::ClearConstructionSelection() {
    ProductionBuildProgressUIBehaviour::selectedProductionBehaviour = nullptr;
}

// Chooses by the subject's tag, not the tapped object's, so the caller must fill in the tag first,
// and for Outmap also isMine and mapId. Any other tag leaves the subject unchanged.
void FarmingHudBehaviour::DescribeForMenu(engine::GameObject* tapped, RadialUIBehaviour::Subject& subject) {
    const std::string& tag = subject.tag;
    if (tag == "Field")
        DescribeField(tapped, subject);
    else if (tag == "Tree")
        DescribeTree(tapped, subject);
    else if (tag == "Animal")
        DescribeAnimal(tapped, subject);
    else if (tag == "RareAnimal")
        DescribeRareAnimal(tapped, subject);
    else if (tag == "Outmap")
        DescribeOutmap(tapped, subject);
}

bool FarmingHudBehaviour::KindCountdown(engine::GameObject& shown, double& left) {
    // Qualified for the same reason as in TapFishingSpot: the bare name would be this method
    // again.
    return farm::KindCountdown(shown, left);
}

// Nothing is returned for an object that is no crop, which differs from a crop whose remaining
// time is 0.
std::optional<double> FarmingHudBehaviour::CropCountdown(engine::GameObject& shown) {
    if (const PlantBehaviour* plant = shown.GetComponent<PlantBehaviour>()) return plant->leftTime;
    return std::nullopt;
}

void FarmingHudBehaviour::TreeShield(engine::GameObject* object) {
    // The pressed object is compared with the tree's own object, not with the argument, which may
    // be a child or parent of it. With no menu the comparison is false, and the shield is still
    // updated.
    if (TreeBehaviour* tree = AmongParentsChildren<TreeBehaviour>(object))
        tree->UpdateShield(RadialPressed() == tree->gameObject());
}

void FarmingHudBehaviour::FieldSelection(engine::GameObject* object) {
    // Unlike TreeShield, this passes the pressed object on and leaves the comparison to the field;
    // it is null when nothing is pressed.
    if (FieldBehaviour* field = FieldBehaviour::Of(object)) field->UpdateSelection(RadialPressed());
}

// Acts only when the tree holds a helper record; a tree without one is left as it is.
void FarmingHudBehaviour::TreeAcceptHelp(engine::GameObject* tapped) {
    if (TreeBehaviour* tree = OnSelfOrParents<TreeBehaviour>(tapped))
        if (const std::optional<TreeBehaviour::HelpData> record = tree->helperRecord())
            tree->AcceptHelp(*record);
}

void FarmingHudBehaviour::TreeAskFriends(engine::GameObject* shown) {
    // The shown object may be null here, so it is tested before the component search.
    if (TreeBehaviour* tree = shown ? AmongParentsChildren<TreeBehaviour>(shown) : nullptr)
        tree->AskFriends();
}

// Takes the mine from the registry, not from a tapped object. Without a registry or a mine the
// call does nothing, and the tool is not taken from the profile here.
void FarmingHudBehaviour::StartMine(const records::Item& tool) {
    MapObjectsManager* registry = MapObjectsManager::Singleton();
    if (OutmapMineBehaviour* mine = registry ? registry->mine.Get() : nullptr) mine->StartMine(tool);
}

// The result tells whether the target was a fishing spot, not whether the item was used: a spot
// still gives true when the player does not hold the item. A map id of 0 stands for no target.
bool FarmingHudBehaviour::DropOnFishingSpot(std::uint64_t fixed, const records::Item& item) {
    MapObjectsManager* registry = MapObjectsManager::Singleton();
    if (fixed == 0 || registry == nullptr || registry->fishingSpotBehaviours.count(fixed) == 0) return false;
    ProfileManager* profile = ProfileManager::Singleton();
    // The item is taken first and then serves one of two purposes: on an open spot it is placed,
    // on a locked one it leads to the unlock. If it cannot be taken, neither happens.
    if (profile != nullptr && profile->TryTakeItem(item, true)) {
        FishingSpotBehaviour* spot = registry->fishingSpotBehaviours.at(fixed).Get();
        if (registry->IsUnlocked(fixed)) {
            if (spot != nullptr) spot->Place();
        } else {
            registry->Unlock(fixed, false, false);
        }
    }
    return true;
}

bool FarmingHudBehaviour::FieldRipe(const engine::GameObject& object) const {
    // Only the object itself is searched, not its parents or children, so the caller must pass the
    // field's own object.
    const FieldBehaviour* field = object.GetComponent<FieldBehaviour>();
    return field != nullptr && field->canHarvest();
}

std::optional<std::string> FarmingHudBehaviour::CropNameId(const engine::GameObject& object) const {
    const FieldBehaviour* field = object.GetComponent<FieldBehaviour>();
    const PlantBehaviour* crop = field ? field->plant.Get() : nullptr;
    // A missing field and a field without a crop give the same answer; callers cannot tell them
    // apart by it.
    if (crop == nullptr) return std::nullopt;
    return crop->info.name_id;
}

void FarmingHudBehaviour::RemoveCrop(engine::GameObject& object) {
    // Only removes the plant; unlike CollectField it makes no test for ripeness, energy or room,
    // and an object without a field is ignored.
    if (FieldBehaviour* field = object.GetComponent<FieldBehaviour>()) field->RemovePlant();
}

void FarmingHudBehaviour::CapacityAnnounce(const engine::Ref<CapacityUIBehaviour>& gauge,
                                           std::string_view nameId) {
    // The gauge is held by a Ref and may be gone; the announcement is then dropped silently.
    if (CapacityUIBehaviour* capacity = gauge.Get()) capacity->Show(nameId);
}

void FarmingHudBehaviour::CapacityLanded(const engine::Ref<CapacityUIBehaviour>& gauge,
                                         std::string_view nameId) {
    // Calls Set where CapacityAnnounce calls Show, with the same silent end when the gauge is
    // gone.
    if (CapacityUIBehaviour* capacity = gauge.Get()) capacity->Set(nameId);
}

}  // namespace farm
