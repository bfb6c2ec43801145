// The registry's land patches and feature unlocks: the 64 patches of 8 x 8 tiles with their ring
// numbering, the locked ones as objects that hold what stands on them, the lists of bought land and
// unlocked features, and the unlock operation with the request each case sends.

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "game/core/audio_manager.h"
#include "game/core/catalogue.h"
#include "game/core/farm_state.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/store_manager.h"
#include "game/core/tutorial_face.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/grass_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/outmap_object.h"
#include "game/map/terrain_manager.h"
#include "game/map/tile_entity.h"
#include "game/net/www_manager.h"
#include "game/records/animal_name_records.h"
#include "game/ui/message_ui.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"

namespace farm {

namespace {

constexpr const char* TAG_GRASS = "Grass";
constexpr const char* NAME_TYPE_ANIMAL = "animal";
constexpr float FIREWORKS_LIFETIME = 2.0f;

bool Contains(const std::vector<std::uint64_t>& list, std::uint64_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

void Play(const char* sound) {
    if (AudioManager* audio = AudioManager::Singleton()) audio->Play(sound);
}

// The completion effect on an out-of-map building.
template <class T>
void CompleteEffect(const engine::Ref<T>& ref) {
    OutmapObject* object = AsOutmap(ref);
    if (object == nullptr) return;
    BaseMapObjectBehaviour* base = object->baseMapObjectBehaviour.Get();
    // When the object carries no reference of its own, the base is looked up among the components
    // beside it, provided the object's real class is a component too.
    if (base == nullptr)
        if (const auto* component = dynamic_cast<const engine::Component*>(object))
            base = component->GetComponent<BaseMapObjectBehaviour>();
    if (base != nullptr) base->CompleteEffectPlay();
}

template <class T>
void TellUnlocked(const engine::Ref<T>& ref) {
    if (UnlockableOutmapObject* object = AsOutmap<UnlockableOutmapObject>(ref)) object->SetUnlocked(true);
}

// An unlock paid with rubies is reported by the request just sent: the replies older than it keep
// the local ruby count.
void RecordRubySpend(bool bought) {
    if (!bought) return;
    if (ProfileManager* profile = ProfileManager::Singleton()) profile->RecordRubySpend();
}

}  // namespace

// --- the patches ---------------------------------------------------------------------------------

engine::Vector2Int MapObjectsManager::GrassBottomIndexes(int k, int height) {
    // Cell (i, j) of the 8 x 8 grid: ring m holds the indexes m^2 .. m^2 + 2m, walked down the
    // column and back along the row on even rings, the other way round on odd ones.
    int m = static_cast<int>(std::sqrt(static_cast<double>(k)));
    while (m * m > k) --m;
    while ((m + 1) * (m + 1) <= k) ++m;
    // The loops above undo any rounding of the root, so m * m <= k < (m + 1) * (m + 1) and t runs
    // from 0 to 2m. For k = 6, m is 2 and t is 2, which gives i = 2, j = 2; with a height of 8 the
    // patch starts at (8 * 2 - 32, 32 - 16 - 8) = (-16, 8).
    const int t = k - m * m;
    int i = 0;
    int j = 0;
    if (m % 2 == 0) {
        if (t <= m) {
            i = t;
            j = m;
        } else {
            i = m;
            j = 2 * m - t;
        }
    } else if (t <= m) {
        // An odd ring starts in row m: k = 10 has m = 3 and t = 1, so i = 3 and j = 1, while k =
        // 15, the last of that ring, has t = 6 and ends at i = 0, j = 3.
        i = m;
        j = t;
    } else {
        i = 2 * m - t;
        j = m;
    }
    // Server (8i, 8j) to client bottom indexes.
    return {8 * j - 32, 32 - 8 * i - height};
}

// Makes an object for each patch that is still locked, so the unlocked lists must be filled first:
// a patch bought but not yet listed would be built as locked land. The loop number k gives both
// the map id (MAP_ID_GRASS + k) and the name id (grass_k), and Unlock turns the id back into k to
// find the land's record.
void MapObjectsManager::GenerateGrass() {
    const MainManager* main = MainManager::Singleton();
    const bool visiting = IsVisiting();
    for (int k = 0; k < GRASS_COUNT; ++k) {
        const std::uint64_t id = MAP_ID_GRASS + static_cast<std::uint64_t>(k);
        if (GrassBehaviour::IsDefault(k) || IsUnlocked(id)) continue;
        const std::string name_id = "grass_" + std::to_string(k);
        const int height = main ? main->GetSize(name_id).y : 8;
        MapObjectBehaviour* placement = CreateFixed(name_id, id, GrassBottomIndexes(k, height), false);
        if (placement == nullptr) continue;
        // Nobody buys another player's land: on a visited farm no patch takes taps.
        if (BaseMapObjectBehaviour* base = placement->baseMapObjectBehaviour.Get())
            base->SetInteractable(!visiting);
        GrassBehaviour* grass = placement->GetComponent<GrassBehaviour>();
        if (grass == nullptr) {
            engine::Log::Warning("MapObjectsManager.GenerateGrass: ", name_id, " has no patch component");
            continue;
        }
        grass->index = k;
        if (!grass->mapObjectBehaviour) grass->mapObjectBehaviour = placement;
        grass->Initialize();
        grass->UpdateSelection();
        grass->DeactivateSelection();
    }
}

// Tests the one tile at the object's bottom indexes, as SetBottomIndexes stored it, not the whole
// footprint. An object without a tile counts as off the patches.
BaseMapObjectBehaviour* MapObjectsManager::IsOnGrass(const MapObjectBehaviour& mapObject) const {
    const TileEntity* tile = mapObject.tileEntity;
    return tile ? tile->GetMapObject(TAG_GRASS) : nullptr;
}

// Gives the object to the locked patch beneath it, which keeps it until Unlock calls
// MoveMapObjectBehaviours. Off a locked patch this does nothing.
void MapObjectsManager::MoveToGrass(MapObjectBehaviour& mapObject) {
    BaseMapObjectBehaviour* patch = IsOnGrass(mapObject);
    if (patch == nullptr) return;
    GrassBehaviour* grass = patch->GetComponent<GrassBehaviour>();
    if (grass == nullptr) {
        engine::Log::Warning("MapObjectsManager.MoveToGrass: locked land ", patch->map_id,
                             " has no patch component");
        return;
    }
    grass->AddMapObjectBehaviour(mapObject);
}

// --- the lists -----------------------------------------------------------------------------------

bool MapObjectsManager::IsUnlocked(std::uint64_t id) const {
    // The id's range decides which list is searched, so a land id must never be added to the
    // buildings' list, where it would not be found.
    return Contains(IsGrassMapId(id) ? m_UnlockedLands : m_UnlockedBuildings, id);
}

std::vector<std::uint64_t> MapObjectsManager::NeedUnlock(const std::vector<std::uint64_t>& ids) const {
    std::vector<std::uint64_t> out;
    for (std::uint64_t id : ids)
        if (!IsUnlocked(id)) out.push_back(id);
    return out;
}

std::vector<std::string> MapObjectsManager::GetUnlocked(int level) const {
    std::vector<std::string> out;
    if (const StoreManager* store = StoreManager::Singleton()) out = store->GetUnlocked(level);
    if (const MainManager* main = MainManager::Singleton())
        for (std::string& recipe : main->GetProductsUnlocked(level)) out.push_back(std::move(recipe));
    // Animal names from either source are replaced by the full name id of the adult, so callers
    // get one form of them.
    for (std::string& name : out)
        if (MainManager::GetNameType(name) == NAME_TYPE_ANIMAL)
            name = records::AnimalNameIds::FullNameId(name, records::AnimalNameIds::Age::Adult);
    return out;
}

// --- unlocking -----------------------------------------------------------------------------------

void MapObjectsManager::Unlock(std::uint64_t id, bool isLoad, bool bought) {
    if (IsGrassMapId(id)) {
        // Lands are listed once however often they are unlocked. The count is refreshed even in a
        // load, which stops here because the release, the request and the dialog belong to a live
        // unlock.
        if (!Contains(m_UnlockedLands, id)) m_UnlockedLands.push_back(id);
        unlockedLandsCount = static_cast<int>(m_UnlockedLands.size());
        if (isLoad) return;
        MapObjectBehaviour* patch = GetMapObject(id);
        GrassBehaviour* grass = patch ? patch->GetComponent<GrassBehaviour>() : nullptr;
        if (grass == nullptr) {
            // Bought already, or open from the start: nothing to release, send or show.
            engine::Log::Info("MapObjectsManager.Unlock: land ", id, " has no locked patch; recorded only");
            return;
        }
        // The held objects have to leave the patch before patch->Remove() below destroys it, and
        // the position is read for the same reason while the patch still stands.
        grass->MoveMapObjectBehaviours();
        const engine::Vector3 at = patch->transform()->position();
        if (const engine::GameObject* source = fireworksTemplate.Get()) {
            // The copy goes under temp_objects, not under the patch, so it outlives the patch's
            // removal; Destroy with a delay ends it.
            if (engine::GameObject* fireworks = engine::Instantiate(*source, temp_objects.Get())) {
                fireworks->transform()->SetPosition(at);
                fireworks->SetActive(true);
                engine::Destroy(fireworks, FIREWORKS_LIFETIME);
            }
        } else {
            engine::Log::Warning("MapObjectsManager.Unlock: no fireworks template");
        }
        Play(AudioManager::FIREWORKS);
        if (WWWManager* www = WWWManager::Singleton()) {
            www->Remove_Grass(id, bought);
            RecordRubySpend(bought);
        }
        patch->Remove();
        Sort();
        Play(AudioManager::LAND_UNLOCKED);

        UIManager* ui = UIManager::Singleton();
        MessageDialogUIBehaviour* dialog = ui ? ui->landUnlockedUI.Get() : nullptr;
        const MainManager* main = MainManager::Singleton();
        // The land record is keyed by the patch number, so map id MAP_ID_GRASS + 12 looks up
        // record 12. Without a record the dialog opens with an empty title.
        const GrassBehaviour::Info* land =
            main ? main->tables().lands_info.Find(static_cast<int>(id - MAP_ID_GRASS)) : nullptr;
        // Leaving here, before pauseLock is raised, matters: the delayed call further down is what
        // lowers it again, and without a dialog that call is never started.
        if (dialog == nullptr) {
            engine::Log::Warning("MapObjectsManager.Unlock: no land-unlocked dialog");
            return;
        }
        dialog->Set(land ? land->title : std::string(), UIText("UNLOCK_TERRITORY_CONGRATULATION_DESCRIPTION"),
                    "", UIText("UNLOCK_TERRITORY_CONGRATULATION_BUTTON"), {}, {}, {}, false, nullptr, "",
                    MessageDialogUIBehaviour::DEFAULT_DESC_FONT_SIZE, false);
        // The tutorials wait while the dialog is on its way.
        if (TutorialFace* tutorial = TutorialFace::Singleton()) ++tutorial->pauseLock;
        // The delayed call keeps the dialog's name rather than a pointer and asks for the managers
        // anew, since they may be gone by the time it runs.
        const std::string name = UIManager::NameOf(ui->landUnlockedUI);
        StartCoroutine(MainManager::DelayedInvoke(
                           [name] {
                               if (UIManager* manager = UIManager::Singleton()) manager->Show(name);
                               // Pairs with the increment above; the floor of 0 holds even if the
                               // lock was cleared in the meantime.
                               if (TutorialFace* tutorial = TutorialFace::Singleton())
                                   tutorial->pauseLock = std::max(0, tutorial->pauseLock - 1);
                           },
                           LAND_UNLOCKED_DIALOG_DELAY),
                       "LandUnlockedDialog");
        return;
    }

    // Adding is guarded against duplicates, but the branch for the id still runs when it was
    // listed before. An id that fits no branch is merely recorded.
    if (!Contains(m_UnlockedBuildings, id)) m_UnlockedBuildings.push_back(id);
    // Null during a load, so the www tests below also keep a load from sending requests or
    // recording rubies.
    WWWManager* www = isLoad ? nullptr : WWWManager::Singleton();
    if (id == MAP_ID_MINE) {
        if (OutmapObject* component = AsOutmap(mine)) component->ResetMapObjectState();
        if (isLoad) return;
        CompleteEffect(mine);
        Play(AudioManager::PRODUCTION_COMPLETED);
        if (www) www->Complete_Production(MAP_ID_MINE, bought);
        if (www) RecordRubySpend(bought);
    } else if (id == MAP_ID_SHIP_ORDERS) {
        TellUnlocked(shipOrdersBehaviour);
        if (www) {
            www->Unlock_ShipOrders(bought);
            RecordRubySpend(bought);
        }
    } else if (id == MAP_ID_FISHERMAN_BOX) {
        // The box's queue joins the production list, sorted again outside a load.
        if (OutmapObject* box = AsOutmap(fishermanBoxBehaviour)) box->OnFishermanBoxUnlocked(*this, isLoad);
        // The beginner's fishing spot comes with the box, without a request of its own.
        if (!Contains(m_UnlockedBuildings, MAP_ID_FISHING_SPOT_BEGINNER))
            m_UnlockedBuildings.push_back(MAP_ID_FISHING_SPOT_BEGINNER);
        // Both ids are listed by now, so a load restores the fishing spot with the box, while the
        // request names the box alone.
        if (isLoad) return;
        if (www) www->Unlock_FishermanBox(bought);
        if (www) RecordRubySpend(bought);
        CompleteEffect(fishermanBoxBehaviour);
    } else if (id == MAP_ID_ROWND_THE_WORLD) {
        // The request and the effect come before the balloon is told.
        if (www) {
            www->Unlock_AirBalloon(bought);
            RecordRubySpend(bought);
        }
        if (!isLoad) CompleteEffect(airBalloon);
        TellUnlocked(airBalloon);
    } else if (id == MAP_ID_COOP_HOUSE) {
        TellUnlocked(coopHouseBehaviour);
        if (isLoad) return;
        if (www) www->Unlock_CoopHouse(bought);
        if (www) RecordRubySpend(bought);
        CompleteEffect(coopHouseBehaviour);
    } else if (id == MAP_ID_HELICOPTER) {
        if (www) {
            www->Unlock_Helicopter(bought);
            RecordRubySpend(bought);
        }
        if (!isLoad) CompleteEffect(helicopter);
        TellUnlocked(helicopter);
    } else if (const auto spot = fishingSpotBehaviours.find(id); spot != fishingSpotBehaviours.end()) {
        // A fishing spot's request carries no bought flag, and no ruby spend is recorded for it.
        if (OutmapObject* component = AsOutmap(spot->second)) component->SetFishingSpotUnlocked(true, isLoad);
        if (www) www->Unlock_FishingSpot(id);
    }
}

}  // namespace farm
