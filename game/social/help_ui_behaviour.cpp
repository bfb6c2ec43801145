// The friend-help marker: its records, its place over the helped object, and accept and decline.

#include "game/social/help_ui_behaviour.h"

#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/farming/animal_behaviour.h"
#include "game/farming/field_behaviour.h"
#include "game/farming/tree_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/net/www_manager.h"
#include "game/ui/ui_manager.h"

namespace farm {

namespace {

// A kind's component on the helped object.
template <class T>
T* KindOf(const BaseMapObjectBehaviour* object) {
    if (object == nullptr) return nullptr;
    // A component on the object itself wins; its children are searched only when it has none.
    if (T* own = object->GetComponent<T>()) return own;
    return object->gameObject()->GetComponentInChildren<T>(true);
}

// An unset or destroyed button is skipped, so a template may leave out any of the three.
void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
    if (engine::Button* b = button.Get()) b->gameObject()->SetActive(shown);
}

}  // namespace

// The map object is looked up before any member is written, so a failed call leaves the marker as
// it was. AddNewHelpToTree destroys the new marker on false.
bool HelpUIBehaviour::SetData(const Data& value) {
    const MapObjectsManager* map = MapObjectsManager::Singleton();
    BaseMapObjectBehaviour* object = map ? map->GetBaseMapObject(value.map_id) : nullptr;
    if (object == nullptr) {
        engine::Log::Warning("HelpUIBehaviour: no map object ", value.map_id, " for the help of ",
                             value.userData.m_UID, "; no marker");
        return false;
    }
    m_Data = value;
    m_MapObjectBehaviour = object;
    if (engine::Text* name = m_AvaText.Get()) name->SetText(value.userData.m_UID);
    ShowChoice(false);
    // Placed here rather than at the first Update, because the HUD sorts new markers by the z of
    // their positions right after making them.
    Place();
    return true;
}

void HelpUIBehaviour::Start() {
    // Each listener holds its own copy of this reference, so a click that arrives after the marker
    // is destroyed finds null and does nothing.
    engine::Ref<HelpUIBehaviour> self(this);
    const auto bind = [&self](const engine::Ref<engine::Button>& button, void (HelpUIBehaviour::*action)()) {
        if (engine::Button* b = button.Get())
            b->onClick.AddListener([self, action] {
                if (HelpUIBehaviour* marker = self.Get()) (marker->*action)();
            });
    };
    bind(avaButton, &HelpUIBehaviour::AvatarClick);
    bind(acceptButton, &HelpUIBehaviour::Accept);
    bind(declineButton, &HelpUIBehaviour::Decline);
}

void HelpUIBehaviour::Update() {
    Place();
    const CameraManager* camera = CameraManager::Singleton();
    // A release of the finger that tapped none of the marker's buttons closes the choice. It is
    // acted on a frame later, so a button tapped in the release's frame wins whichever of the
    // two runs first.
    if (m_CloseNext && !m_AvaClick && m_ChoiceOpen) ShowChoice(false);
    // A release seen in frame N only arms the close, and the check above carries it out in frame
    // N+1 unless the avatar was tapped in between.
    m_CloseNext = m_ChoiceOpen && !m_AvaClick && camera != nullptr && camera->isPointerUpFrame;
    m_AvaClick = false;
}

void HelpUIBehaviour::Place() {
    const BaseMapObjectBehaviour* object = m_MapObjectBehaviour.Get();
    if (object == nullptr) return;
    // A positive template value is kept. Otherwise the kind is chosen once and stored, so later
    // frames skip the choice.
    if (scaleFactor <= 0)
        scaleFactor = object->name_id == "field"        ? SCALE_FIELD
                      : object->name_type() == "animal" ? SCALE_ANIMAL
                                                        : SCALE_OTHER;
    const CameraManager* camera = CameraManager::Singleton();
    // The fallback of 1 keeps the division below from dividing by zero.
    const float size = camera && camera->orthographicSize() > 0 ? camera->orthographicSize() : 1.0f;
    const UIManager* ui = UIManager::Singleton();
    const engine::Canvas* canvas = ui ? ui->canvas.Get() : nullptr;
    const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
    engine::Vector3 point = object->uiPositionTransform();
    // The first part of the lift shrinks as the camera's view grows, while the 30 stays fixed;
    // both follow the canvas scale. For a field with size 10 and canvas scale 2: (200 / 10 + 30) *
    // 2 = 100. Only y changes, so z still carries the object's depth for Compare.
    point.y += (scaleFactor / size + 30) * scale;
    transform()->SetPosition(point);
}

