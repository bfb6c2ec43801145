#pragma once
// RadialUIBehaviour: the ring of items that opens over a tapped farm object.
//
// A plain tap (the HUD's tap dispatch) sets `click` to the tapped collider's object; the menu
// chooses its content from that object's tag and state (`Describe`, then `Choose`): harvest,
// speed-up and fertilizer for crops and fruit trees, speed-feed and food for animals, the axe for
// a withered tree, a hurdle's removal tools, the mine's tools, a fishing spot's lure. Items sit on
// a ring of draggable elements above the object; a small resource panel below it shows the
// object's name, a description, a countdown and, for auto-buildings, the product and the expiry.
//
// Dragging an element out of the ring applies its item at once to the object (the HUD's
// `SetClickSelected`). For "harvest", "material_speedgrow" and "material_fertilizer" the camera's
// swipe mode is set first, so the finger goes on applying the item to every further object of the
// same tag until it is lifted; the lift ends the swipe and the server client sends the batch.
// Food and speed-feed act on the one animal only.
//
// The menu closes when it is set to none (a tap on nothing or on an object without content, an
// item taken up, a long-press pick-up), after every drop or help request, when the camera moves
// and when a window is shown. Tapping the object it already shows changes nothing.
//
// The panel is the template "Templates/ui/radial_menu" made under the HUD (`InstallRadialMenu`).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "game/records/records.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace farm {

class BaseMapObjectBehaviour;
class DragDropElementUIBehaviour;
class HudUIBehaviour;
class ItemProgressElementUIBehaviour;
class RadialLayoutsUIBehaviour;

class RadialUIBehaviour : public engine::Behaviour {
public:
    // The state of a tapped object that decides the menu's content, read from its kind's
    // component by `Describe`.
    struct Subject {
        std::string tag;                      // the tapped collider's tag
        engine::GameObject* shown = nullptr;  // the object the menu shows and follows
        std::string nameId;                   // whose localized text is the title
        std::uint64_t mapId = 0;              // the map object's id (help avatars)
        bool ownFarm = true;                  // the player is not visiting another farm
        // Crops ("Field") and fruit trees ("Tree").
        bool hasPlant = false;                // a crop stands (fields)
        bool ripe = false;                    // ready to harvest
        bool fertilized = false;              // the field's fertilized effect plays
        bool canFertilize = false;            // the tree can be fertilized
        bool withered = false;                // the tree is withered
        bool helpAsked = false;               // its owner asked friends to chop it
        bool helperRecorded = false;          // a friend has taken the chopping
        int harvests = 0, totalHarvests = 0;  // the tree's harvests done and in all
        // Animals ("Animal", "RareAnimal").
        bool canSpeedUp = false;
        bool canFeed = false;
        bool fair = false;                  // of the fair age (no feed countdown text)
        std::optional<records::Item> food;  // what one feeding takes
        int feedsLeft = 0;
        // Hurdles: every removal item with its count.
        std::vector<records::Item> removeItems;
        // Auto-buildings.
        bool canCollect = false, collecting = false;
        std::optional<records::Item> product;
        // Out-of-map buildings: the mine ("outmap_mine") and the fishing spots.
        bool isMine = false, isFishingSpot = false;
        bool unlocked = false, canFish = false;
        // The mine's tools with the unlock level of what each one mines, in configuration order.
        struct Tool {
            std::string name_id;
            int unlockLevel = 1;
        };
        std::vector<Tool> mineTools;
        int playerLevel = 1;
        std::string lure;
    };

    // What the menu shows for a subject.
    struct Content {
        bool open = false;                 // false: the menu closes
        std::vector<records::Item> items;  // the ring's items, in order
        bool title = false;                // the resource panel shows the title
        std::string descriptionKey;        // localized with descriptionArgs; empty: none
        std::vector<int> descriptionArgs;
        bool helpButton = false;  // the button that asks friends to chop a withered tree
        bool product = false;     // the auto-building's product panel
        bool helpAvatar = false;  // the tree's friend-help avatar takes the tap instead
    };

    // Canvas units of the resource panel's layouts.
    static constexpr engine::Vector2 PANEL_PRODUCT_EXPIRY{180, 105};
    static constexpr engine::Vector2 PANEL_PRODUCT{180, 90};
    static constexpr engine::Vector2 PANEL_TIMED{180, 70};
    static constexpr float PANEL_TITLE_ONLY_WIDTH = 220;

