/*
 * Draws the fill of one storage as a dial and keeps a HUD pop-up with that dial open while goods
 * are in flight. The pop-up works from two numbers, the arrivals still pending and the seconds
 * since the last one was announced or landed: Show and Set change them, and Update decides from
 * them when to hide. Count and capacity are read afresh from the storages manager at each redraw.
 * Initialize has to hand over the window first, since without one the pop-up never counts as
 * showing.
 */
#include "game/farming/capacity_ui_behaviour.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/asset_lookup.h"
#include "game/core/tutorial_face.h"
#include "game/farming/storages_manager.h"
#include "game/ui/ui_texts.h"

namespace farm {

namespace {
void SetLabel(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) t->SetText(value);
}
}  // namespace

// --- the gauge -----------------------------------------------------------------------------------

void CapacityIndicatorUIBehaviour::SetStorageNumber(int number) {
    // storageEntity uses the number as an index with no check of its own, so only 0 or 1 may reach
    // m_StorageNumber.
    if (number != SILO && number != BARN) {
        engine::Log::Warning("CapacityIndicatorUIBehaviour: storage ", number,
                             " has no gauge; the silo is shown");
        number = SILO;
    }
    m_StorageNumber = number;
    Redraw();
}

StorageEntity* CapacityIndicatorUIBehaviour::storageEntity() const {
    StoragesManager* storages = StoragesManager::Singleton();
    return storages ? &storages->storages[static_cast<std::size_t>(m_StorageNumber)] : nullptr;
}

const char* CapacityIndicatorUIBehaviour::buildingNameId() const {
    return m_StorageNumber == BARN ? "storage_barn" : "storage_silo";
}

float CapacityIndicatorUIBehaviour::NeedleAngle(long long count, long long capacity) const {
    // With an amplitude of 80, 50 of 200 gives 0.25 and an angle of 80 - 160 * 0.25 = 40; half
    // full stands at 0, and 250 of 200 is clamped to -80. An empty storage without capacity keeps
    // the fraction 0 and reads +80.
    float fraction = 0;
    if (capacity > 0)
        fraction = static_cast<float>(static_cast<double>(count) / static_cast<double>(capacity));
    else if (count > 0)
        fraction = 1;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    return amplitude + (-amplitude - amplitude) * fraction;
}

void CapacityIndicatorUIBehaviour::Redraw() {
    const StorageEntity* storage = storageEntity();
    const long long count = storage ? storage->count() : 0;
    const long long capacity = storage ? storage->capacity : 0;
    SetLabel(nameText, UIText(buildingNameId()));
    SetLabel(valueText, std::to_string(count) + "/" + std::to_string(capacity));
    if (engine::Transform* n = needle.Get()) {
        // Only z is replaced, so a tilt the template gives the needle on x or y survives.
        engine::Vector3 angles = n->localEulerAngles();
        angles.z = NeedleAngle(count, capacity);
        n->SetLocalEulerAngles(angles);
    }
    SetLabel(maxText, UIText("CAPACITY_WINDOW_MAX_TEXT"));
    if (engine::Image* icon = iconImage.Get()) icon->SetSprite(AssetLookup::LoadSpriteIcon(buildingNameId()));
}

// --- the HUD pop-up ------------------------------------------------------------------------------

void CapacityUIBehaviour::Initialize(BaseUIBehaviour* window) {
    baseUI = window;
}

bool CapacityUIBehaviour::isShowing() const {
    const BaseUIBehaviour* window = baseUI.Get();
    return window != nullptr && window->isActive() && !window->isHiding();
}

int CapacityUIBehaviour::storageNumber() const {
    const CapacityIndicatorUIBehaviour* gauge = capacityIndicatorUIBehaviour.Get();
    return gauge ? gauge->storageNumber() : m_StorageNumber;
}

void CapacityUIBehaviour::Show(std::string_view name) {
    if (const TutorialFace* tutorial = TutorialFace::Singleton(); tutorial && tutorial->m_IsTutorial) return;
    const int number = StoragesManager::GetSiloBarnNumber(name);
    if (number < 0) return;
    if (!isShowing()) {
        // Kept beside the gauge's own number so that storageNumber() still has an answer when no
        // gauge is set.
        m_StorageNumber = number;
        if (CapacityIndicatorUIBehaviour* gauge = capacityIndicatorUIBehaviour.Get())
            gauge->SetStorageNumber(number);
        // The count is set, not raised: arrivals left over from an earlier showing are dropped
        // when the pop-up opens again.
        m_Times = 1;
        m_Timer = 0;
        if (BaseUIBehaviour* window = baseUI.Get()) {
            window->CheckIsInitialized();
            window->Show();
        } else {
            engine::Log::Warning("CapacityUIBehaviour: no window to show the gauge in");
        }
        return;
    }
    if (number == storageNumber()) {
        m_Times += 1;
        m_Timer = 0;  // the wait for an arrival runs from the newest announcement
    }
}

void CapacityUIBehaviour::Set(std::string_view name) {
    const BaseUIBehaviour* window = baseUI.Get();
    // Unlike Show, this does not ask whether the window is hiding, so a landing during the hide
    // still updates the dial.
    if (window == nullptr || !window->isActive()) return;
    const int number = StoragesManager::GetSiloBarnNumber(name);
    if (number < 0 || number != storageNumber()) return;
    if (CapacityIndicatorUIBehaviour* gauge = capacityIndicatorUIBehaviour.Get()) gauge->Redraw();
    m_Timer = 0;
    // One announcement per good but one landing per unit: the count stops at none pending.
    m_Times = std::max(0.0f, m_Times - 1);
}

void CapacityUIBehaviour::Update() {
    m_Timer += engine::Time::deltaTime();
    // With a duration of 1.5 a pending arrival holds the window for 6 seconds, while with none
    // pending the next test hides it after 1.5. The larger of the two is taken so that a duration
    // above 6 is not cut short by a pending arrival.
    if (m_Times > 0 && m_Timer <= std::max(duration, ARRIVAL_WAIT)) return;
    BaseUIBehaviour* window = baseUI.Get();
    // The timer runs on after the limit, so without the isHiding test Hide would be called again
    // on each frame of the hide.
    if (m_Timer > duration && window != nullptr && window->isActive() && !window->isHiding()) window->Hide();
}

}  // namespace farm
