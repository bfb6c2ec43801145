/*
 * Looks up the price of the next step and counts a finished one, then tells the owner and plays
 * the sound.
 */
#include "game/farming/upgradable_behaviour.h"

#include "game/core/audio_manager.h"

namespace farm {

namespace {
const std::vector<records::Item> NO_ITEMS;
}

const std::vector<records::Item>& UpgradableBehaviour::upgradeItems() const {
    if (!HasNextUpgrade()) return NO_ITEMS;
    return info[static_cast<std::size_t>(m_Lvl)].items;
}

void UpgradableBehaviour::MakeUpgrade(const std::function<void()>& callback) {
    // Counted before the callback, so the callback already sees the new level.
    ++m_Lvl;
    if (callback) callback();
    if (AudioManager* audio = AudioManager::Singleton()) audio->Play("upgraded");
}

}  // namespace farm
