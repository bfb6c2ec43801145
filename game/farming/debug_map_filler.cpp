/*
 * Fills the farm with sample objects of a chosen kind, started from a debug menu on the HUD. Run
 * picks a filler by name; the filler walks one of the store's tables and passes each name to
 * DEBUG_PlaceBase, which makes the object and looks for free tiles, while OnCheck opens the grass
 * patches met on the way. The search position is handed along by reference, so each object
 * continues where the last one was put. The first object that cannot be made or placed ends the
 * filler, and Finish then sorts the map and logs the totals.
 */
#include "game/farming/debug_map_filler.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/farm_state.h"
#include "game/core/main_manager.h"
#include "game/core/store_manager.h"
#include "game/core/time_manager.h"
#include "game/farming/animal_behaviour.h"
#include "game/farming/field_behaviour.h"
#include "game/farming/tree_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/grass_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/terrain_manager.h"
#include "game/map/tile_entity.h"

namespace farm {

namespace {

constexpr const char* NAME_ID_FIELD = "field";
constexpr engine::Vector2 BUTTON_SIZE{200, 56};
constexpr float BUTTON_GAP = 8;
constexpr engine::Color PANEL{0.16f, 0.16f, 0.2f, 0.85f};
constexpr engine::Color BUTTON{0.3f, 0.34f, 0.42f, 1};
constexpr engine::Color LABEL{1, 1, 1, 1};

// Copies the keys in the dictionary's own order, which becomes the order in which the objects are
// placed.
template <class Dictionary>
std::vector<std::string> NamesOf(const Dictionary& dictionary) {
    std::vector<std::string> out;
    out.reserve(dictionary.size());
    for (const auto& [name, record] : dictionary) out.push_back(name);
    return out;
}

// Anchor and pivot are both the top left corner, so `at` is the offset of the button's own top
// left corner from its parent's, and a negative y goes down.
engine::Button* MenuButton(const std::string& text, engine::Transform* parent, engine::Vector2 at) {
    engine::RectTransform* rt = engine::CreateUIRect(text, parent);
    rt->Set({0, 1}, {0, 1}, {0, 1}, at, BUTTON_SIZE);
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->SetColor(BUTTON);
    auto* button = rt->gameObject()->AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    engine::RectTransform* labelRect = engine::CreateUIRect("Label", rt);
    // The label is stretched over the whole button with no margins, so it follows the button's
    // size.
    labelRect->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* label = labelRect->gameObject()->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(26);
    label->SetColor(LABEL);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    // The label lies over the picture, so it is taken out of tap detection and the button's own
    // picture receives the tap.
    label->SetRaycastTarget(false);
    return button;
}

}  // namespace

// --- the shared step -----------------------------------------------------------------------------

void DebugMapFiller::OnCheck(engine::Vector2Int indexes) {
    // Handed to the tile search as its callback. A tile without a grass patch is left alone, so
    // meeting a tile again after its patch was removed does nothing.
    TerrainManager* terrain = TerrainManager::Singleton();
    MapObjectsManager* registry = MapObjectsManager::Singleton();
    const TileEntity* tile = terrain ? terrain->GetTile(indexes) : nullptr;
    BaseMapObjectBehaviour* patch = tile ? tile->GetMapObject("Grass") : nullptr;
    if (patch == nullptr || registry == nullptr) return;
    GrassBehaviour* grass = patch->GetComponent<GrassBehaviour>();
    MapObjectBehaviour* placement = grass ? grass->mapObjectBehaviour.Get() : nullptr;
    if (placement == nullptr) return;
    // The order matters: unlocking needs the patch's map_id, and the grass component still has to
    // move its map objects, so the patch is removed last.
    registry->Unlock(patch->map_id, true, false);
    grass->MoveMapObjectBehaviours();
    placement->Remove();
    ++landsOpened;
}

// Makes one object and puts it on the first free place from `search` on. On success `search`
// becomes that place; on failure it keeps its value and the result is null. `method` is used only
// in the log.
MapObjectBehaviour* DebugMapFiller::DEBUG_PlaceBase(const std::string& name_id, const std::string& method,
                                                    engine::Vector2Int& search, engine::Vector2Int spacing) {
    MapObjectsManager* registry = MapObjectsManager::Singleton();
    TerrainManager* terrain = TerrainManager::Singleton();
    if (registry == nullptr || terrain == nullptr) return nullptr;
    MapObjectBehaviour* object = MapObjectBehaviour::Instantiate(name_id, registry->player_objects.Get());
    if (object == nullptr) {
        engine::Log::Warning("DebugMapFiller ", method, ": ", name_id, " cannot be made");
        return nullptr;
    }
    registry->RegisterMapObjectBehaviour(object, 0);
    const std::string type = MainManager::GetNameType(name_id);
    // Each type has its own idea of a free tile: decoration tiles and fences ask the terrain
    // special questions, and everything else needs plainly empty ground. The fence check also
    // wants the name, which the lambda copies.
    TerrainManager::CheckMethod isFree;
    if (type == "decorationtile") {
        isFree = [terrain](engine::Vector2Int b, engine::Vector2Int s) {
            return terrain->IsEmpty_ForDecorationTile(b, s);
        };
    } else if (type == "fence") {
        isFree = [terrain, name_id](engine::Vector2Int b, engine::Vector2Int s) {
            return terrain->IsEmpty_ForFences(b, s, name_id);
        };
    } else {
        isFree = [terrain](engine::Vector2Int b, engine::Vector2Int s) { return terrain->IsEmpty(b, s); };
    }
    // The spacing enlarges only the area that is tested, not the object. A 2 by 2 object with
    // spacing {1, 1} needs 3 by 3 free tiles and so keeps a strip one tile wide clear beside it.
    const engine::Vector2Int size{object->m_Size.x + spacing.x, object->m_Size.y + spacing.y};
    // The search moves a copy, so a failed one leaves the caller's position untouched.
    engine::Vector2Int at = search;
    const bool found =
        terrain->FindEmptyLinear(at, size, isFree, [this](engine::Vector2Int tile) { OnCheck(tile); });
    // The object was made and registered before a place was known, so it has to be removed again
    // when there is none.
    if (!found) {
        engine::Log::Info("DebugMapFiller ", method, ": no room for ", name_id, "; stopped");
        object->Remove();
        return nullptr;
    }
    // This is the found tile itself, not the one after it. The next search starts here and gets
    // past it because the object now stands there.
    search = at;
    object->SetBottomIndexes(at);
    ++placed;
    return object;
}

// Every filler ends here, also when it stopped early or had no store. The loading flag is cleared
// each time, though only DEBUG_PlaceAnimals sets it. Sorting once at the end spares a sort for
// each object. The two counts are running totals kept on the component, not those of a single run.
void DebugMapFiller::Finish(const std::string& method) {
    if (MainManager* main = MainManager::Singleton()) main->isLoading = false;
    if (MapObjectsManager* registry = MapObjectsManager::Singleton()) registry->Sort();
    engine::Log::Info("DebugMapFiller ", method, ": ", placed, " objects placed, ", landsOpened,
                      " patches opened");
}

// --- the fillers ---------------------------------------------------------------------------------

void DebugMapFiller::DEBUG_PlacePlants() {
    // Plants three fields for each plant, one for each stage of growth.
    const StoreManager* store = StoreManager::Singleton();
    engine::Vector2Int search = TerrainManager::bottomCorner;
    if (store != nullptr) {
        for (const auto& [name, info] : store->plants_info) {
            bool stop = false;
            // The factor is the share of the growing time still to come. For a plant of 600
            // seconds the fields finish in 600, 300 and 0 seconds: just sown, half grown and ripe.
            for (const double f : {1.0, 0.5, 0.0}) {
                MapObjectBehaviour* object =
                    DEBUG_PlaceBase(NAME_ID_FIELD, DEBUG_PLACE_PLANTS_METHOD_NAME, search, {});
                FieldBehaviour* field = object ? object->GetComponent<FieldBehaviour>() : nullptr;
                // Null covers both a field that could not be placed and an object without the
                // field component. The flag is needed because `break` leaves only the inner loop.
                if (field == nullptr) {
                    stop = true;
                    break;
                }
                // A finish time of exactly 0 would mean "the seed's time from now".
                const double ts = std::max(ServerNow() + f * info.time, 1e-3);
                field->Plant(name, ts, "", "", 0);
            }
            if (stop) break;
        }
    }
    Finish(DEBUG_PLACE_PLANTS_METHOD_NAME);
}

void DebugMapFiller::DEBUG_PlaceTrees() {
    const StoreManager* store = StoreManager::Singleton();
    engine::Vector2Int search = TerrainManager::bottomCorner;
    if (store != nullptr) {
        for (const auto& [name, info] : store->trees_info) {
            bool stop = false;
            // Three copies show three stages: copy 0 is due now, copy 1 after the tree's full
            // time, and copy 2 has its harvests set to the tree's limit without being planted. For
            // a tree of 900 seconds the first two get the present time and the present time plus
            // 900.
            for (int copy = 0; copy < 3 && !stop; ++copy) {
                MapObjectBehaviour* object = DEBUG_PlaceBase(name, DEBUG_PLACE_TREES_METHOD_NAME, search, {});
                TreeBehaviour* tree = object ? object->GetComponent<TreeBehaviour>() : nullptr;
                if (tree == nullptr) {
                    stop = true;
                    break;
                }
                if (copy == 0) tree->Plant(ServerNow(), 0);
                if (copy == 1) tree->Plant(ServerNow() + info.time, 0);
                if (copy == 2) tree->harvests = info.harvests;  // withered
            }
            if (stop) break;
        }
    }
    Finish(DEBUG_PLACE_TREES_METHOD_NAME);
}

void DebugMapFiller::DEBUG_PlaceAnimals() {
    // The flag must be set before the first animal is made and is cleared in Finish. There is no
    // return in between, so keep it that way, or the game would be left in its loading state.
    if (MainManager* main = MainManager::Singleton()) main->isLoading = true;
    const StoreManager* store = StoreManager::Singleton();
    engine::Vector2Int search = TerrainManager::bottomCorner;
    if (store != nullptr) {
        bool stop = false;
        for (const auto& [name, info] : store->animals_info) {
            for (const AnimalBehaviour::Age age : {AnimalBehaviour::Age::Adult, AnimalBehaviour::Age::Fair}) {
                MapObjectBehaviour* object =
                    DEBUG_PlaceBase(name, DEBUG_PLACE_ANIMALS_METHOD_NAME, search, {});
                if (object == nullptr) {
                    stop = true;
                    break;
                }
                // Each animal is placed twice. The adult stays as it was made; only the second
                // copy is changed, and only after it has its place.
                if (age == AnimalBehaviour::Age::Fair)
                    if (AnimalBehaviour* animal = object->GetComponent<AnimalBehaviour>()) animal->MakeFair();
            }
            if (stop) break;
        }
    }
    Finish(DEBUG_PLACE_ANIMALS_METHOD_NAME);
}

void DebugMapFiller::DEBUG_PlaceProduction() {
    const StoreManager* store = StoreManager::Singleton();
    engine::Vector2Int search = TerrainManager::bottomCorner;
    if (store != nullptr)
        for (const auto& [name, info] : store->productions_info) {
            // The skipped name uses up no room, since the search position moves only when
            // something is placed.
            if (name == SKIPPED_PRODUCTION) continue;
            // The spacing keeps neighbouring buildings a tile apart; the other fillers pack their
            // objects without a gap.
            if (DEBUG_PlaceBase(name, DEBUG_PLACE_PRODUCTIONS_METHOD_NAME, search, {1, 1}) == nullptr) break;
        }
    Finish(DEBUG_PLACE_PRODUCTIONS_METHOD_NAME);
}

// Places one object per name, in the list's order. An empty list places nothing but still runs the
// closing steps.
void DebugMapFiller::DEBUG_PlaceDefault(const std::vector<std::string>& name_ids, const std::string& method) {
    engine::Vector2Int search = TerrainManager::bottomCorner;
    for (const std::string& name : name_ids)
        if (DEBUG_PlaceBase(name, method, search, {}) == nullptr) break;
    Finish(method);
    // The list may hold fences, so they are checked once, when all of them stand in their final
    // places.
    if (MapObjectsManager* registry = MapObjectsManager::Singleton()) registry->CheckFences();
}

// The result says whether a filler of that name exists, not whether anything was placed: without a
// store the filler still runs, places nothing and returns true.
bool DebugMapFiller::Run(const std::string& method) {
    const StoreManager* store = StoreManager::Singleton();
    if (method == DEBUG_PLACE_PLANTS_METHOD_NAME) {
        DEBUG_PlacePlants();
    } else if (method == DEBUG_PLACE_TREES_METHOD_NAME) {
        DEBUG_PlaceTrees();
    } else if (method == DEBUG_PLACE_ANIMALS_METHOD_NAME) {
        DEBUG_PlaceAnimals();
    } else if (method == DEBUG_PLACE_PRODUCTIONS_METHOD_NAME) {
        DEBUG_PlaceProduction();
    } else if (method == DEBUG_PLACE_RARE_ANIMALS_METHOD_NAME) {
        DEBUG_PlaceDefault(store ? NamesOf(store->rareAnimals_info) : std::vector<std::string>{}, method);
    } else if (method == DEBUG_PLACE_ANIMAL_HOUSES_METHOD_NAME) {
        DEBUG_PlaceDefault(store ? NamesOf(store->animalHouses_info) : std::vector<std::string>{}, method);
    } else if (method == DEBUG_PLACE_DECORATIONS_METHOD_NAME) {
        DEBUG_PlaceDefault(store ? NamesOf(store->decorations_info) : std::vector<std::string>{}, method);
    } else {
        engine::Log::Warning("DebugMapFiller: no filler named ", method);
        return false;
    }
    return true;
}

// --- the debug button ----------------------------------------------------------------------------

DebugMapFiller* DebugMapFiller::Install(engine::Transform* canvas) {
    // Needs the HUD to exist already, as the filler becomes a component of its object. Call it
    // once: a second call would add another menu, and another listener to the HUD's button.
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    if (hud == nullptr || canvas == nullptr) {
        engine::Log::Warning("DebugMapFiller: no HUD; the debug button is not made");
        return nullptr;
    }
    DebugMapFiller* filler = hud->gameObject()->AddComponent<DebugMapFiller>();
    engine::Ref<DebugMapFiller> self(filler);

    // The menu of fillers, at the screen's left edge, shown and hidden by the debug button.
    const char* const entries[] = {
        DEBUG_PLACE_PLANTS_METHOD_NAME,        DEBUG_PLACE_TREES_METHOD_NAME,
        DEBUG_PLACE_ANIMALS_METHOD_NAME,       DEBUG_PLACE_RARE_ANIMALS_METHOD_NAME,
        DEBUG_PLACE_ANIMAL_HOUSES_METHOD_NAME, DEBUG_PLACE_PRODUCTIONS_METHOD_NAME,
        DEBUG_PLACE_DECORATIONS_METHOD_NAME};
    // Seven entries give 7 * (56 + 8) + 8 = 456, which is a gap above each button and one below
    // the last.
    const float height = static_cast<float>(std::size(entries)) * (BUTTON_SIZE.y + BUTTON_GAP) + BUTTON_GAP;
    engine::RectTransform* menu = engine::CreateUIRect("DebugMapFiller", canvas);
    menu->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {12, 0}, {BUTTON_SIZE.x + 16, height});
    menu->gameObject()->AddComponent<engine::Image>()->SetColor(PANEL);
    // The first button starts at -8 and each next one 64 lower, so the seventh starts at -392 and
    // ends at -448, 8 above the menu's lower edge.
    float y = -BUTTON_GAP;
    for (const char* entry : entries) {
        engine::Button* button = MenuButton(entry, menu->transform(), {8, y});
        // Each listener keeps its own copy of the name, so it does not depend on this loop's
        // variables once Install has returned.
        const std::string method = entry;
        button->onClick.AddListener([self, method] {
            if (DebugMapFiller* f = self.Get()) f->Run(method);
        });
        y -= BUTTON_SIZE.y + BUTTON_GAP;
    }
    // The menu starts hidden, so the first tap on the debug button opens it.
    menu->gameObject()->SetActive(false);

    // The HUD's own debug button, hidden at its creation, is shown only here; a HUD without one
    // gets a plain button of the filler's own.
    engine::Button* toggle = hud->debugButton.Get();
    if (toggle == nullptr) {
        engine::RectTransform* holder = engine::CreateUIRect("DebugButton", canvas);
        holder->Set({0, 1}, {0, 1}, {0, 1}, {12, -200}, {BUTTON_SIZE.x + 16, BUTTON_SIZE.y});
        toggle = MenuButton("Debug", holder->transform(), {8, 0});
    }
    toggle->gameObject()->SetActive(true);
    engine::Ref<engine::GameObject> menuRef(menu->gameObject());
    // The state is read from the menu at each tap instead of being tracked here, so the button
    // stays right even if something else hides the menu.
    toggle->onClick.AddListener([menuRef] {
        if (engine::GameObject* m = menuRef.Get()) m->SetActive(!m->activeSelf());
    });
    engine::Log::Info("DebugMapFiller: the debug button is on the HUD");
    return filler;
}

}  // namespace farm
