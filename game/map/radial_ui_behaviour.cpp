// The radial item menu: content by tag, the ring and the resource panel, positioning, the per-frame
// countdowns, the drop of an item onto the map and the help button of a withered tree.

#include "game/map/radial_ui_behaviour.h"
#include "engine/core/port.h"
#include "game/core/farm_state.h"

#include <algorithm>

#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/asset_lookup.h"
#include "game/core/catalogue.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/time_manager.h"
#include "game/map/auto_building_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/farming_port.h"
#include "game/map/hud_lookups.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/hud_widget_faces.h"
#include "game/map/hurdle_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/records/farming_records.h"
#include "game/records/map_records.h"
#include "game/records/records.h"
#include "game/records/social_records.h"
#include "game/ui/hint_ui_behaviour.h"
#include "game/ui/input_range_ui_behaviour.h"
#include "game/ui/item_elements.h"
#include "game/ui/layouts.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"
#include "game/ui/window_set.h"

namespace farm {

namespace {

using hud::OnSelfOrParents;

using records::Item;

constexpr const char* RADIAL_TEMPLATE = "radial_menu";
// Choose offers these name ids and DragHandler compares the dropped item and the pressed object
// with them, so both sides must use the same constants.
constexpr const char* HARVEST = "harvest";
constexpr const char* SPEEDGROW = "material_speedgrow";
constexpr const char* FERTILIZER = "material_fertilizer";
constexpr const char* SPEEDFEED = "material_speedfeed";
constexpr const char* AXE = "recipe_axe";
constexpr const char* MINE = "outmap_mine";
// The title's place in the panel's two layouts (canvas units).
constexpr float TITLE_Y = 60, TITLE_HEIGHT = 60;
// Only the title's y and height switch between the two layouts; its x and width stay as the
// template set them.
constexpr float TITLE_ONLY_Y = 3, TITLE_ONLY_HEIGHT = 90;

// The map object of an object: the first visual component among the children of its parent, or
// on the object itself when it has no parent.
BaseMapObjectBehaviour* MapObjectOf(engine::GameObject* object) {
    // Starting from the parent lets a tapped collider find a visual component that sits beside it
    // instead of on it.
    if (object == nullptr) return nullptr;
    if (engine::Transform* parent = object->transform()->parent())
        return parent->gameObject()->GetComponentInChildren<BaseMapObjectBehaviour>(true);
    return object->GetComponent<BaseMapObjectBehaviour>();
}

// Compares with the current state first, so the calls Update makes each frame do not set an
// unchanged flag again. A null object is skipped, which lets callers pass optional parts
// unchecked.
void SetShown(engine::GameObject* object, bool value) {
    if (object != nullptr && object->activeSelf() != value) object->SetActive(value);
}
template <class T>
void SetShown(const engine::Ref<T>& ref, bool value) {
    if (T* c = ref.Get()) SetShown(c->gameObject(), value);
}

engine::RectTransform* RectOf(const engine::Component* c) {
    return c ? c->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}

void DeactivateHint() {
    if (HintUIBehaviour* hint = HintUIBehaviour::Singleton()) hint->Deactivate();
}

}  // namespace

// Copies the template references alone. The elements, the pressed object, the subscription tokens
// and the set-up flags are not taken over: a clone has to run Initialize and make its own
// subscriptions, since the source's tokens belong to callbacks that capture the source.
RadialUIBehaviour::RadialUIBehaviour(const RadialUIBehaviour& other)
    : engine::Behaviour(other),
      radialLayoutsUIBehaviour(other.radialLayoutsUIBehaviour),
      resourceBackground(other.resourceBackground),
      topBackground(other.topBackground),
      productImage(other.productImage),
      titleText(other.titleText),
      timerText(other.timerText),
      timer2Text(other.timer2Text),
      descText(other.descText),
      productCountText(other.productCountText),
      dropArea(other.dropArea) {}

RadialUIBehaviour::~RadialUIBehaviour() = default;

// The copy constructor leaves the references as the source held them; here each one goes through
// the clone map. A new template reference needs a line here, one in the copy constructor and one
// in RegisterRadialTemplateTypes.
void RadialUIBehaviour::OnCloned(const engine::CloneMap& map) {
    radialLayoutsUIBehaviour = map.Remap(radialLayoutsUIBehaviour);
    resourceBackground = map.Remap(resourceBackground);
    topBackground = map.Remap(topBackground);
    productImage = map.Remap(productImage);
    titleText = map.Remap(titleText);
    timerText = map.Remap(timerText);
    timer2Text = map.Remap(timer2Text);
    descText = map.Remap(descText);
    productCountText = map.Remap(productCountText);
    dropArea = map.Remap(dropArea);
}

// --- set-up --------------------------------------------------------------------------------------

void RadialUIBehaviour::Initialize() {
    // Runs once: a second pass would add another click listener, and one press of the help button
    // would then call HelpHandler twice.
    if (m_Initialized) return;
    m_Initialized = true;
    const auto buttons = gameObject()->GetComponentsInChildren<engine::Button>(true);
    if (!buttons.empty()) {
        // The first button found under the menu is taken as the help button, so the order of
        // buttons in the template matters.
        m_HelpButton = buttons.front();
        buttons.front()->onClick.AddListener([this] { HelpHandler(); });
    }
    m_Elements.clear();
    const auto elements = gameObject()->GetComponentsInChildren<DragDropElementUIBehaviour>(true);
    for (size_t i = 0; i < elements.size(); ++i) {
        DragDropElementUIBehaviour* element = elements[i];
        // The number given to an element is also its index in m_Elements, and Build puts item i
        // into element i.
        element->Initialize(static_cast<int>(i));
        // The cell and the drop area are filled in only where the template left them empty; a
        // reference set on the element itself wins.
        if (!element->itemProgressElementUIBehaviour)
            element->itemProgressElementUIBehaviour =
                element->gameObject()->GetComponentInChildren<ItemProgressElementUIBehaviour>(true);
        if (!element->dropArea) element->dropArea = dropArea;
        element->DragCallback = [this](DragDropElementUIBehaviour* e) { DragHandler(e); };
        m_Elements.emplace_back(element);
    }
    if (RadialLayoutsUIBehaviour* layout = radialLayoutsUIBehaviour.Get()) layout->Initialize();
    // The product panel is whatever holds the product image. Without an image or a parent the
    // reference stays empty, and showing or hiding it does nothing.
    if (const engine::Image* image = productImage.Get())
        if (engine::Transform* parent = image->transform()->parent()) productPanel = parent->gameObject();
    // May fail silently when the managers are not there yet; SetClick tries again.
    Subscribe();
}

void RadialUIBehaviour::Subscribe() {
    if (m_Subscribed) return;
    CameraManager* camera = CameraManager::Find();
    UIManager* ui = UIManager::Find();
    // Both managers are needed before either callback is added, so the menu is never half
    // subscribed and a single flag is enough to describe both tokens.
    if (camera == nullptr || ui == nullptr) return;
    // The camera moving and any window shown close the menu.
    m_CameraToken = camera->OnCameraChanged.Add([this] { SetClick(nullptr); });
    m_ShowToken = ui->OnShow.Add([this] { SetClick(nullptr); });
    m_Subscribed = true;
}

// The managers are looked up again, as either may be gone by now. Clearing the flag lets a later
// Subscribe start afresh.
void RadialUIBehaviour::Unsubscribe() {
    if (!m_Subscribed) return;
    if (CameraManager* camera = CameraManager::Find()) camera->OnCameraChanged.Remove(m_CameraToken);
    if (UIManager* ui = UIManager::Find()) ui->OnShow.Remove(m_ShowToken);
    m_Subscribed = false;
}

void RadialUIBehaviour::OnDestroy() {
    // The callbacks capture this menu, so they must leave the managers' events before it goes.
    Unsubscribe();
}

// --- queries -------------------------------------------------------------------------------------

bool RadialUIBehaviour::isDraging() const {
    // A hidden menu reports no drag, whatever state its elements were left in.
    if (!gameObject()->activeInHierarchy()) return false;
    return std::any_of(m_Elements.begin(), m_Elements.end(), [](const auto& ref) {
        const DragDropElementUIBehaviour* e = ref.Get();
        return e && e->isDraging();
    });
}

DragDropElementUIBehaviour* RadialUIBehaviour::GetElementByNumber(int i) const {
    // A number outside the ring gives null, and so does an element whose object is gone; callers
    // have to test the result.
    if (i < 0 || i >= static_cast<int>(m_Elements.size())) return nullptr;
    return m_Elements[static_cast<size_t>(i)].Get();
}

const std::optional<Item>* RadialUIBehaviour::ItemOf(const DragDropElementUIBehaviour* element) {
    const ItemProgressElementUIBehaviour* cell =
        element ? element->itemProgressElementUIBehaviour.Get() : nullptr;
    // There are two kinds of "nothing": a null pointer when the element has no cell, and a pointer
    // to an empty optional when the cell holds no item. The pointer leads into the cell, so copy
    // the item before doing anything that may refill it.
    return cell ? &cell->item() : nullptr;
}

DragDropElementUIBehaviour* RadialUIBehaviour::GetElementByNameId(std::string_view name_id) const {
    // Elements are searched in ring order, and the first one holding that item is returned; empty
    // cells are passed over.
    for (const auto& ref : m_Elements) {
        const std::optional<Item>* item = ItemOf(ref.Get());
        if (item && *item && (*item)->name_id == name_id) return ref.Get();
    }
    return nullptr;
}

engine::GameObject* RadialUIBehaviour::resourcePanelObject() const {
    // The panel is found through its background image, so the image must stay a direct child of
    // the panel in the template.
    const engine::Image* background = resourceBackground.Get();
    engine::Transform* parent = background ? background->transform()->parent() : nullptr;
    return parent ? parent->gameObject() : nullptr;
}

engine::GameObject* RadialUIBehaviour::resourcePanel() const {
    return resourcePanelObject();
}

// --- content by tag ------------------------------------------------------------------------------

RadialUIBehaviour::Subject RadialUIBehaviour::Describe(engine::GameObject* tapped) {
    // Gathers the facts on which Choose decides. Without a tapped object the default subject comes
    // back.
    Subject s;
    if (tapped == nullptr) return s;
    s.tag = tapped->tag;
    s.shown = tapped;
    s.ownFarm = !IsVisiting();
    if (const ProfileManager* profile = ProfileManager::Singleton()) s.playerLevel = profile->level();
    const BaseMapObjectBehaviour* object = MapObjectOf(tapped);
    if (object != nullptr) {
        s.nameId = object->name_id;
        s.mapId = object->map_id;
    }

    if (s.tag == "Hurdle") {
        const MainManager* main = MainManager::Singleton();
        // Without the catalogue, or for a hurdle it does not list, removeItems stays empty.
        const records::HurdleInfo* info = main ? main->tables().hurdles_info.Find(s.nameId) : nullptr;
        if (info != nullptr) s.removeItems = info->remove_items;
    } else if (s.tag == "AutoBuilding") {
        // The tap may land on a part of the building. The building's own object then replaces it
        // as the shown one, and the countdowns and the placing work from that.
        if (const AutoBuildingBehaviour* building = OnSelfOrParents<AutoBuildingBehaviour>(tapped)) {
            s.shown = building->gameObject();
            s.canCollect = building->canCollect();
            s.collecting = building->collecting();
            s.product = building->info.productItem;
        }
    } else if (s.tag == "Outmap") {
        const MapObjectsManager* registry = MapObjectsManager::Singleton();
        s.isMine = s.nameId == MINE;
        // Only the mine's lock is asked of the registry here; for other out-of-map objects the
        // flag is left to the farming port below.
        if (s.isMine) s.unlocked = registry && registry->IsUnlocked(s.mapId);
    }
    // The kinds above the map describe their own objects (fields, trees, animals, the mine's
    // tools, the fishing spots).
    engine::Port<FarmingPort>::Get().DescribeForMenu(tapped, s);
    // The port comes last, so it sees the tag, ids and level already filled and can add to them or
    // replace them.
    return s;
}

// Decides from the subject alone, without touching the scene, so the same facts give the same
// menu. A content returned before open is set means that the menu stays closed. Each tag's branch
// returns by itself, and an unknown tag falls through to the closed content.
RadialUIBehaviour::Content RadialUIBehaviour::Choose(const Subject& s) {
    Content c;
    const auto one = [](const std::string& name) { return Item(name, 1); };
    if (s.tag == "Field") {
        // An empty field opens nothing. On a visited farm a field opens only when ripe, so a
        // visitor can be offered the harvest but neither speed-up nor fertilizer.
        if (!s.hasPlant || (!s.ownFarm && !s.ripe)) return c;
        c.open = true;
        if (s.ripe) {
            c.items.push_back(one(HARVEST));
        } else {
            c.items.push_back(one(SPEEDGROW));
            if (!s.fertilized) c.items.push_back(one(FERTILIZER));
            c.title = true;
        }
        return c;
    }
    if (s.tag == "Tree") {
        if (s.withered) {
            // A recorded helper is tested first and overrules the axe: SetClick then accepts the
            // help instead of building a ring.
            if (s.helperRecorded) {
                c.open = true;
                c.helpAvatar = true;
                return c;
            }
            // A visitor gets the axe only after the owner asked for help. The owner always gets
            // it, with the help button beside it until help has been asked for: own tree, not
            // asked, gives axe and button; visited tree, asked, gives the axe alone.
            if (!s.ownFarm && !s.helpAsked) return c;
            c.open = true;
            c.items.push_back(one(AXE));
            c.helpButton = s.ownFarm && !s.helpAsked;
            return c;
        }
        c.open = true;
        c.items.push_back(one(s.ripe ? HARVEST : SPEEDGROW));
        if (s.canFertilize) c.items.push_back(one(FERTILIZER));
        // The description below is chosen for visitors too, but Build writes it only into a titled
        // panel, so the harvest counts appear on the own farm alone.
        c.title = s.ownFarm;
        c.descriptionKey = "MAP_OBJECT_HINT_TREE_HARVEST_EST";
        c.descriptionArgs = {s.harvests, s.totalHarvests};
        return c;
    }
    if (s.tag == "Animal" || s.tag == "RareAnimal") {
        const bool rare = s.tag == "RareAnimal";
        if (rare && !s.ownFarm) return c;
        // Rare animals of a visited farm have already returned, so the test that remains keeps
        // speed-feed from an ordinary animal on a visited farm. Such an animal can still be
        // offered its food.
        if (s.canSpeedUp && (rare || s.ownFarm)) c.items.push_back(one(SPEEDFEED));
        if (s.canFeed && s.food) c.items.push_back(*s.food);
        // With neither speed-feed nor food to offer there is no menu at all, not even a title.
        if (c.items.empty()) return c;
        c.open = true;
        c.title = rare || s.ownFarm;
        if (!rare && !s.fair) {
            c.descriptionKey = "MAP_OBJECT_HINT_ANIMAL_ADULT_FEED_EST";
            c.descriptionArgs = {s.feedsLeft};
        }
        return c;
    }
    if (s.tag == "Hurdle") {
        if (!s.ownFarm) return c;
        c.open = true;
        c.items = s.removeItems;
        return c;
    }
    if (s.tag == "AutoBuilding") {
        // While there is something to collect, or collecting is under way, no menu opens.
        // Otherwise the building shows a title and its product, with an empty ring.
        if (!s.ownFarm || s.canCollect || s.collecting) return c;
        c.open = true;
        c.title = true;
        c.product = true;
        return c;
    }
    if (s.tag == "Outmap") {
        if (!s.ownFarm || !s.unlocked) return c;
        if (s.isMine) {
            c.open = true;
            // The unlock level itself counts as reached: at level 10 a tool unlocked at 10 is
            // offered and one unlocked at 11 is not.
            for (const Subject::Tool& tool : s.mineTools)
                if (tool.unlockLevel <= s.playerLevel) c.items.push_back(one(tool.name_id));
            return c;
        }
        // All three conditions are needed; an empty lure name would otherwise become an item
        // without a name.
        if (s.isFishingSpot && s.canFish && !s.lure.empty()) {
            c.open = true;
            c.items.push_back(one(s.lure));
            c.title = true;
        }
        return c;
    }
    return c;
}

// Gives two times in seconds: a for the main countdown (timerText) and e for the expiry
// (timer2Text). Build and Update both read them here, and treat zero or less as "not shown".
void RadialUIBehaviour::ReadTimes(engine::GameObject* shown, std::string_view pressNameId, double& a,
                                  double& e) {
    // Cleared first, because several paths below return or fall through without writing them.
    a = 0;
    e = 0;
    if (shown == nullptr) return;
    const double now = ServerNow();
    FarmingPort& farming = engine::Port<FarmingPort>::Get();
    // A kind that knows its own countdown settles the matter; the expiry then stays at 0.
    if (farming.KindCountdown(*shown, a)) return;
    if (shown->tag == "AutoBuilding") {
        if (const AutoBuildingBehaviour* building = OnSelfOrParents<AutoBuildingBehaviour>(shown)) {
            // A timestamp of 0 means none is set and must not be subtracted from. With produceTs
            // 1000 and now 940, a is 60; at now 1010 it is -10, which the callers hide like 0.
            a = building->produceTs > 0 ? building->produceTs - now : 0;
            e = building->removeTs > 0 ? building->removeTs - now : 0;
        }
    }
    // Crops are known by the first four letters of their name id. A shorter or empty id is simply
    // unequal, as substr from 0 accepts any length. A crop without a countdown leaves a as it was.
    if (pressNameId.substr(0, 4) == "agro")
        if (const std::optional<double> left = farming.CropCountdown(*shown)) a = *left;
}

// --- opening and closing -------------------------------------------------------------------------

void RadialUIBehaviour::UpdateTreeShield(engine::GameObject* object) {
    if (object == nullptr || object->tag != "Tree") return;
    engine::Port<FarmingPort>::Get().TreeShield(object);
}

// The name id is passed in because SetClick clears pressNameId before it refreshes the previous
// object.
void RadialUIBehaviour::UpdateFieldSelection(engine::GameObject* object, std::string_view name_id) {
    if (object == nullptr || name_id.substr(0, 4) != "agro") return;
    engine::Port<FarmingPort>::Get().FieldSelection(object);
}

// The one way in for opening, switching and closing: null closes, another object replaces the one
// shown. The order matters: forget and refresh the old object, describe the new one, choose its
// content, build or close, then refresh the new one.
void RadialUIBehaviour::SetClick(engine::GameObject* value) {
    // Catches up on the subscriptions when the managers were missing at Initialize; once made,
    // this returns at once.
    Subscribe();
    // The object already shown, by itself or by the collider it was opened on, changes nothing.
    if (value == m_Press.Get() || (value != nullptr && value == m_Tapped.Get() && m_Press)) return;
    // Hidden up front so that a previous building's product cannot linger; Build shows it again
    // when the new content has one.
    SetShown(productPanel.Get(), false);

    // A tap on an object carrying a friend-help avatar belongs to the avatar.
    const BaseMapObjectBehaviour* object = MapObjectOf(value);
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    if (object != nullptr && hud != nullptr &&
        std::find(hud->m_HelpMapIds.begin(), hud->m_HelpMapIds.end(), object->map_id) !=
            hud->m_HelpMapIds.end()) {
        engine::Log::Debug("RadialUIBehaviour: the help avatar of ", object->map_id, " takes the tap");
        if (HelpAvatarFace* avatar = hud->GetHelpUIBehaviour<HelpAvatarFace>(object->map_id))
            avatar->AvatarClick();
        DeactivateHint();
        // Leaves before m_Press and m_Tapped change, so the tap does not count as a press on this
        // object.
        return;
    }

    // The previous object is forgotten and its outline and shield are refreshed.
    engine::GameObject* previous = m_Press.Get();
    // Kept aside because the refresh below needs the old name id after the member is cleared.
    const std::string previousNameId = pressNameId;
    // Emptied before the refreshes, so that whatever reads the pressed object during them no
    // longer finds the old one.
    m_Press = nullptr;
    pressNameId.clear();
    if (previous != nullptr) {
        UpdateTreeShield(previous);
        UpdateFieldSelection(previous, previousNameId);
    }
    m_RealPress = value;
    // m_Tapped keeps the very object that was touched, while Build sets m_Press to the shown one,
    // which may be its parent. The test at the top needs both to recognise a second tap, and
    // DragHandler applies a dropped item to this one.
    m_Tapped = value;
    for (const auto& ref : m_Elements)
        if (DragDropElementUIBehaviour* element = ref.Get()) element->TryReset();

    const Subject subject = Describe(value);
    // An auto-building's product panel is filled before its condition is tested.
    if (subject.tag == "AutoBuilding" && subject.product) {
        if (engine::Image* image = productImage.Get()) {
            image->SetSprite(MainManager::LoadSpriteIcon(subject.product->name_id));
            if (engine::RectTransform* rt = RectOf(image)) {
                // Only x moves, with the count the icon stands beside; the template's y is kept.
                engine::Vector2 p = rt->anchoredPosition();
                p.x = ProductIconX(subject.product->count);
                rt->SetAnchoredPosition(p);
            }
        }
        if (engine::Text* count = productCountText.Get())
            count->SetText(std::to_string(subject.product->count));
    }
    // Without a target the default content is used, which is closed, so closing takes the same
    // path as an object with nothing to offer.
    const Content content = value ? Choose(subject) : Content{};
    if (!content.open) {
        Close();
    } else if (content.helpAvatar) {
        // The friend who took the chopping answers the tap as the help avatar's click would: the
        // tree is chopped with the friend's record, without an axe.
        engine::Log::Debug("RadialUIBehaviour: the friend-help avatar of ", subject.mapId, " takes the tap");
        // The menu is closed before the port acts on the tree. The tapped object is passed
        // directly, since m_Press is still empty on this path.
        Close();
        engine::Port<FarmingPort>::Get().TreeAcceptHelp(value);
    } else {
        Build(subject, content);
    }
    // Must follow Close or Build, which set the text and m_Press that decide it.
    if (engine::Text* desc = descText.Get()) SetShown(desc->gameObject(), !desc->text().empty() && m_Press);
    // Set only by Build, so a tap that opened nothing refreshes no new outline or shield.
    if (m_Press) {
        UpdateTreeShield(m_Press.Get());
        UpdateFieldSelection(m_Press.Get(), pressNameId);
    }
    DeactivateHint();
}

// Hides the menu but leaves m_Press alone; SetClick has already emptied it. The description is
// cleared too, because its text decides whether its object is shown.
void RadialUIBehaviour::Close() {
    hasResourceBackground = false;
    if (engine::Text* desc = descText.Get()) desc->SetText("");
    SetShown(resourcePanelObject(), false);
    SetShown(gameObject(), false);
}

// Fills the ring, then the panel, and needs an open content. The shown object and its name id are
// stored midway, since Position and the title read them from the members.
void RadialUIBehaviour::Build(const Subject& subject, const Content& content) {
    const bool visiting = !subject.ownFarm;
    for (size_t i = 0; i < m_Elements.size(); ++i) {
        DragDropElementUIBehaviour* element = m_Elements[i].Get();
        ItemProgressElementUIBehaviour* cell =
            element ? element->itemProgressElementUIBehaviour.Get() : nullptr;
        if (cell == nullptr) continue;
        // Elements past the last item are emptied, so nothing of the previous menu stays: with two
        // items, elements 0 and 1 are filled and the rest cleared. Items beyond the number of
        // elements are not shown.
        cell->SetItem(i < content.items.size() ? std::optional<Item>(content.items[i]) : std::nullopt);
        // Done after SetItem, so that hiding the count has the last word.
        if (visiting)
            if (engine::Text* count = cell->countText.Get()) SetShown(count->gameObject(), false);
    }
    if (engine::Button* help = m_HelpButton.Get()) SetShown(help->gameObject(), content.helpButton);
    SetShown(gameObject(), true);
    if (RadialLayoutsUIBehaviour* layout = radialLayoutsUIBehaviour.Get()) layout->UpdateElements();
    // Position works from m_RealPress, so it has to be set before the first call below.
    m_RealPress = subject.shown;

    pressNameId = subject.nameId;
    m_Press = subject.shown;
    Position();

    double a = 0, e = 0;
    ReadTimes(subject.shown, pressNameId, a, e);
    // The number of arguments picks the text call: a tree passes two (harvests and total), an
    // animal one (feeds left). Arguments after the second would be ignored.
    const std::string description =
        content.descriptionKey.empty()
            ? std::string()
            : (content.descriptionArgs.size() >= 2
                   ? UIText(content.descriptionKey, content.descriptionArgs[0], content.descriptionArgs[1])
                   : (content.descriptionArgs.size() == 1
                          ? UIText(content.descriptionKey, content.descriptionArgs[0])
                          : UIText(content.descriptionKey)));
    if (engine::Text* t = timer2Text.Get()) {
        // The text is written only for a running time; a hidden one keeps its old words unseen.
        SetShown(t->gameObject(), e > 0);
        if (e > 0)
            t->SetText(
                UIText("MAP_OBJECT_HINT_BUILDING_AUTOPRODUCTION_EXPIRE_ON", MainManager::SecondsAuto2Max(e)));
    }
    if (engine::Text* t = timerText.Get()) {
        SetShown(t->gameObject(), a > 0);
        if (a > 0) t->SetText(MainManager::SecondsToTimeLapseHMS(a));
    }
    // Must precede LayoutResourcePanel, which looks at whether the product panel is active to pick
    // the size.
    SetShown(productPanel.Get(), content.product && subject.product.has_value());
    LayoutResourcePanel(e > 0, a > 0, !description.empty());

    // Remembered for Update, which keeps the background of a titled panel visible after its
    // countdown has ended.
    hasResourceBackground = content.title;
    if (content.title) {
        // The name id doubles as the key of the object's displayed name.
        if (engine::Text* t = titleText.Get()) t->SetText(UIText(pressNameId));
        if (engine::Text* t = descText.Get()) t->SetText(description);
    } else if (engine::Text* t = descText.Get()) {
        t->SetText("");
    }
    SetShown(resourcePanelObject(), content.title);
    SetShown(topBackground, !content.items.empty());
    // Its parts are shown and sized now: placed again, they stay on the screen.
    Position();
}

// Picks the panel's size. A product decides first, with or without expiry; any other detail gives
// the timed size, so a tree with a description but no countdown also gets PANEL_TIMED. With no
// detail at all the panel shrinks to its title.
void RadialUIBehaviour::LayoutResourcePanel(bool expiryShown, bool timed, bool described) {
    engine::RectTransform* background = RectOf(resourceBackground.Get());
    engine::RectTransform* title = RectOf(titleText.Get());
    const bool product = productPanel && productPanel->activeSelf();
    if (product || timed || described || expiryShown) {
        if (background != nullptr)
            background->SetSizeDelta(product ? (expiryShown ? PANEL_PRODUCT_EXPIRY : PANEL_PRODUCT)
                                             : PANEL_TIMED);
        // Written back each time, because an earlier menu may have left the title in its
        // title-only place.
        if (title != nullptr) {
            title->SetAnchoredPosition({title->anchoredPosition().x, TITLE_Y});
            title->SetSizeDelta({title->sizeDelta().x, TITLE_HEIGHT});
        }
        isShowOnlyTitle = false;
        return;
    }
    SetTitleOnly();
}

// Used by the layout above and by Update when the last detail disappears. It changes the
// background's width and keeps its height; the flag stops Update from doing it again each frame.
void RadialUIBehaviour::SetTitleOnly() {
    engine::RectTransform* background = RectOf(resourceBackground.Get());
    engine::RectTransform* title = RectOf(titleText.Get());
    if (background != nullptr) background->SetSizeDelta({PANEL_TITLE_ONLY_WIDTH, background->sizeDelta().y});
    if (title != nullptr) {
        title->SetAnchoredPosition({title->anchoredPosition().x, TITLE_ONLY_Y});
        title->SetSizeDelta({title->sizeDelta().x, TITLE_ONLY_HEIGHT});
    }
    isShowOnlyTitle = true;
}

// --- positioning and the frame -------------------------------------------------------------------

void RadialUIBehaviour::Position() {
    // Places from m_RealPress; without a shown object or a main camera everything stays where it
    // was.
    engine::GameObject* shown = m_RealPress.Get();
    const engine::Camera* camera = engine::Camera::main();
    if (shown == nullptr || camera == nullptr) return;
    // The shown object's own sprite, else the sprite of its map object.
    const engine::SpriteRenderer* sprite = shown->GetComponentInChildren<engine::SpriteRenderer>();
    if (sprite == nullptr)
        if (const BaseMapObjectBehaviour* object = MapObjectOf(shown)) sprite = object->spriteRenderer.Get();
    // With no sprite at all the bounds are a point at the object's position, so the ring and the
    // panel both start from that point.
    engine::Bounds bounds{shown->transform()->position(), {}};
    if (sprite != nullptr) bounds = sprite->bounds();
    engine::Vector3 top = bounds.center, bottom = bounds.center;
    // The extents are half sizes: a centre at y 5 with an extent of 2 gives a top at 7 for the
    // ring and a bottom at 3 for the panel.
    top.y += bounds.extents.y;
    bottom.y -= bounds.extents.y;
    engine::Vector3 atTop = camera->WorldToScreenPoint(top);
    engine::Vector3 atBottom = camera->WorldToScreenPoint(bottom);
    // Only x and y on the screen are wanted; the depth from the camera must not move the
    // interface.
    atTop.z = atBottom.z = 0;
    // The ring and the panel stand by the object, moved as far as it takes to show them whole
    // when the object is near the screen's edge.
    transform()->SetPosition(atTop);
    KeepOnScreen(transform(), RectOf(topBackground.Get()));
    if (engine::GameObject* panel = resourcePanelObject()) {
        // The panel is moved after the ring's own transform, so its place does not depend on where
        // the ring ended up.
        panel->transform()->SetPosition(atBottom);
        KeepOnScreen(panel->transform(), RectOf(resourceBackground.Get()));
    }
}

// Follows the object and refreshes the times while the menu is open. Nothing happens without a
// pressed object.
void RadialUIBehaviour::Update() {
    engine::GameObject* shown = m_Press.Get();
    if (shown == nullptr) return;
    BaseMapObjectBehaviour* object = MapObjectOf(m_RealPress.Get());
    const engine::Vector3 point = object ? object->uiPositionTransform() : engine::Vector3{};
    // Placing again is limited to a changed map object or a changed interface point. Without a map
    // object the point is zero, so the comparison still holds from frame to frame.
    if (object != lastBaseMapObjectBehaviour.Get() || !(point == lastBaseMapObjectBehaviourUIPosition)) {
        lastBaseMapObjectBehaviour = object;
        lastBaseMapObjectBehaviourUIPosition = point;
        Position();
    }
    engine::GameObject* panel = resourcePanelObject();
    // Menus without a title hide the panel and need no times, so the rest is skipped for them.
    if (panel == nullptr || !panel->activeSelf()) return;
    double a = 0, e = 0;
    // Read anew each frame instead of counted down, so slow or missed frames cause no drift and a
    // changed end time shows at once.
    ReadTimes(shown, pressNameId, a, e);
    if (engine::Text* t = timerText.Get()) {
        if (a > 0) t->SetText(MainManager::SecondsToTimeLapseHMS(a));
        SetShown(t->gameObject(), a > 0);
    }
    if (engine::Text* t = timer2Text.Get()) {
        if (e > 0)
            t->SetText(
                UIText("MAP_OBJECT_HINT_BUILDING_AUTOPRODUCTION_EXPIRE_ON", MainManager::SecondsAuto2Max(e)));
        SetShown(t->gameObject(), e > 0);
    }
    const engine::Text* desc = descText.Get();
    const bool described = desc != nullptr && !desc->text().empty();
    // Shrinks the panel when its last detail runs out. For a growing field, which has no
    // description, this is the frame in which its countdown reaches 0.
    if (!isShowOnlyTitle && !described && a <= 0 && e <= 0 && hasResourceBackground) SetTitleOnly();
    if (engine::Image* background = resourceBackground.Get())
        SetShown(background->gameObject(), e > 0 || a > 0 || described || hasResourceBackground);
}

// --- the drop and the help button ----------------------------------------------------------------

void RadialUIBehaviour::DragHandler(DragDropElementUIBehaviour* element) {
    // A drag that ends where dropping is not allowed changes nothing, and the menu stays open.
    if (element == nullptr || !element->canDrop()) return;
    // Both objects are taken into locals now, because closing the menu further down empties the
    // members.
    engine::GameObject* pressed = m_Press.Get();
    engine::GameObject* tappedObject = m_Tapped.Get();
    const std::optional<Item>* held = ItemOf(element);
    if (pressed == nullptr || held == nullptr || !*held) return;
    // Copied by value: held points into the cell, which must not matter once the menu is closed or
    // refilled.
    const Item item = **held;
    FarmingPort& farming = engine::Port<FarmingPort>::Get();
    // The mine takes the tool directly and nothing is carried over the map. pressNameId must be
    // read before SetClick, which clears it.
    if (pressNameId == MINE) {
        farming.StartMine(item);
        SetClick(nullptr);
        return;
    }
    // An item dropped on a fishing spot: a lure starts the catch, an unlock item opens the spot.
    const std::uint64_t fixed = records::MapIds::GetMapId(pressNameId);
    // Asked for any object but the mine; false means the drop was not for a fishing spot and goes
    // on to the map below.
    if (farming.DropOnFishingSpot(fixed, item)) {
        SetClick(nullptr);
        return;
    }

    // The item goes onto the map: a swipe mode for the items that go on acting under the finger.
    CameraManager* camera = CameraManager::Singleton();
    // Other items, such as the axe or food, set no swipe mode here.
    if (camera != nullptr) {
        if (item.name_id == HARVEST)
            camera->SetSlice(CameraManager::Slice::Collect);
        else if (item.name_id == FERTILIZER)
            camera->SetSlice(CameraManager::Slice::Fertilize);
        else if (item.name_id == SPEEDGROW)
            camera->SetSlice(CameraManager::Slice::SpeedUp);
    }
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    // Without the HUD nothing can carry the item, so the drop ends by closing the menu.
    if (hud == nullptr) {
        SetClick(nullptr);
        return;
    }
    // Copied so that the test below need not read the object after the HUD has acted on it.
    const std::string tag = pressed->tag;
    hud->SetSelectedNameId(item.name_id);  // also closes this menu
    // Applied to the tapped collider's object, as a tap on it under the carried item would be.
    hud->SetClickSelected(tappedObject ? tappedObject : pressed);
    if (tag == "Animal" || tag == "RareAnimal") {
        // Food and speed-feed act on this one animal only.
        hud->SetSelectedNameId(std::nullopt);
        SetClick(nullptr);
    }
}

void RadialUIBehaviour::HelpHandler() {
    // Taken before SetClick empties m_Press; the menu closes after the request has been made.
    engine::GameObject* shown = m_Press.Get();
    // The tree asks for help, tells the server and, in a co-op, the co-op's chat.
    engine::Port<FarmingPort>::Get().TreeAskFriends(shown);
    SetClick(nullptr);
}

// --- template ------------------------------------------------------------------------------------

void RegisterRadialTemplateTypes() {
    using engine::ComponentRegistry;
    // InstallRadialMenu calls this at each install, so types already registered are left alone.
    if (ComponentRegistry::Find("RadialUIBehaviour")) return;
    using R = RadialUIBehaviour;
    // The strings are the field names on the template's side; renaming a member is harmless,
    // changing a string breaks the match.
    ComponentRegistry::Register<R>("RadialUIBehaviour")
        .Field("radialLayoutsUIBehaviour", &R::radialLayoutsUIBehaviour)
        .Field("resourceBackground", &R::resourceBackground)
        .Field("topBackground", &R::topBackground)
        .Field("productImage", &R::productImage)
        .Field("titleText", &R::titleText)
        .Field("timerText", &R::timerText)
        .Field("timer2Text", &R::timer2Text)
        .Field("descText", &R::descText)
        .Field("productCountText", &R::productCountText)
        .Field("dropArea", &R::dropArea);
    // Checked on its own, as the layout type may have been registered elsewhere.
    if (!ComponentRegistry::Find("RadialLayoutsUIBehaviour")) {
        using L = RadialLayoutsUIBehaviour;
        ComponentRegistry::Register<L>("RadialLayoutsUIBehaviour")
            .Field("rotated", &L::rotated)
            .Field("expand", &L::expand)
            .Field("invert", &L::invert)
            .Field("background", &L::background)
            .Field("exceptionIndex", &L::exceptionIndex);
    }
}

// Builds the menu under the given parent and hands it to the HUD. On failure it returns null and
// leaves the HUD's reference untouched.
RadialUIBehaviour* InstallRadialMenu(HudUIBehaviour& hud, engine::Transform* parent) {
    // Must come before the template is made, which needs the component types to be known.
    RegisterRadialTemplateTypes();
    engine::GameObject* panel = InstantiateUITemplate(RADIAL_TEMPLATE, parent);
    RadialUIBehaviour* radial = panel ? panel->GetComponent<RadialUIBehaviour>() : nullptr;
    if (radial == nullptr) {
        engine::Log::Error("RadialUIBehaviour: no radial menu template; taps open no item menu");
        return nullptr;
    }
    // Two rings: three items close to the object, up to three more outside them.
    if (RadialLayoutsUIBehaviour* layout = radial->radialLayoutsUIBehaviour.Get())
        layout->layouts = {RadialLayoutsUIBehaviour::Layout{3, {115, 115}, 1, 150},
                           RadialLayoutsUIBehaviour::Layout{3, {215, 215}, 1.6f, 110}};
    hud.radialUIBehaviour = radial;
    radial->Initialize();
    // Hidden only after the set-up; the menu first appears when SetClick meets an object with
    // something to offer.
    panel->SetActive(false);
    return radial;
}

}  // namespace farm