    RadialUIBehaviour() = default;
    RadialUIBehaviour(const RadialUIBehaviour& other);
    ~RadialUIBehaviour() override;
    void OnCloned(const engine::CloneMap& map) override;

    // --- references set by the template --------------------------------------------------------
    engine::Ref<RadialLayoutsUIBehaviour> radialLayoutsUIBehaviour;
    engine::Ref<engine::Image> resourceBackground;  // its parent object is the resource panel
    engine::Ref<engine::Image> topBackground;       // behind the ring, shown only with items
    engine::Ref<engine::Image> productImage;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> timerText;
    engine::Ref<engine::Text> timer2Text;
    engine::Ref<engine::Text> descText;
    engine::Ref<engine::Text> productCountText;
    // Where a dragged element counts as dropped (every element's drop area).
    engine::Ref<engine::RectTransform> dropArea;

    // --- state -----------------------------------------------------------------------------------
    engine::Ref<engine::GameObject> productPanel;  // the product icon's parent, found at Initialize
    std::string pressNameId;
    bool hasResourceBackground = false;
    bool isShowOnlyTitle = false;
    engine::Ref<BaseMapObjectBehaviour> lastBaseMapObjectBehaviour;
    engine::Vector3 lastBaseMapObjectBehaviourUIPosition{};

    // Finds the help button and the elements among the children (inactive ones too), binds them
    // and initialises the ring layout. Called once by the HUD at its creation.
    void Initialize();

    // The object the menu shows; none while it is closed.
    engine::GameObject* click() const { return m_Press.Get(); }
    // Opens the menu on the tapped collider's object, or closes it with none.
    void SetClick(engine::GameObject* value);
    // The tapped collider's object the menu was opened on (what a drop applies the item to).
    engine::GameObject* tapped() const { return m_Tapped.Get(); }
    // An element is being dragged; the camera treats the touch as over the interface meanwhile.
    bool isDraging() const;
    // The element at index i (none past the end), and the first whose item has the name id.
    DragDropElementUIBehaviour* GetElementByNumber(int i) const;
    DragDropElementUIBehaviour* GetElementByNameId(std::string_view name_id) const;
    engine::GameObject* resourcePanel() const;
    // The item shown by the element, or none.
    static const std::optional<records::Item>* ItemOf(const DragDropElementUIBehaviour* element);

    // Every drag step of an element: once inside the drop area its item is applied (see above).
    void DragHandler(DragDropElementUIBehaviour* element);
    // The help button of a withered tree: the tree asks friends to chop it.
    void HelpHandler();

    // Refreshes the help shield of the tree behind a "Tree" object.
    static void UpdateTreeShield(engine::GameObject* object);
    // Refreshes the outline of the field behind a crop when the name id is a crop's.
    static void UpdateFieldSelection(engine::GameObject* object, std::string_view name_id);

    // The state of the tapped collider's object, read from its kind's component.
    static Subject Describe(engine::GameObject* tapped);
    // The content table by tag.
    static Content Choose(const Subject& subject);
    // The countdown a and the expiry time e (seconds) of the shown object, by its tag.
    static void ReadTimes(engine::GameObject* shown, std::string_view pressNameId, double& a, double& e);
    // The product icon's anchored x for the product count.
    static float ProductIconX(int count) { return count < 100 ? 70.0f : 55.0f; }

    void Update() override;
    void OnDestroy() override;

private:
    void Close();
    void Build(const Subject& subject, const Content& content);
    void LayoutResourcePanel(bool expiryShown, bool timed, bool described);
    void SetTitleOnly();
    void Position();
    void Subscribe();
    void Unsubscribe();
    engine::GameObject* resourcePanelObject() const;

    engine::Ref<engine::GameObject> m_Press;
    engine::Ref<engine::GameObject> m_RealPress;
    engine::Ref<engine::GameObject> m_Tapped;
    std::vector<engine::Ref<DragDropElementUIBehaviour>> m_Elements;
    engine::Ref<engine::Button> m_HelpButton;
    bool m_Initialized = false;
    engine::EventToken m_CameraToken{};
    engine::EventToken m_ShowToken{};
    bool m_Subscribed = false;
};

// Instantiates the radial menu ("Templates/ui/radial_menu") under the HUD's panel, hands it to the
// HUD as its radialUIBehaviour and initialises it; nullptr (logged) without the template.
RadialUIBehaviour* InstallRadialMenu(HudUIBehaviour& hud, engine::Transform* parent);
// Registers the template types of the radial menu (idempotent).
void RegisterRadialTemplateTypes();

}  // namespace farm
