#pragma once
// TutorialManager: the scripted tutorials. Stand-in that records the tutorials the start-up asks
// for.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace farm {

class TutorialManager : public engine::Behaviour, public engine::SingletonAccess<TutorialManager> {
public:
    // One scripted tutorial, by name.
    struct TutorialTask {
        std::string name;
    };

    // The scripted first tutorial of a new player.
    TutorialTask MainTutorial() const { return {"main"}; }
    // The chef's greeting: it points at the chef and ends when the chef's window opens.
    TutorialTask ChefTutorial() const { return {"chef"}; }
    // Runs the tutorial, or queues it behind the running one.
    void StartTutorial(TutorialTask task) {
        engine::Log::Debug("TutorialManager.StartTutorial ", task.name);
        started.push_back(std::move(task.name));
    }
    // Starts the feature tutorials whose conditions hold.
    void TryStartTutorialsOnLevelUp() {
        ++tryOnLevelUpCount;
        engine::Log::Debug("TutorialManager.TryStartTutorialsOnLevelUp");
    }

    // Points the player at where an item comes from (its producer on the map or the shop).
    void ShowHelp(std::string_view name_id) {
        engine::Log::Debug("TutorialManager.ShowHelp ", name_id);
        helpShownFor.emplace_back(name_id);
    }
    std::vector<std::string> helpShownFor;

    // The main tutorial is waiting to run.
    bool isMainTutorialInQue = false;
    // A scripted tutorial is running.
    bool m_IsTutorial = false;
    // Above 0 while something on screen holds the tutorials back.
    int pauseLock = 0;
    // Raised once when the running tutorials end.
    engine::Event<> OnEndTutorials;
    // The objects whose colliders are enabled again when the tutorial's input lock ends.
    void AddEnabledCollider(engine::GameObject* object) {
        if (object != nullptr) enabledColliders.emplace_back(object);
    }
    std::vector<engine::Ref<engine::GameObject>> enabledColliders;

    std::vector<std::string> started;
    int tryOnLevelUpCount = 0;
};

}  // namespace farm
