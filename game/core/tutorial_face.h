#pragma once
// TutorialFace: what the game below the tutorials reads of them and asks of them. The tutorial
// manager derives from it, so the window toolkit, the map and the farm look the tutorials up as
// `TutorialFace::Singleton()` and never include the manager; a scene without the manager answers
// null there, which the callers treat as "no tutorial runs".

#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"

namespace farm {

class TutorialFace : public engine::Behaviour, public engine::SingletonAccess<TutorialFace> {
public:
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

    // Points the player at where an item comes from (its producer on the map or the shop).
    virtual void ShowHelp(std::string_view name_id) = 0;
    // Runs the chef's greeting, or queues it behind the running tutorial.
    virtual void StartChefTutorial() = 0;
};

}  // namespace farm
