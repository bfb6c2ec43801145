/*
 * Drives the window in which the player picks a recipe, drags its ingredients into a building's
 * queue and pays for slots or speed. SetBaseProductionBehaviour binds one queue, fills the
 * carousel and slot buttons, and listens for changes that redraw them. Carousel cells report their
 * recipe to SetSelectedProduct, and SetProduct rebuilds labels, ingredient cells and the
 * missing-items price from it. An accepted drop or BuyMissing sets m_Placing, which blocks
 * dragging, slot payments, switching buildings and going back, until PlaceBaseCallback has queued
 * the product. Initialize has to run before a queue is bound; hiding the window unbinds it.
 */
#include "game/farming/production_ui_behaviour.h"

#include <algorithm>
#include <memory>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/catalogue.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/tutorial_face.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/product_behaviour.h"
#include "game/farming/production_upgrade_ui_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/outmap_object.h"
#include "game/records/farming_records.h"
#include "game/records/records.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/input_range_ui_behaviour.h"
#include "game/ui/item_elements.h"
#include "game/ui/ruby_approve_behaviour.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"

namespace farm {

namespace {

// The result can be null, so callers test it. Those that keep the recipe store a copy of the
// record, not this pointer.
const records::ProductInfo* Recipe(const std::string& name_id) {
    const MainManager* main = MainManager::Singleton();
    if (main == nullptr) return nullptr;
    return main->tables().products_info.Find(name_id);
}

std::string BuildingNameId(const BaseProductionBehaviour& queue) {
    const BaseMapObjectBehaviour* object = queue.baseMapObjectBehaviour.Get();
    return object ? object->name_id : std::string();
}

bool InTutorial() {
    const TutorialFace* tutorial = TutorialFace::Find();
    return tutorial != nullptr && tutorial->m_IsTutorial;
}

// Without a profile the level is 0, so a recipe that asks for level 1 or more shows as locked.
int PlayerLevel() {
    const ProfileManager* profile = ProfileManager::Singleton();
    return profile ? profile->level() : 0;
}

void SetLabel(const engine::Ref<engine::Text>& text, std::string value) {
    if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}

void Show(const engine::Ref<engine::GameObject>& object, bool value) {
    if (engine::GameObject* o = object.Get()) o->SetActive(value);
}

template <class T>
void ShowOwner(const engine::Ref<T>& component, bool value) {
    if (T* c = component.Get()) c->gameObject()->SetActive(value);
}

engine::RectTransform* RectOf(const engine::Component* component) {
    return component ? component->GetComponent<engine::RectTransform>() : nullptr;
}

// The HUD's top panel that holds a button (the coins, rubies, experience and token panels).
engine::RectTransform* PanelOf(const engine::Ref<engine::Button>& button) {
    // The panel is taken to be the button's direct parent. If the template nests the button
    // deeper, the window would hide or move the wrong rectangle.
    const engine::Button* b = button.Get();
    engine::Transform* parent = b ? b->transform()->parent() : nullptr;
    return parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

// --- ProductionElementUIBehaviour (carousel cell) ------------------------------------------------

ProductionElementUIBehaviour::ProductionElementUIBehaviour(const ProductionElementUIBehaviour& other)
    : ScrollRectElementUIBehaviour(other),
      itemImage(other.itemImage),
      countText(other.countText),
      lockObject(other.lockObject),
      button(other.button),
      scaleK(other.scaleK),
      alphaK(other.alphaK),
      animationCurve(other.animationCurve) {}

// The copy constructor leaves these references pointing at the template's objects; the remap leads
// them to the clone's own. Without it the clones would draw on the template. A new template
// reference has to be added both here and in the copy constructor.
void ProductionElementUIBehaviour::OnCloned(const engine::CloneMap& map) {
    itemImage = map.Remap(itemImage);
    countText = map.Remap(countText);
    lockObject = map.Remap(lockObject);
    button = map.Remap(button);
}

ProductionUIBehaviour* ProductionElementUIBehaviour::window() const {
    return gameObject()->GetComponentInParent<ProductionUIBehaviour>();
}

void ProductionElementUIBehaviour::Initialize(ScrollRectUIBehaviour* scrollRectUI) {
    ScrollRectElementUIBehaviour::Initialize(scrollRectUI);
    engine::Ref<ProductionElementUIBehaviour> self(this);
    if (engine::Button* b = button.Get())
        b->onClick.AddListener([self] {
            if (ProductionElementUIBehaviour* cell = self.Get()) cell->OnPointerClick();
        });
    OnUpdatePosition = [self] {
        if (ProductionElementUIBehaviour* cell = self.Get()) cell->OnUpdatePositionHandler();
    };
    // The scale and alphas set in the template are recorded once, before the handler changes them.
    // OnUpdatePositionHandler multiplies these stored values, because working from the current
    // ones would shrink and fade the cell a little more on each move.
    m_DefaultScale = transform()->localScale();
    m_Graphics.clear();
    m_DefaultAlphas.clear();
    // m_Graphics and m_DefaultAlphas are filled in step, and the same index in both belongs to one
    // graphic.
    for (engine::Graphic* g : gameObject()->GetComponentsInChildren<engine::Graphic>(true)) {
        m_Graphics.emplace_back(g);
        m_DefaultAlphas.push_back(g->color().a);
    }
}

void ProductionElementUIBehaviour::OnVirtualNumberSet(int virtualNumber) {
    ScrollRectElementUIBehaviour::OnVirtualNumberSet(virtualNumber);
    // Cleared before the early returns, so a reused cell that gets no recipe cannot go on
    // reporting its former one to the window.
    m_Product.reset();
    const ProductionUIBehaviour* w = window();
    if (w == nullptr || m_RealNumber < 0 || m_RealNumber >= static_cast<int>(w->mainScrollRectNameIds.size()))
        return;
    const records::ProductInfo* recipe =
        Recipe(w->mainScrollRectNameIds[static_cast<std::size_t>(m_RealNumber)]);
    if (recipe == nullptr) return;
    m_Product = *recipe;
    if (engine::Image* image = itemImage.Get())
        image->SetSprite(MainManager::LoadSpriteIcon(recipe->name_id));
    // The recipe opens at exactly its level: with lvl 5 a player of level 5 can make it, one of
    // level 4 sees the lock.
    const bool open = PlayerLevel() >= recipe->lvl;
    // The count is shown only for an open recipe that yields more than one piece, so "x1" is set
    // but stays hidden.
    if (engine::Text* t = countText.Get()) {
        t->SetText("x" + std::to_string(recipe->count));
        t->gameObject()->SetActive(open && recipe->count > 1);
    }
    Show(lockObject, !open);
}

// Scale and alpha come from the same curve, read at the cell's distance times scaleK or alphaK. A
// graphic with a template alpha of 0.5 is drawn at 0.2 where the curve gives 0.4.
void ProductionElementUIBehaviour::OnUpdatePositionHandler() {
    const float distance = k();
    transform()->SetLocalScale(m_DefaultScale * animationCurve.Evaluate(distance * scaleK));
    const float alpha = animationCurve.Evaluate(distance * alphaK);
    for (std::size_t i = 0; i < m_Graphics.size(); ++i) {
        engine::Graphic* g = m_Graphics[i].Get();
        if (g == nullptr) continue;
        engine::Color c = g->color();
        c.a = m_DefaultAlphas[i] * alpha;
        g->SetColor(c);
    }
    // This repeats with each position update while the cell is within distance 1.
    // SetSelectedProduct drops the repeats and the reports made while the list is still moving.
    if (distance <= 1 && m_Product)
        if (ProductionUIBehaviour* w = window()) w->SetSelectedProduct(*m_Product);
}

void ProductionElementUIBehaviour::OnPointerClick() {
    // The tap does not select the recipe itself. It sends the list to this cell, and the selection
    // follows from the position handler once the cell has arrived.
    if (ScrollRectUIBehaviour* list = scrollRectUI()) list->MoveToElement(m_RealNumber, false, false);
}

// --- ProductionElementUIBehaviour2 (queue slot button) --------------------------------------------

ProductionElementUIBehaviour2::ProductionElementUIBehaviour2(const ProductionElementUIBehaviour2& other)
    : engine::Behaviour(other),
      rubyApproveBehaviour(other.rubyApproveBehaviour),
      itemImage(other.itemImage),
      lockedMark(other.lockedMark),
      producedMark(other.producedMark),
      particleAnimation(other.particleAnimation),
      timerText(other.timerText),
      countText(other.countText),
      buttonText(other.buttonText),
      priceImage(other.priceImage) {}

// As with the carousel cell, the copied references still name the template's objects until they
// are remapped here.
void ProductionElementUIBehaviour2::OnCloned(const engine::CloneMap& map) {
    rubyApproveBehaviour = map.Remap(rubyApproveBehaviour);
    itemImage = map.Remap(itemImage);
    lockedMark = map.Remap(lockedMark);
    producedMark = map.Remap(producedMark);
    particleAnimation = map.Remap(particleAnimation);
    timerText = map.Remap(timerText);
    countText = map.Remap(countText);
    buttonText = map.Remap(buttonText);
    priceImage = map.Remap(priceImage);
}

ProductionUIBehaviour* ProductionElementUIBehaviour2::window() const {
    return gameObject()->GetComponentInParent<ProductionUIBehaviour>();
}

ProductBehaviour* ProductionElementUIBehaviour2::product() const {
    return m_Product.Get();
}

// The button belongs to the confirming component, so a slot without that component has no button
// to show either.
engine::Button* ProductionElementUIBehaviour2::button() const {
    const RubyApproveBehaviour* approve = rubyApproveBehaviour.Get();
    return approve ? approve->button.Get() : nullptr;
}

void ProductionElementUIBehaviour2::Initialize(int number) {
    // The number is the slot's position in the queue. SetBaseProductionBehaviour compares it with
    // the slot counts, so it has to be set first.
    m_Number = number;
    engine::Ref<ProductionElementUIBehaviour2> self(this);
    if (RubyApproveBehaviour* approve = rubyApproveBehaviour.Get())
        approve->Initialize([self] {
            if (ProductionElementUIBehaviour2* slot = self.Get()) slot->OnPay();
        });
}

// Redraws the slot from the queue's present state. The window calls it again after changes, so
// nothing from the earlier building or product may survive it.
void ProductionElementUIBehaviour2::SetBaseProductionBehaviour(BaseProductionBehaviour* queue) {
    m_BaseProductionBehaviour = queue;
    // The reset precedes the early returns: a slot that ends up hidden has neither lock nor timer,
    // and OnPay then refuses to charge for it.
    m_Product.Reset();
    m_HasTimer = false;
    m_IsLocked = false;
    m_Price = records::Item("ruby", 0);
    if (queue == nullptr) {
        gameObject()->SetActive(false);
        return;
    }
    // With 3 unlocked slots out of 9, positions 0 to 2 show the queue, position 3 is the locked
    // one for sale and 4 onwards are hidden. With 9 out of 9 no locked slot appears, because
    // position 9 fails the test against max.
    const int s = queue->slots();
    const int max = queue->maxSlots();
    const int n = m_Number;
    // Positions 0 .. s - 1 show the queue, position s the next locked slot unless every slot is
    // unlocked.
    if (n > s || n >= max) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    // The queue can hold fewer products than there are unlocked slots; such a slot stays visible
    // but empty, with a null product.
    const auto& queued = queue->productBehaviours;
    ProductBehaviour* product =
        n < static_cast<int>(queued.size()) ? queued[static_cast<std::size_t>(n)].Get() : nullptr;
    m_Product = product;
    m_IsLocked = n < max && n == s;
    if (product != nullptr) {
        if (engine::Image* image = itemImage.Get())
            image->SetSprite(MainManager::LoadSpriteIcon(product->info().name_id));
        SetLabel(countText, "x" + std::to_string(product->info().count));
        // Only the head of the queue can show a timer, and only until it is produced. Products
        // behind it are waiting and offer no speed-up.
        m_HasTimer = n == 0 && !product->isProduced();
    }
    if (m_IsLocked) {
        // The unlock price is the first item of the next slot's price, whatever item that is.
        if (const std::optional<records::Item> price = queue->unlockPrice()) m_Price = *price;
    } else if (m_HasTimer && product != nullptr && !product->info().speed_up.empty()) {
        // The speed-up is free during the tutorial. Otherwise its price is the count of the first
        // speed_up entry, always charged in rubies.
        m_Price = records::Item("ruby", InTutorial() ? 0 : product->info().speed_up.front().count);
    }
    SetLabel(buttonText, std::to_string(m_Price.count));
    if (engine::Image* icon = priceImage.Get()) icon->SetSprite(MainManager::LoadSpriteIcon(m_Price.name_id));
    Show(particleAnimation, m_HasTimer);
    if (engine::Text* t = countText.Get())
        t->gameObject()->SetActive(product != nullptr && product->info().count > 1);
    // There is something to pay for in two cases only, a running timer or a lock. They exclude
    // each other here as long as the queue holds no product beyond its unlocked slots.
    if (engine::Button* b = button()) b->gameObject()->SetActive(m_HasTimer || m_IsLocked);
    if (engine::Image* image = itemImage.Get()) image->gameObject()->SetActive(product != nullptr);
    Show(lockedMark, m_IsLocked);
    if (engine::Text* t = timerText.Get()) t->gameObject()->SetActive(m_HasTimer);
    Show(producedMark, product != nullptr && product->isProduced());
    // Fills the timer label at once, so the text of an earlier product is not seen until the next
    // frame.
    if (m_HasTimer) Update();
}

void ProductionElementUIBehaviour2::Update() {
    if (!m_HasTimer) return;
    // The slot keeps no clock of its own; the time left is read from the queue on each frame.
    if (const BaseProductionBehaviour* queue = m_BaseProductionBehaviour.Get())
        SetLabel(timerText, MainManager::SecondsAuto2Max(queue->leftTime));
}

void ProductionElementUIBehaviour2::OnPay() {
    ProductionUIBehaviour* w = window();
    // While an icon is flying to the free slot the queue must not change under it, so the payment
    // is ignored.
    if (w != nullptr && w->isPlacing()) return;
    BaseProductionBehaviour* queue = m_BaseProductionBehaviour.Get();
    ProfileManager* profile = ProfileManager::Singleton();
    // A slot with neither a lock nor a timer sells nothing, even if a late confirmation arrives
    // for it.
    if (queue == nullptr || profile == nullptr || (!m_IsLocked && !m_HasTimer)) return;
    // The price is taken before the queue is told to act, so a refused payment leaves the queue
    // untouched.
    if (!profile->TryTakeItem(m_Price, true)) {
        // The wallet opened the bank (or the purchase dialog) for what is missing.
        if (w != nullptr) w->Hide();
        return;
    }
    // The queue sends the command and records a ruby spend with it.
    if (m_IsLocked) {
        queue->MakeUpgrade();
    } else {
        queue->SpeedUp();
    }
}

// --- ProductionUIBehaviour ----------------------------------------------------------------------

ProductionUIBehaviour::~ProductionUIBehaviour() {
    // The queue and the main manager can outlive the window, so both listeners are taken back by
    // their tokens.
    if (BaseProductionBehaviour* queue = m_BaseProductionBehaviour.Get())
        queue->OnChanged.Remove(m_ChangedToken);
    if (MainManager* main = MainManager::Find()) main->OnLeveledUp.Remove(m_LevelUpToken);
}

// Meant to run once for a window. The button listeners are added without removing earlier ones, so
// a second run would make one tap on an arrow move two buildings on.
void ProductionUIBehaviour::Initialize(BaseUIBehaviour* window) {
    baseUI = window;
    // The callbacks hold this reference and resolve it when they fire, so they do nothing once the
    // window is gone.
    engine::Ref<ProductionUIBehaviour> self(this);
    if (window != nullptr) {
        window->ShowAction.AddListener([self] {
            if (ProductionUIBehaviour* w = self.Get()) w->OnShowAction();
        });
        window->HideAction.AddListener([self] {
            if (ProductionUIBehaviour* w = self.Get()) w->OnHideAction();
        });
        if (engine::Button* back = window->backButton.Get())
            back->onClick.AddListener([self] {
                if (ProductionUIBehaviour* w = self.Get()) w->Back();
            });
    }
    // Scrolling would change the recipe under a drag or a flying icon. The list therefore accepts
    // input only while drag element 0 is idle and no placement is running.
    if (ScrollRectUIBehaviour* list = mainScrollRect.Get())
        list->IsInteractableCheckMethod = [self] {
            const ProductionUIBehaviour* w = self.Get();
            if (w == nullptr) return false;
            const DragDropElementUIBehaviour* first = w->GetDragByNumber(0);
            return (first == nullptr || first->isIdle()) && !w->m_Placing;
        };
    // Our templates cannot bind a button to a call; the window binds the two arrows itself.
    if (engine::Button* b = forwardButton.Get())
        b->onClick.AddListener([self] {
            if (ProductionUIBehaviour* w = self.Get()) w->Move(true);
        });
    if (engine::Button* b = backwardButton.Get())
        b->onClick.AddListener([self] {
            if (ProductionUIBehaviour* w = self.Get()) w->Move(false);
        });

    m_ItemsElements.clear();
    for (DragDropElementUIBehaviour* d :
         gameObject()->GetComponentsInChildren<DragDropElementUIBehaviour>(true))
        m_ItemsElements.emplace_back(d);
    // The drag elements share one copy of the list, made here. Later changes to m_ItemsElements
    // would not reach it.
    auto group = std::make_shared<std::vector<engine::Ref<DragDropElementUIBehaviour>>>(m_ItemsElements);
    for (std::size_t i = 0; i < m_ItemsElements.size(); ++i) {
        DragDropElementUIBehaviour* d = m_ItemsElements[i].Get();
        // The order of the children in the template decides the number, and SetProduct uses that
        // number to pick the ingredient from the recipe's consume list.
        d->Initialize(static_cast<int>(i), group);
        d->IsInteractableCheckMethod = [self] {
            ProductionUIBehaviour* w = self.Get();
            return w != nullptr && w->CheckHandler();
        };
        d->BeginCallback = [self](DragDropElementUIBehaviour* e) {
            if (ProductionUIBehaviour* w = self.Get()) w->BeginHandler(e);
        };
        d->DragCallback = [self](DragDropElementUIBehaviour* e) {
            if (ProductionUIBehaviour* w = self.Get()) w->DragHandler(e);
        };
        // EndHandler answers whether the drop counts. The placement itself is started separately,
        // from MoveHandler.
        d->EndActionCheckMethod = [self](DragDropElementUIBehaviour* e) {
            ProductionUIBehaviour* w = self.Get();
            return w != nullptr && w->EndHandler(e);
        };
        d->MoveCallback = [self] {
            if (ProductionUIBehaviour* w = self.Get()) w->MoveHandler();
        };
        d->flyTime = INGREDIENT_FLY_TIME;
    }

    m_SlotElements.clear();
    const auto slots = gameObject()->GetComponentsInChildren<ProductionElementUIBehaviour2>(true);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // The order of the children is also the order of the queue: the first slot found shows
        // position 0.
        slots[i]->Initialize(static_cast<int>(i));
        m_SlotElements.emplace_back(slots[i]);
    }

    if (MainManager* main = MainManager::Singleton()) {
        // The old token is given back first, so a repeated call leaves a single level-up listener.
        main->OnLeveledUp.Remove(m_LevelUpToken);
        m_LevelUpToken = main->OnLeveledUp.Add([self](int) {
            ProductionUIBehaviour* w = self.Get();
            // A closed window needs no refresh, because binding a queue refills the recipes
            // anyway.
            if (w != nullptr && w->baseUI && w->baseUI->isActive()) w->RefreshRecipes();
        });
    }

    if (engine::Button* b = upgradeButton.Get())
        b->onClick.AddListener([self] {
            if (ProductionUIBehaviour* w = self.Get()) w->OpenUpgrades();
        });

    if (RubyApproveBehaviour* approve = rubyApproveBehaviour.Get())
        approve->Initialize([self] {
            if (ProductionUIBehaviour* w = self.Get()) w->BuyMissing();
        });

    SetLabel(missingText, UIText("PRODUCTION_WINDOW_MISSING_TEXT"));
    // The products panel is looked up from two levels above drag element 0, so this depends on how
    // the template nests its ingredient cells.
    if (const DragDropElementUIBehaviour* first = GetDragByNumber(0)) {
        engine::Transform* parent = first->transform()->parent();
        engine::Transform* grand = parent ? parent->parent() : nullptr;
        if (grand != nullptr)
            m_ProductsPanel = grand->gameObject()->GetComponentInChildren<engine::RectTransform>(true);
    }
    // SetProduct shifts the panel relative to this stored position. Recorded once before any
    // shift, it keeps the offset from adding up.
    if (engine::RectTransform* panel = m_ProductsPanel.Get())
        m_ProductsPanelDefaultPosition = panel->anchoredPosition();
    if (engine::GameObject* a = arrow.Get())
        m_ArrowAnimation = a->GetComponentInChildren<engine::Animation>(true);
}

// Any number outside the list gives null. The drag handlers rely on this when m_EmptySlot is -1.
ProductionElementUIBehaviour2* ProductionUIBehaviour::GetSlot(int n) const {
    return n >= 0 && n < slotCount() ? m_SlotElements[static_cast<std::size_t>(n)].Get() : nullptr;
}

ProductionElementUIBehaviour2* ProductionUIBehaviour::firstSlot() const {
    return GetSlot(0);
}

DragDropElementUIBehaviour* ProductionUIBehaviour::GetDragByNumber(int n) const {
    return n >= 0 && n < elementCount() ? m_ItemsElements[static_cast<std::size_t>(n)].Get() : nullptr;
}

ItemProgressElementUIBehaviour* ProductionUIBehaviour::GetElementByNumber(int n) const {
    const DragDropElementUIBehaviour* d = GetDragByNumber(n);
    return d ? d->itemProgressElementUIBehaviour.Get() : nullptr;
}

// Null unbinds the window, as OnHideAction does. Another queue while the window is open switches
// the building, as Move does.
void ProductionUIBehaviour::SetBaseProductionBehaviour(BaseProductionBehaviour* queue) {
    if (BaseProductionBehaviour* shown = m_BaseProductionBehaviour.Get()) {
        // Without this the building left behind would go on redrawing the window through OnChange.
        shown->OnChanged.Remove(m_ChangedToken);
        m_ChangedToken = 0;
        const ScrollRectUIBehaviour* list = mainScrollRect.Get();
        // The selected recipe's index is remembered on the queue for its next opening. While the
        // list is moving the selection is not settled, so the earlier index is kept.
        if ((list == nullptr || !list->isMoving()) && m_Product) {
            const auto it =
                std::find(mainScrollRectNameIds.begin(), mainScrollRectNameIds.end(), m_Product->name_id);
            if (it != mainScrollRectNameIds.end())
                shown->uiProductNumber = static_cast<int>(it - mainScrollRectNameIds.begin());
        }
    }
    // A confirmation begun for one building must not carry over to the next.
    if (RubyApproveBehaviour* approve = rubyApproveBehaviour.Get()) approve->ResetState();
    for (const auto& ref : m_SlotElements)
        if (ProductionElementUIBehaviour2* slot = ref.Get())
            if (RubyApproveBehaviour* approve = slot->rubyApproveBehaviour.Get()) approve->ResetState();
    m_BaseProductionBehaviour = queue;
    if (queue == nullptr) return;

    engine::Log::Debug("ProductionUIBehaviour: opens ", BuildingNameId(*queue));
    // Collecting comes before the listener is added, so a change raised by it does not reach
    // OnChange while the window is half filled.
    queue->TryCollect(-1, false);
    engine::Ref<ProductionUIBehaviour> self(this);
    m_ChangedToken = queue->OnChanged.Add([self](bool speedUp) {
        if (ProductionUIBehaviour* w = self.Get()) w->OnChange(speedUp);
    });
    // The selection is dropped only after its index was saved above. Left in place, a recipe of
    // the previous building would be drawn again by RefreshSlots.
    m_Product.reset();
    RefreshRecipes();
    RefreshSlots();

    const BaseUIBehaviour* window = baseUI.Get();
    // The camera size is recorded only when the window was closed. On a switch between buildings
    // the camera is already zoomed in, and recording it then would lose the size to return to. It
    // also has to be read before the StartMove below.
    if (window == nullptr || !window->isActive()) {
        if (UIManager* ui = UIManager::Singleton()) ui->Show(gameObject()->name);
        if (const CameraManager* camera = CameraManager::Singleton())
            m_TempOrthographicSize = camera->orthographicSize();
    }
    SetLabel(titleText, UIText(BuildingNameId(*queue)));
    if (CameraManager* camera = CameraManager::Singleton())
        camera->StartMove(BuildingCenter(), {}, camera->minOrthographicSize(), 0, 1, false);
    if (engine::Button* b = upgradeButton.Get()) {
        const MapObjectsManager* map = MapObjectsManager::Singleton();
        const UnlockableOutmapObject* helicopter =
            map ? AsOutmap<UnlockableOutmapObject>(map->helicopter) : nullptr;
        // Upgrades are offered only once the helicopter on the map is unlocked.
        b->gameObject()->SetActive(helicopter != nullptr && helicopter->isUnlocked());
    }
    // Needs the list that RefreshRecipes has filled, because it turns the selection into an index
    // of that list.
    SelectOnOpening();
    ShowFlags();
}

void ProductionUIBehaviour::OpenUpgrades() {
    const BaseProductionBehaviour* queue = m_BaseProductionBehaviour.Get();
    UIManager* ui = UIManager::Singleton();
    ProductionUpgradeUIBehaviour* upgrades = ui ? ui->productionUpgradeUI.Get() : nullptr;
    if (queue == nullptr || upgrades == nullptr || !queue->upgradeInfo()) {
        engine::Log::Warning("ProductionUIBehaviour: no production upgrade window or upgrade record to show");
        return;
    }
    // The record is handed over before Hide, since hiding leads to OnHideAction, which unbinds the
    // queue from this window.
    upgrades->Set(BuildingNameId(*queue), queue->upgradeInfo());
    Hide();
    ui->Show(upgrades->gameObject()->name);
}

// Picks the recipe in this order: the one asked for in search_name_id, the one remembered on the
// queue, the first in the list.
void ProductionUIBehaviour::SelectOnOpening() {
    BaseProductionBehaviour* queue = m_BaseProductionBehaviour.Get();
    if (queue == nullptr || mainScrollRectNameIds.empty()) {
        // The request is good for one opening and is dropped even when there is nothing to select,
        // so it cannot affect a later building.
        search_name_id.reset();
        return;
    }
    int index = -1;
    if (search_name_id) {
        const auto it =
            std::find(mainScrollRectNameIds.begin(), mainScrollRectNameIds.end(), *search_name_id);
        if (it != mainScrollRectNameIds.end()) index = static_cast<int>(it - mainScrollRectNameIds.begin());
    }
    // Reached when no recipe was asked for, and also when the one asked for is not made in this
    // building.
    if (index < 0) index = queue->uiProductNumber;
    // A remembered index the list no longer covers selects the first recipe.
    if (index < 0 || index >= static_cast<int>(mainScrollRectNameIds.size())) index = 0;
    // Selected before the list is sent off, because SetSelectedProduct refuses recipes while the
    // list is moving.
    if (const records::ProductInfo* recipe = Recipe(mainScrollRectNameIds[static_cast<std::size_t>(index)]))
        SetSelectedProduct(*recipe);
    if (ScrollRectUIBehaviour* list = mainScrollRect.Get()) {
        list->InstantSetItemPosition(-2);
        list->MoveToElement(index, false, false);
    }
    queue->uiProductNumber = index;
    search_name_id.reset();
}

void ProductionUIBehaviour::ShowFlags() {
    const BaseProductionBehaviour* queue = m_BaseProductionBehaviour.Get();
    const UpgradeInfo* upgrades = queue ? queue->upgradeInfo().get() : nullptr;
    // The Coins entry is a condition for all three flags: a record without it shows none, even if
    // Experience or Time is upgraded.
    const UpgradeInfoItem* coins = upgrades ? upgrades->Find(UpgradeInfoType::Coins) : nullptr;
    auto mark = [&](const engine::Ref<engine::Image>& flag, UpgradeInfoType type) {
        const UpgradeInfoItem* item = upgrades ? upgrades->Find(type) : nullptr;
        ShowOwner(flag, coins != nullptr && item != nullptr && item->isUpgraded);
    };
    mark(flagYellow, UpgradeInfoType::Coins);
    mark(flagViolet, UpgradeInfoType::Experience);
    mark(flagBlue, UpgradeInfoType::Time);
}

engine::Vector3 ProductionUIBehaviour::BuildingCenter() const {
    const BaseProductionBehaviour* queue = m_BaseProductionBehaviour.Get();
    const BaseMapObjectBehaviour* object = queue ? queue->baseMapObjectBehaviour.Get() : nullptr;
    // The centre of the picture is preferred as the camera's target. The queue's own position
    // serves when there is no sprite, and the zero vector when no queue is bound.
    if (object != nullptr)
        if (const engine::SpriteRenderer* sprite = object->spriteRenderer.Get())
            return sprite->bounds().center;
    return queue ? queue->transform()->position() : engine::Vector3{};
}

void ProductionUIBehaviour::SetSelectedProduct(const records::ProductInfo& value) {
    const ScrollRectUIBehaviour* list = mainScrollRect.Get();
    // Cells passing by during a glide report themselves too; taking them would rebuild the whole
    // window for each one.
    if (list != nullptr && list->isMoving()) return;
    // The resting cell reports the same recipe again and again. Because of this test a forced
    // redraw has to call SetProduct directly, as RefreshSlots does.
    if (m_Product && m_Product->name_id == value.name_id) return;
    SetProduct(value);
}

void ProductionUIBehaviour::SetProduct(const std::optional<records::ProductInfo>& value) {
    // The old name is copied before the assignment because callers pass m_Product itself, and from
    // then on value and m_Product are the same object.
    const std::optional<std::string> previous =
        m_Product ? std::optional<std::string>(m_Product->name_id) : std::nullopt;
    m_Product = value;
    // Starts again from zero; the loop over the ingredient cells below adds up the price.
    m_Rubies = 0;
    m_HasLvl = value && PlayerLevel() >= value->lvl;
    const ProfileManager* profile = ProfileManager::Singleton();
    SetLabel(nameText, value ? UIText(value->name_id) : std::string());
    SetLabel(ownText,
             value ? UIText("PRODUCTION_WINDOW_OWN_TEXT", profile ? profile->ItemCount(value->name_id) : 0)
                   : std::string());
    std::string description;
    if (value && m_HasLvl) {
        // The recipe's time, shortened by the kind's Time flag when it is owned.
        const BaseProductionBehaviour* queue = m_BaseProductionBehaviour.Get();
        // Without a queue the catalogue time is shown unchanged.
        const long long seconds = queue ? queue->ProductionTime(*value) : value->time;
        description = MainManager::SecondsAuto2MaxNoLeadingZeroes(static_cast<double>(seconds));
    } else if (value) {
        description = UIText("PRODUCTION_WINDOW_LEVEL_TEXT", value->lvl);
    }
    SetLabel(descText, description);

    // Drag elements return to their places only for another recipe or for none. A redraw of the
    // same recipe, such as the one in EndHandler, leaves them where the player dropped them.
    const bool changed = !value || !previous || *previous != value->name_id;
    for (const auto& ref : m_ItemsElements) {
        DragDropElementUIBehaviour* drag = ref.Get();
        ItemProgressElementUIBehaviour* cell = drag ? drag->itemProgressElementUIBehaviour.Get() : nullptr;
        if (cell == nullptr) continue;
        const std::size_t i = static_cast<std::size_t>(drag->number());
        std::optional<records::Item> item;
        // A recipe with two ingredients fills cells 0 and 1; the remaining cells are given an
        // empty item.
        if (value && i < value->consume.size()) item = value->consume[i];
        // The decrement is the ingredient's count only between the accepted drop and
        // PlaceBaseCallback, and 0 otherwise. It is set before SetItem so that the cell has it
        // when it gets the item.
        cell->hasDec = item && m_ProductDec ? item->count : 0;
        cell->SetItem(item);
        if (changed) drag->ResetDefaultPosition(true);
        // Read after SetItem, so it belongs to the new ingredient. Cells asking for 4 and 6 rubies
        // make a total of 10, which BuyMissing later charges.
        m_Rubies += cell->needRubies();
    }
    // Missing items are offered for rubies only for a recipe the player's level allows.
    Show(missingPanel, m_Rubies >= 1 && m_HasLvl);
    // During the tutorial the arrow is left as it is. Otherwise it invites to drag when nothing is
    // missing and the level suffices.
    if (!InTutorial()) {
        const bool invite = m_Rubies == 0 && m_HasLvl;
        Show(arrow, invite);
        if (invite)
            if (engine::Animation* a = m_ArrowAnimation.Get()) a->Play();
    }
    SetLabel(buyText, std::to_string(m_Rubies));
    // Recipes of up to three ingredients move the panel by productsOffsetY from its recorded
    // position; longer ones put it back there.
    if (value)
        if (engine::RectTransform* panel = m_ProductsPanel.Get())
            panel->SetAnchoredPosition(value->consume.size() <= 3 ? m_ProductsPanelDefaultPosition +
                                                                        engine::Vector2{0, productsOffsetY}
                                                                  : m_ProductsPanelDefaultPosition);
}

void ProductionUIBehaviour::RefreshRecipes() {
    // Cleared first, so a building without an entry in the table gets an empty carousel and not
    // the previous building's recipes.
    mainScrollRectNameIds.clear();
    const BaseProductionBehaviour* queue = m_BaseProductionBehaviour.Get();
    const MainManager* main = MainManager::Singleton();
    if (queue != nullptr && main != nullptr) {
        // The table is keyed by the building's name id. The order of its list is the carousel's
        // order and is what uiProductNumber counts in.
        if (const std::vector<std::string>* list =
                main->tables().buildings_products.Find(BuildingNameId(*queue)))
            mainScrollRectNameIds = *list;
    }
    if (ScrollRectUIBehaviour* list = mainScrollRect.Get())
        list->SetRealElementsCount(static_cast<int>(mainScrollRectNameIds.size()));
}

void ProductionUIBehaviour::RefreshSlots() {
    BaseProductionBehaviour* queue = m_BaseProductionBehaviour.Get();
    for (const auto& ref : m_SlotElements)
        if (ProductionElementUIBehaviour2* slot = ref.Get()) slot->SetBaseProductionBehaviour(queue);
    // The recipe is redrawn as well, because a change in the queue can go with a change in what
    // the player owns and so in what is missing.
    SetProduct(m_Product);
}

// More than a query: on a full queue it also shows the flying message. Code that only wants to
// know asks hasFreeSlots on the queue, as BeginHandler does.
bool ProductionUIBehaviour::hasEmptySlot() {
    const BaseProductionBehaviour* queue = m_BaseProductionBehaviour.Get();
    if (queue != nullptr && queue->hasFreeSlots()) return true;
    if (HudUIBehaviour* hud = HudUIBehaviour::Singleton())
        hud->InstateFlying(UIText("MAP_OBJECT_FLYUP_TEXT_PRODUCTION_IS_FULL"), gameObject(), FLYUP_FONT_SIZE,
                           0);
    return false;
}

void ProductionUIBehaviour::OnChange(bool speedUp) {
    BaseProductionBehaviour* queue = m_BaseProductionBehaviour.Get();
    if (queue == nullptr) return;
    // When the queue reports a speed-up nothing is collected here; the slots are redrawn in both
    // cases.
    if (!speedUp) queue->TryCollect(-1, false);
    RefreshSlots();
}

void ProductionUIBehaviour::Move(bool forward) {
    // The flying icon is aimed at a slot of the present building, and PlaceBaseCallback queues
    // into whichever building is bound, so no switch is allowed before it has run.
    if (m_Placing) return;
    const MapObjectsManager* map = MapObjectsManager::Singleton();
    BaseProductionBehaviour* current = m_BaseProductionBehaviour.Get();
    if (map == nullptr || current == nullptr) return;
    std::vector<BaseProductionBehaviour*> buildings;
    // References that no longer resolve are left out, so the index below counts only buildings
    // that exist.
    for (const auto& ref : map->sortedBaseProductionBehaviours)
        if (BaseProductionBehaviour* b = ref.Get()) buildings.push_back(b);
    if (buildings.empty()) return;
    const auto it = std::find(buildings.begin(), buildings.end(), current);
    const int n = static_cast<int>(buildings.size());
    // A building that is not in the sorted list has no neighbours, so either arrow leads to the
    // first one.
    int index = it == buildings.end() ? 0 : static_cast<int>(it - buildings.begin()) + (forward ? 1 : -1);
    // Wraps at both ends. With 4 buildings, forward from 3 gives 4 and then 0; backward from 0
    // gives -1, and since % keeps the sign, n is added to reach 3.
    index = (index % n + n) % n;
    SetBaseProductionBehaviour(buildings[static_cast<std::size_t>(index)]);
}

// --- dragging the ingredients ---------------------------------------------------------------------

bool ProductionUIBehaviour::CheckHandler() {
    const ScrollRectUIBehaviour* list = mainScrollRect.Get();
    // A drag may begin while the list rests or glides by itself, but not in its other states.
    const bool listReady = list == nullptr || list->isIdle() || list->isMoving();
    return listReady && !m_Placing;
}

void ProductionUIBehaviour::BeginHandler(DragDropElementUIBehaviour*) {
    const BaseProductionBehaviour* queue = m_BaseProductionBehaviour.Get();
    // Stays at -1 when the queue is full. GetSlot then returns null, and the two later handlers
    // leave the slot scales alone.
    m_EmptySlot = -1;
    if (queue == nullptr || !queue->hasFreeSlots()) return;
    m_EmptySlot = queue->freeSlot();
    // The scale is recorded at the start of the drag, before DragHandler enlarges the slot.
    if (const ProductionElementUIBehaviour2* slot = GetSlot(m_EmptySlot))
        m_EmptySlotDefaultScale = slot->transform()->localScale();
}

void ProductionUIBehaviour::DragHandler(DragDropElementUIBehaviour* element) {
    ProductionElementUIBehaviour2* slot = GetSlot(m_EmptySlot);
    if (slot == nullptr || element == nullptr) return;
    const engine::Vector3 grown =
        m_EmptySlotDefaultScale + engine::Vector3{dropIncrease, dropIncrease, dropIncrease};
    // Set from the recorded scale each time, not from the current one: with a scale of 1 and a
    // dropIncrease of 0.2 the slot stays at 1.2 however long the element hovers.
    slot->transform()->SetLocalScale(element->canDrop() ? grown : m_EmptySlotDefaultScale);
}

bool ProductionUIBehaviour::EndHandler(DragDropElementUIBehaviour* element) {
    // The slot shrinks back before the checks, so a refused drop does not leave it enlarged.
    if (ProductionElementUIBehaviour2* slot = GetSlot(m_EmptySlot))
        slot->transform()->SetLocalScale(m_EmptySlotDefaultScale);
    // hasEmptySlot comes last because it shows a message on a full queue. A drop beside the
    // target, or one refused for missing items or level, ends before it.
    if (element == nullptr || !element->canDrop() || m_Rubies > 0 || !m_HasLvl || !hasEmptySlot())
        return false;
    // Has to be set before SetProduct, which reads it to pass the decrements to the ingredient
    // cells.
    m_ProductDec = true;
    SetProduct(m_Product);
    m_Placing = true;
    return true;
}

void ProductionUIBehaviour::MoveHandler() {
    // False marks a placement from the player's own ingredients, with no ruby purchase.
    PlaceBase(false);
}

void ProductionUIBehaviour::BuyMissing() {
    if (!hasEmptySlot() || m_Placing || !m_Product) return;
    ProfileManager* profile = ProfileManager::Singleton();
    if (profile == nullptr) return;
    // Charges the total that SetProduct added up from the cells. If the payment is refused, the
    // window closes and nothing is added or placed.
    if (!profile->TryTakeItem("ruby", m_Rubies, true)) {
        Hide();
        return;
    }
    // What is missing goes into the profile before the placement, so the recipe's ingredients are
    // complete when the product is queued.
    profile->AddItems(profile->NeedItems(m_Product->consume), 0);
    // Set before PlaceBase, because without a flying icon the callback runs inside that call and
    // clears the flag. Set afterwards, it would stay on and lock the window.
    m_Placing = true;
    PlaceBase(true);
}

void ProductionUIBehaviour::PlaceBase(bool bought) {
    const BaseProductionBehaviour* queue = m_BaseProductionBehaviour.Get();
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    // The free slot is asked for now, not taken from the drag, since BuyMissing comes here without
    // one.
    const ProductionElementUIBehaviour2* slot = queue ? GetSlot(queue->freeSlot()) : nullptr;
    engine::RectTransform* target = slot ? RectOf(slot->itemImage.Get()) : nullptr;
    // The production starts once: on the icon's arrival, or at once when no icon can fly (a HUD
    // without its panel, a slot without a picture).
    auto started = std::make_shared<bool>(false);
    engine::Ref<ProductionUIBehaviour> self(this);
    auto start = [self, bought, started] {
        // The flag is shared by all copies of this callback. If the flight has already run it and
        // still returns null, the direct call at the end does not queue the product a second time.
        if (*started) return;
        *started = true;
        if (ProductionUIBehaviour* w = self.Get()) w->PlaceBaseCallback(bought);
    };
    if (hud != nullptr && m_Product && target != nullptr &&
        hud->InstateMovingBase(m_Product->name_id, placeStartArea.Get(), target, true, false, true, start,
                               true, flyRecipeTime) != nullptr)
        return;
    start();
}

void ProductionUIBehaviour::PlaceBaseCallback(bool bought) {
    // Cleared before RefreshSlots redraws the cells; otherwise they would still be given a
    // decrement for ingredients that have already been handed to the queue.
    m_ProductDec = false;
    BaseProductionBehaviour* queue = m_BaseProductionBehaviour.Get();
    // With `bought` the queue sends "Crafting/buy_and_start" and records it as a ruby spend.
    if (queue != nullptr && m_Product) queue->PlaceProduct(m_Product->name_id, bought);
    RefreshSlots();
    // Reached on each path through this method, even without a queue or recipe, because the window
    // would otherwise stay blocked. It comes last, so the redraw above still counts as part of the
    // placement.
    m_Placing = false;
}

// --- show, hide, back ---------------------------------------------------------------------------

void ProductionUIBehaviour::OnShowAction() {
    UIManager* ui = UIManager::Singleton();
    HudUIBehaviour* hud = ui ? ui->hudUI.Get() : nullptr;
    if (hud == nullptr) return;
    engine::RectTransform* ruby = PanelOf(hud->rubiesBuyButton);
    engine::RectTransform* coins = PanelOf(hud->coinsBuyButton);
    // Saved before the panel is moved below; OnHideAction puts it back from this value.
    if (ruby != nullptr) m_RubyDefaultPosition = ruby->anchoredPosition();
    if (coins != nullptr) coins->gameObject()->SetActive(false);
    if (engine::RectTransform* xp = PanelOf(hud->xpButton)) xp->gameObject()->SetActive(false);
    // The ruby panel takes the place of the hidden coins panel, so this needs both of them.
    if (ruby != nullptr && coins != nullptr) ruby->SetAnchoredPosition(coins->anchoredPosition());
    if (engine::RectTransform* tokens = PanelOf(hud->tokensButton)) tokens->gameObject()->SetActive(false);
}

void ProductionUIBehaviour::OnHideAction() {
    // The camera goes first because BuildingCenter needs the queue, which is unbound at the end of
    // this method. It returns to the size recorded at opening.
    if (CameraManager* camera = CameraManager::Singleton())
        if (m_BaseProductionBehaviour)
            camera->StartMove(BuildingCenter(), {}, m_TempOrthographicSize, 0, 1, false);
    UIManager* ui = UIManager::Singleton();
    if (HudUIBehaviour* hud = ui ? ui->hudUI.Get() : nullptr) {
        if (engine::RectTransform* ruby = PanelOf(hud->rubiesBuyButton))
            ruby->SetAnchoredPosition(m_RubyDefaultPosition);
        if (engine::RectTransform* coins = PanelOf(hud->coinsBuyButton)) coins->gameObject()->SetActive(true);
        if (engine::RectTransform* xp = PanelOf(hud->xpButton)) xp->gameObject()->SetActive(true);
        hud->UpdateTopPanelsVisibility();
    }
    // Unbinding also stores the selected recipe on the queue and removes the change listener.
    SetBaseProductionBehaviour(nullptr);
}

void ProductionUIBehaviour::Back() {
    // Only the player's way back waits for a placement. A refused payment calls Hide directly.
    if (!m_Placing) Hide();
}

void ProductionUIBehaviour::Hide() {
    // Only asks the window to close; the camera, the panels and the queue are handled when its
    // HideAction reaches OnHideAction.
    if (BaseUIBehaviour* window = baseUI.Get()) window->Hide();
}

}  // namespace farm