void HelpUIBehaviour::ShowChoice(bool open) {
    m_ChoiceOpen = open;
    SetShown(avaButton, !open);
    SetShown(acceptButton, open);
    SetShown(declineButton, open);
}

void HelpUIBehaviour::AvatarClick() {
    // Set before anything else so that Update does not take this tap's own release as a reason to
    // close the choice.
    m_AvaClick = true;
    BaseMapObjectBehaviour* object = m_MapObjectBehaviour.Get();
    if (object != nullptr && object->gameObject()->tag == "Tree")
        if (TreeBehaviour* tree = KindOf<TreeBehaviour>(object); tree && tree->canChop()) {
            tree->Chop(&m_Data);
            Remove();
            return;
        }
    ShowChoice(true);
}

// The object's tag picks the action. With the object gone the tag is empty, so nothing is
// performed, yet the marker and its record still go.
void HelpUIBehaviour::Accept() {
    BaseMapObjectBehaviour* object = m_MapObjectBehaviour.Get();
    const std::string tag = object ? object->gameObject()->tag : std::string();
    if (tag == "Field") {
        if (FieldBehaviour* field = KindOf<FieldBehaviour>(object)) field->Help(m_Data);
    } else if (tag == "Tree") {
        if (TreeBehaviour* tree = KindOf<TreeBehaviour>(object)) tree->AcceptHelp(m_Data);
    } else if (tag == "Animal") {
        if (BaseAnimalBehaviour* animal = KindOf<BaseAnimalBehaviour>(object)) animal->SpeedUp(&m_Data);
    } else {
        engine::Log::Info("HelpUIBehaviour: nothing to accept on ", m_Data.map_id);
    }
    Remove();
}

void HelpUIBehaviour::Decline() {
    BaseMapObjectBehaviour* object = m_MapObjectBehaviour.Get();
    if (object != nullptr && object->gameObject()->tag == "Tree")
        if (const TreeBehaviour* tree = KindOf<TreeBehaviour>(object); tree && tree->canChop()) {
            // The help stays open here: the server is not told, and the avatar returns to be
            // tapped for chopping.
            ShowChoice(false);
            return;
        }
    if (WWWManager* www = WWWManager::Singleton()) www->Cancel_Help(m_Data);
    Remove();
}

void HelpUIBehaviour::Remove() {
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    if (hud == nullptr) {
        engine::Destroy(gameObject());
        return;
    }
    // The order matters: InstantiateHelpUIBehaviours skips an object that still has a marker. With
    // two records for map object 7, only the first gets a marker; once that one and its record are
    // removed, the second gets its own.
    hud->RemoveHelpUI(this);
    hud->InstantiateHelpUIBehaviours();
}

int HelpUIBehaviour::Compare(const HelpUIBehaviour& a, const HelpUIBehaviour& b) {
    const float za = a.transform()->position().z;
    const float zb = b.transform()->position().z;
    // With depths 5 and 2 the result is -1, so the deeper marker orders first.
    return za > zb ? -1 : za < zb ? 1 : 0;
}

int HelpUIBehaviour::CompareDepth(const HelpAvatarFace& other) const {
    // The pointer form of the cast gives null for another class instead of throwing.
    const auto* avatar = dynamic_cast<const HelpUIBehaviour*>(&other);
    return avatar ? Compare(*this, *avatar) : 0;
}

}  // namespace farm
