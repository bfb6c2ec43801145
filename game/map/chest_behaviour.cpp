// Chests: the opening request, its reply and the reward window.

#include "game/map/chest_behaviour.h"

#include "engine/core/log.h"
#include "game/core/audio_manager.h"
#include "game/core/profile_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/net/www_manager.h"
#include "game/records/shop_records.h"
#include "game/ui/received_ui_behaviour.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"

namespace farm {

MapObjectBehaviour* ChestBehaviour::placement() {
    // The component is looked up once and kept in the reference; while that is empty the lookup is
    // repeated, and null remains possible.
    if (MapObjectBehaviour* found = mapObjectBehaviour.Get()) return found;
    MapObjectBehaviour* found = GetComponent<MapObjectBehaviour>();
    mapObjectBehaviour = found;
    return found;
}

void ChestBehaviour::Start() {
    if (MapObjectBehaviour* place = placement()) place->UpdateShadowScale();
}

void ChestBehaviour::Open() {
    MapObjectBehaviour* place = placement();
    BaseMapObjectBehaviour* base = place ? place->baseMapObjectBehaviour.Get() : nullptr;
    if (base == nullptr) {
        engine::Log::Warning("ChestBehaviour.Open: a chest without its visual component; not opened");
        return;
    }
    if (m_Requested) {
        engine::Log::Info("ChestBehaviour.Open: chest ", base->map_id, " is being opened already");
        return;
    }
    // Set before the request goes out, so another tap while the reply is pending returns above and
    // the chest is not requested twice.
    m_Requested = true;
    base->SetInteractable(false);
    WWWManager* www = WWWManager::Singleton();
    if (www == nullptr) {
        engine::Log::Warning("ChestBehaviour.Open: no server client; chest ", base->map_id, " stays closed");
        return;
    }
    // The reply may arrive after the chest has gone, so the callback holds a reference it can test
    // rather than a plain pointer.
    engine::Ref<ChestBehaviour> self(this);
    www->Remove_Chest(base->map_id, [self](const engine::JsonNode& reply) {
        if (ChestBehaviour* chest = self.Get()) {
            chest->OpenHandler(reply);
        } else {
            engine::Log::Info("ChestBehaviour: the opened chest left the map before its reply");
        }
    });
}

// Gives exactly three entries, in the order ruby, coins, material. A material without a name keeps
// its place with an empty name_id: ruby 1, coins 50 and no material name give "ruby" 1, "coins" 50
// and an unnamed third entry.
std::vector<records::Item> ChestBehaviour::BonusItems(const engine::JsonNode& bonus) {
    std::vector<records::Item> items;
    items.emplace_back("ruby", bonus["ruby"].AsInt());
    items.emplace_back("coins", bonus["coins"].AsInt());
    const engine::JsonNode material = bonus["material"];
    const std::string name = material["name"].AsString();
    items.emplace_back(name.empty() ? std::string() : WWWManager::GetNameId_Client(name),
                       material["count"].AsInt());
    return items;
}

void ChestBehaviour::OpenHandler(const engine::JsonNode& reply) {
    MapObjectBehaviour* place = placement();
    BaseMapObjectBehaviour* base = place ? place->baseMapObjectBehaviour.Get() : nullptr;
    // Read up front for the log lines and the trigger choice below; 0 stands for a chest without
    // its visual component.
    const std::uint64_t mapId = base ? base->map_id : 0;
    // A refused or unreadable reply has no bonus: the chest stays, taking no taps, until the
    // error recovery reloads the farm (the request's own error handling reports the failure).
    const engine::JsonNode bonus = reply["bonus"];
    if (reply.IsNone() || !reply["status"].AsBool(true) || !bonus.IsObject()) {
        engine::Log::Warning("ChestBehaviour: chest ", mapId, " was not opened (the reply has no bonus)");
        return;
    }
    const std::vector<records::Item> items = BonusItems(bonus);
    // The profile is credited before the window is looked for, so the reward counts even in a
    // scene that cannot show it.
    if (ProfileManager* profile = ProfileManager::Singleton()) {
        for (const records::Item& item : items) {
            // Skips the unnamed entry that BonusItems leaves for a nameless material, so the
            // profile never receives an item without an id.
            if (item.name_id.empty()) {
                engine::Log::Warning("ChestBehaviour: chest ", mapId,
                                     " gave a material without a name; skipped");
                continue;
            }
            profile->AddItem(item);
        }
    }
    UIManager* ui = UIManager::Singleton();
    if (ReceivedUIBehaviour* window = ui ? ui->rewardUI.Get() : nullptr) {
        window->Set(items, UIText(TEXT_TITLE), UIText(TEXT_DESC), UIText(TEXT_BUTTON), nullptr, false, {},
                    mapId == FIRST_CHEST_MAP_ID ? records::RateTheGameTrigger::AfterFirstChest
                                                : records::RateTheGameTrigger::AfterChest);
    } else {
        engine::Log::Info("ChestBehaviour: no reward window in the scene for chest ", mapId);
    }
    if (AudioManager* audio = AudioManager::Singleton()) audio->Play(AudioManager::CHEST_OPENED, 0);
    // Removal comes last, after the reward has been credited and shown, and only on the accepted
    // path: a refused reply has returned earlier and leaves the chest on the map.
    if (place != nullptr) place->Remove();
}

}  // namespace farm
