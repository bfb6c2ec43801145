#pragma once
// The capacity gauge of the silo or the barn, and the HUD's capacity pop-up built on it.
//
// CapacityIndicatorUIBehaviour is the small dial of one storage: the building's name, "count/
// capacity", a needle from +amplitude (empty) to -amplitude (full) and a "full" mark. The storage
// window and the market stand's sale panel point it at a storage by number.
//
// CapacityUIBehaviour is the same gauge on the HUD while collected goods fly into the silo or the
// barn: every good that starts to fly announces itself (Show), every pickup that lands redraws the
// gauge (Set), and the pop-up hides `duration` seconds after the last pending arrival. A good of
// several units announces itself once but lands once per unit, so the pending count never falls
// below 0: a good announced later still holds the pop-up open while its icons fly. A pickup that
// never lands (lost with its request, or never made) holds it no longer than ARRIVAL_WAIT seconds
// after the last announcement or landing, so the gauge never stays up on its own.

#include <string_view>

#include "engine/core/game_object.h"
#include "game/ui/base_ui_behaviour.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace farm {

class StorageEntity;

class CapacityIndicatorUIBehaviour : public engine::Behaviour {
public:
    // The storage numbers the gauge shows.
    static constexpr int SILO = 0;
    static constexpr int BARN = 1;

    // --- template settings ---------------------------------------------------------------------
    // The dial's needle; its z rotation shows the fill.
    engine::Ref<engine::Transform> needle;
    // The building's icon (may be absent).
    engine::Ref<engine::Image> iconImage;
    // The needle's angle at empty, degrees; full is -amplitude.
    float amplitude = 80;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> valueText;
    engine::Ref<engine::Text> maxText;

    // --- operations ----------------------------------------------------------------------------
    int storageNumber() const { return m_StorageNumber; }
    // Shows that storage (0 silo, 1 barn) and redraws the gauge from its count and capacity.
    void SetStorageNumber(int number);
    // Redraws the gauge of the storage shown.
    void Redraw();
    // The player's storage shown; none without a storage service.
    StorageEntity* storageEntity() const;
    // The shown storage's building name id: "storage_barn" for the barn, else "storage_silo".
    const char* buildingNameId() const;
    // The needle's angle for a count of a capacity: Lerp(amplitude, -amplitude, count / capacity)
    // with the fraction clamped to 0..1; a capacity of 0 or less reads as full once anything is held.
    float NeedleAngle(long long count, long long capacity) const;

private:
    int m_StorageNumber = SILO;
};

class CapacityUIBehaviour : public engine::Behaviour, public BaseUIBehaviour::IInitialize {
public:
    // --- template settings ---------------------------------------------------------------------
    engine::Ref<CapacityIndicatorUIBehaviour> capacityIndicatorUIBehaviour;
    // Seconds the pop-up stays after the last arrival.
    float duration = 1.5f;
    // Seconds an arrival may keep the pop-up waiting: far longer than a pickup's flight.
    static constexpr float ARRIVAL_WAIT = 6.0f;
    engine::Ref<BaseUIBehaviour> baseUI;

    // --- operations ----------------------------------------------------------------------------
    void Initialize(BaseUIBehaviour* window) override;

    // A silo or barn good starts to fly (never during a scripted tutorial): a pop-up that is not
    // showing, or is hiding, shows that good's storage with one arrival pending; a pop-up showing
    // the same storage waits for one more; one showing the other storage is left alone.
    void Show(std::string_view name);
    // A pickup of a silo or barn good landed: when the pop-up shows that storage, the gauge is
    // redrawn, the stay starts again and one arrival less is pending (never fewer than none).
    void Set(std::string_view name);

    // While nothing is pending the stay runs; past `duration` the pop-up hides. With arrivals
    // pending it hides once none came for ARRIVAL_WAIT seconds.
    void Update() override;

    // True while the pop-up is up and not hiding.
    bool isShowing() const;
    float times() const { return m_Times; }
    float timer() const { return m_Timer; }
    // The storage the gauge shows.
    int storageNumber() const;

private:
    float m_Timer = 0;
    float m_Times = 0;
    int m_StorageNumber = CapacityIndicatorUIBehaviour::SILO;
};

}  // namespace farm
