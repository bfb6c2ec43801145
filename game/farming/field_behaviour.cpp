/*
 * Runs the life of a crop on a field: planting, growth in three pictured stages, fertilizing,
 * speeding up and harvest. PlantBehaviour keeps the crop's times and state and moves from Planted
 * through HalfGrown to FullyGrown as server time nears ts; FieldBehaviour holds the crop, the rice
 * water and the fertilized flag. Loading goes through SetData into Plant, and harvest through
 * Collect into RemovePlant, which takes down what Plant set up. Harvest, speed-up and fertilizing
 * are passed to WWWManager with the map id, while ripening by time or by level stays local.
 */
#include "game/farming/field_behaviour.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/collider.h"
#include "engine/render/renderer_component.h"
#include "engine/ui/selectable.h"
#include "game/core/audio_manager.h"
#include "game/core/farm_state.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/store_manager.h"
#include "game/core/time_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/kind_placement.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/template_copies.h"
#include "game/net/www_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/window_faces.h"

namespace farm {

namespace {

constexpr const char* TYPE_AGRO = "agro";
constexpr const char* NAME_ID_FERTILIZER = "material_fertilizer";
// A loaded crop of a visited farm is ripe at once.
constexpr double VISITED_TS = 1;

// Level 1 stands in while there is no profile, so a crop planted at level 1 or above doesn't then
// count as planted below the player's level.
int PlayerLevel() {
    const ProfileManager* profile = ProfileManager::Singleton();
    return profile ? profile->level() : 1;
}

bool VisitingSomebody() {
    const MainManager* main = MainManager::Singleton();
    return main && main->visitingSomebody();
}

// The toss event runs and the HUD shows its button: only then does a harvest add its toss drop.
bool TossDropGranted() {
    const UIManager* ui = UIManager::Singleton();
    const TossWindowFace* toss = ui ? AsWindow<TossWindowFace>(ui->tossUI) : nullptr;
    if (toss == nullptr || !toss->m_Data || !toss->m_Data->active) return false;
    const HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    const engine::Button* button = hud ? hud->tossButton.Get() : nullptr;
    return button != nullptr && button->gameObject()->activeInHierarchy();
}

// The crop the load of a field copied ahead of the farm's build plants (SetData plants one when
// the record names a seed).
std::shared_ptr<const engine::Template> CropOfCopy(engine::GameObject& copy,
                                                   const records::FieldData& record) {
    if (record.plant_name_id.empty()) return nullptr;
    const FieldBehaviour* field = copy.GetComponentInChildren<FieldBehaviour>(true);
    return field ? field->plantTemplate : nullptr;
}

// Defined only for the effect of its initializer, which hands CropOfCopy to TemplateCopies during
// static initialization; nothing reads the value.
const bool cropsAnswered = TemplateCopies::AnswerCrops(&CropOfCopy);

// Every renderer of a crop or overlay draws at the field's own sprite's place in the depth sort.
void TakeSorting(engine::GameObject* object, const engine::SpriteRenderer* field) {
    if (object == nullptr || field == nullptr) return;
    for (auto* renderer : object->GetComponentsInChildren<engine::RendererComponent>(true)) {
        renderer->SetSortingLayerName(field->sortingLayerName());
        renderer->SetSortingOrder(field->sortingOrder());
    }
}

}  // namespace

// --- PlantBehaviour ------------------------------------------------------------------------------

void PlantBehaviour::SetInfo(const Info& value) {
    info = value;
    if (engine::SpriteRenderer* planting = plantingSpriteRenderer.Get()) {
        planting->SetSprite(MainManager::LoadSpriteIcon(info.name_id));
        planting->gameObject()->SetActive(!IsLoading());
    }
    // Stage n sits at index n - 1: for the name id corn, corn_1 goes to m_Sprites[0] and corn_3 to
    // m_Sprites[2]. The sprites must be loaded before ShowStage(1) reads the first of them.
    for (int stage = 1; stage <= 3; ++stage)
        m_Sprites[static_cast<std::size_t>(stage - 1)] =
            MainManager::LoadSpriteMap(info.name_id + "_" + std::to_string(stage));
    ShowStage(1);
    m_State = State::Planted;
}

// True once the player has gained a level since planting: a crop with plvl 4 gives true at level 5
// and false at level 4.
bool PlantBehaviour::speedUpByLvlUp() const {
    return plvl < PlayerLevel();
}

// stage must be 1 to 3, as it is turned into an index without a check.
void PlantBehaviour::ShowStage(int stage) {
    if (engine::SpriteRenderer* renderer = spriteRenderer.Get())
        renderer->SetSprite(m_Sprites[static_cast<std::size_t>(stage - 1)]);
    // The seed's icon belongs to the fresh planting only.
    if (stage > 1)
        if (engine::SpriteRenderer* planting = plantingSpriteRenderer.Get())
            planting->gameObject()->SetActive(false);
}

void PlantBehaviour::MouseEnter() {
    if (m_State != State::FullyGrown) return;
    if (engine::Animation* clip = animation.Get()) clip->Play();
}

// Reached from Update when time runs out and directly from a speed-up or a level gain, so it has
// to bring the sprite, state, leftTime and ts to their ripe values itself.
void PlantBehaviour::MakeFullyGrown() {
    ShowStage(3);
    m_State = State::FullyGrown;
    leftTime = 0;
    const double now = ServerNow();
    // A ts in the future or within RIPE_TS_WINDOW of now becomes now: with now at 1000, a sped-up
    // crop due at 1300 gets 1000. An older ts is kept, so a crop that ripened long ago still tells
    // when.
    if (ts > now - RIPE_TS_WINDOW) ts = now;
    if (engine::ParticleSystem* shine = shineOnGrow.Get()) shine->Play();
}

// Makes at most one step per call, so a crop loaded with its time already past is HalfGrown after
// the first update and ripe after the second.
void PlantBehaviour::Update() {
    if (m_State == State::FullyGrown) return;
    const TimeManager* time = TimeManager::Singleton();
    leftTime = time ? time->GetLeftTime(ts) : 0;
    if (m_State == State::Planted) {
        if (leftTime <= 0.5 * info.time) {
            ShowStage(2);
            m_State = State::HalfGrown;
        }
    } else if (leftTime == 0) {
        // Ripening tests for exactly 0, so it relies on GetLeftTime returning 0, and not a
        // negative number, for a ts that has passed.
        MakeFullyGrown();
    }
}

// --- FieldBehaviour: queries ---------------------------------------------------------------------

FieldBehaviour* FieldBehaviour::Of(engine::GameObject* object) {
    if (object == nullptr) return nullptr;
    if (auto* field = object->GetComponent<FieldBehaviour>()) return field;
    return object->GetComponentInParent<FieldBehaviour>();
}

MapObjectBehaviour* FieldBehaviour::mapObjectBehaviour() const {
    return GetComponent<MapObjectBehaviour>();
}

std::uint64_t FieldBehaviour::mapId() const {
    if (const MapObjectBehaviour* placement = mapObjectBehaviour()) return placement->mapId();
    const auto* base = GetComponent<BaseMapObjectBehaviour>();
    return base ? base->map_id : 0;
}

bool FieldBehaviour::canHarvest() const {
    const PlantBehaviour* crop = plant.Get();
    return crop != nullptr && crop->hasGrown();
}

// On a planted field exactly one of canSpeedUp and canHarvest is true; on an empty field both are
// false.
bool FieldBehaviour::canSpeedUp() const {
    const PlantBehaviour* crop = plant.Get();
    return crop != nullptr && !crop->hasGrown();
}

bool FieldBehaviour::canFertilize() const {
    return canSpeedUp() && !m_Fertilized;
}

std::vector<records::Item> FieldBehaviour::drops() const {
    const PlantBehaviour* crop = plant.Get();
    if (crop == nullptr) return {};
    // A fertilized corn field gives 2 corn, an unfertilized one 1. The crop's rm and tdrop extras
    // are not listed here; Collect adds them.
    return {records::Item(crop->info.name_id, m_Fertilized ? 2 : 1)};
}

// The reverse of SetData: takes the placement and the crop's state back into a record. ts is the
// time the crop is due, not the time it has left, so growth goes on while the record is stored.
FieldBehaviour::Data FieldBehaviour::data() const {
    records::MapObjectData tile;
    if (const MapObjectBehaviour* placement = mapObjectBehaviour()) {
        tile.map_id = placement->mapId();
        if (const BaseMapObjectBehaviour* base = placement->baseMapObjectBehaviour.Get())
            tile.name_id = base->name_id;
        tile.x = placement->bottomIndexes().x;
        tile.y = placement->bottomIndexes().y;
        tile.r = placement->isRotated;
    }
    Data out(tile);
    out.fertilized = m_Fertilized;
    if (const PlantBehaviour* crop = plant.Get()) {
        out.plant_name_id = crop->info.name_id;
        out.ts = crop->ts;
        out.rm = crop->rm;
        out.tdrop = crop->tdrop;
        out.plvl = crop->plvl;
    }
    return out;
}

engine::SpriteRenderer* FieldBehaviour::fieldSprite() const {
    const auto* base = GetComponent<BaseMapObjectBehaviour>();
    return base ? base->spriteRenderer.Get() : nullptr;
}

// --- FieldBehaviour: operations ------------------------------------------------------------------

void FieldBehaviour::SetData(const Data& value) {
    ApplyPlacement(*this, value);
    SetFertilizedEffect(value.fertilized);
    if (value.plant_name_id.empty()) return;
    // VISITED_TS must not be 0, because Plant reads a ts of 0 as a fresh planting and would start
    // the full growing time.
    Plant(value.plant_name_id, VisitingSomebody() ? VISITED_TS : value.ts, value.rm, value.tdrop, value.plvl);
}

void FieldBehaviour::SetFertilizedEffect(bool value) {
    // The flag is set before the effect is looked up, so a field without particles still gives the
    // double harvest.
    m_Fertilized = value;
    engine::ParticleSystem* effect = particleSystem.Get();
    if (effect == nullptr) return;
    if (value)
        effect->Play();
    else
        effect->Stop(true);
}

PlantBehaviour* FieldBehaviour::Plant(const std::string& name_id, double ts, const std::string& rm,
                                      const std::string& tdrop, int plvl) {
    // Planting over a crop replaces it without a harvest, and RemovePlant also clears the
    // fertilized flag.
    if (plant) RemovePlant();
    engine::GameObject* object = nullptr;
    if (plantTemplate) {
        // A copy made ahead of the farm's build is the tree this instantiation would make.
        object = TemplateCopies::Take(plantTemplate, transform());
        if (object == nullptr) object = plantTemplate->Instantiate(transform());
    } else {
        engine::Log::Warning("FieldBehaviour ", mapId(), ": no crop template; ", name_id, " grows unseen");
    }
    if (object == nullptr) object = engine::GameObject::Create(name_id, transform());
    object->name = name_id;
    // One walk of the new tree finds the crop component (the first in hierarchy order), gives the
    // colliders the field's tag (they answer taps as the field) and collects the renderers, which
    // take the field's sorting.
    PlantBehaviour* crop = nullptr;
    std::vector<engine::RendererComponent*> renderers;
    const std::string& fieldTag = gameObject()->tag;
    object->Visit([&](engine::GameObject& go) {
        bool collider = false;
        for (const auto& component : go.components()) {
            if (crop == nullptr) crop = dynamic_cast<PlantBehaviour*>(component.get());
            collider = collider || dynamic_cast<engine::Collider2D*>(component.get()) != nullptr;
            if (auto* renderer = dynamic_cast<engine::RendererComponent*>(component.get()))
                renderers.push_back(renderer);
        }
        if (collider) go.tag = fieldTag;
        return true;
    });
    if (crop == nullptr) crop = object->AddComponent<PlantBehaviour>();

    const StoreManager* store = StoreManager::Singleton();
    const PlantBehaviour::Info* row = store ? store->plants_info.Find(name_id) : nullptr;
    if (row != nullptr) {
        crop->SetInfo(*row);
    } else {
        engine::Log::Warning("FieldBehaviour ", mapId(), ": the seed ", name_id,
                             " is not in the catalogue; it grows with no time and no experience");
        PlantBehaviour::Info unknown;
        unknown.name_id = name_id;
        crop->SetInfo(unknown);
    }
    const PlantBehaviour::Info& info = crop->info;
    // With ServerNow at 1000 and a growing time of 120, a ts of 0 becomes 1120; any other value is
    // a stored due time and is kept, even when already past. SetInfo must have run by now, since
    // it supplies the growing time.
    crop->ts = ts == 0 ? ServerNow() + info.time : ts;
    crop->rm = rm;
    crop->tdrop = tdrop;
    crop->plvl = plvl == 0 ? PlayerLevel() : plvl;
    crop->leftTime = std::max(0.0, crop->ts - ServerNow());
    plant = crop;

    engine::SpriteRenderer* own = fieldSprite();
    if (own != nullptr)
        for (engine::RendererComponent* renderer : renderers) {
            renderer->SetSortingLayerName(own->sortingLayerName());
            renderer->SetSortingOrder(own->sortingOrder());
        }
    if (auto* base = GetComponent<BaseMapObjectBehaviour>()) {
        // The handler keeps a Ref and tests it on each call, since the crop can be destroyed
        // before the map object is. The token lets RemovePlant and OnDestroy take the handler off
        // again.
        engine::Ref<PlantBehaviour> ref(crop);
        m_MouseEnterToken = base->OnMouseEnterAction.Add([ref] {
            if (PlantBehaviour* p = ref.Get()) p->MouseEnter();
        });
    }
    if (name_id == NAME_ID_RICE) {
        engine::GameObject* water = waterTemplate ? waterTemplate->Instantiate(transform()) : nullptr;
        if (water != nullptr) {
            // Under the crop: the overlay draws before it in the same place of the depth sort.
            water->transform()->SetSiblingIndex(object->transform()->GetSiblingIndex());
            TakeSorting(water, own);
            m_Water = water;
        } else {
            engine::Log::Warning("FieldBehaviour ", mapId(), ": no water template for rice");
        }
    }
    if (AudioManager* audio = AudioManager::Singleton()) audio->PlayOnPlaced(name_id);
    return crop;
}

// Does not test that the crop is ripe: that is for the caller, as Help does with canHarvest.
void FieldBehaviour::Collect(const HelpData* help) {
    PlantBehaviour* crop = plant.Get();
    if (crop == nullptr) {
        engine::Log::Warning("FieldBehaviour ", mapId(), ": nothing to harvest");
        return;
    }
    // Items, experience and the level flag are read before RemovePlant, which clears both the
    // plant and the fertilized flag that drops() depends on.
    std::vector<records::Item> items = drops();
    if (!crop->rm.empty()) items.emplace_back(crop->rm, 1);
    if (!crop->tdrop.empty() && TossDropGranted()) items.emplace_back(crop->tdrop, 1);
    ProfileManager::Movings icons;
    if (ProfileManager* profile = ProfileManager::Singleton())
        icons = profile->AddMap(transform()->position(), crop->info.xp, items, true, false, false, true);
    if (WWWManager* www = WWWManager::Singleton())
        www->Collect_Field(mapId(), icons, help, crop->speedUpByLvlUp());
    RemovePlant();
    if (AudioManager* audio = AudioManager::Singleton()) audio->PlayCollected(TYPE_AGRO);
}

void FieldBehaviour::SpeedUp(const HelpData* help) {
    PlantBehaviour* crop = plant.Get();
    if (crop == nullptr) {
        engine::Log::Warning("FieldBehaviour ", mapId(), ": nothing to speed up");
        return;
    }
    if (WWWManager* www = WWWManager::Singleton()) www->SpeedUp_Field(mapId(), help);
    crop->MakeFullyGrown();
}

// Fertilizer doubles the harvest through the flag and leaves ts alone, so the crop ripens no
// sooner. On a visited farm the helper also earns the neighbour experience from the settings, with
// no items.
void FieldBehaviour::Fertilize(const HelpData* help) {
    if (WWWManager* www = WWWManager::Singleton()) www->Fertilize_Field(mapId(), help);
    SetFertilizedEffect(true);
    if (AudioManager* audio = AudioManager::Singleton()) audio->PlayUsed(NAME_ID_FERTILIZER);
    if (VisitingSomebody()) {
        const MainManager* main = MainManager::Singleton();
        ProfileManager* profile = ProfileManager::Singleton();
        if (main && profile)
            profile->AddMap(transform()->position(), main->settings.neighbour.drop_xp,
                            std::vector<records::Item>{}, true, false, false, false);
    }
}

void FieldBehaviour::RemovePlant() {
    if (m_MouseEnterToken != 0) {
        if (auto* base = GetComponent<BaseMapObjectBehaviour>())
            base->OnMouseEnterAction.Remove(m_MouseEnterToken);
        m_MouseEnterToken = 0;
    }
    if (PlantBehaviour* crop = plant.Get()) {
        // The PlantBehaviour may sit deep in the template, so the climb goes on until the parent
        // is this field's node; destroying the component's own object could leave the rest of the
        // crop standing.
        engine::GameObject* object = crop->gameObject();
        // The crop's root is the object made from the template (a child of this node).
        while (object->transform()->parent() && object->transform()->parent() != transform())
            object = object->transform()->parent()->gameObject();
        engine::Destroy(object);
    }
    if (engine::GameObject* water = m_Water.Get()) engine::Destroy(water);
    m_Water = nullptr;
    SetFertilizedEffect(false);
    plant = nullptr;
}

// Picks the helper's action from the crop's state: a ripe crop is harvested, a growing one is
// fertilized first, and one already fertilized is sped up.
void FieldBehaviour::Help(const HelpData& help) {
    if (canHarvest())
        Collect(&help);
    else if (canFertilize() || !canSpeedUp())
        Fertilize(&help);
    else
        SpeedUp(&help);
}

// Returns true only if this call ripened the crop. No message is sent from here; Collect later
// passes speedUpByLvlUp() along with the harvest.
bool FieldBehaviour::TrySpeedUpByLvlUp() {
    PlantBehaviour* crop = plant.Get();
    if (crop == nullptr || crop->hasGrown() || !crop->speedUpByLvlUp()) return false;
    crop->MakeFullyGrown();
    return true;
}

// The outline shows only when pressed is the very object that holds the PlantBehaviour; the
// field's own object, another object or null hides it.
void FieldBehaviour::UpdateSelection(const engine::GameObject* pressed) {
    const MapObjectBehaviour* placement = mapObjectBehaviour();
    engine::SpriteRenderer* outline = placement ? placement->selection.Get() : nullptr;
    if (outline == nullptr) return;
    const PlantBehaviour* crop = plant.Get();
    const bool show = crop != nullptr && pressed != nullptr && pressed == crop->gameObject();
    outline->SetColor(SELECTION_COLOR_RADIAL);
    placement->ShowSelection(show);
}

// Covers a field destroyed with its crop still standing, where RemovePlant has not run: the
// handler must not stay on the map object's action.
void FieldBehaviour::OnDestroy() {
    if (m_MouseEnterToken == 0) return;
    if (auto* base = GetComponent<BaseMapObjectBehaviour>())
        base->OnMouseEnterAction.Remove(m_MouseEnterToken);
    m_MouseEnterToken = 0;
}

}  // namespace farm
