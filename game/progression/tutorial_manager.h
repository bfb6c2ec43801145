#pragma once
// TutorialManager: the scripted tutorials. Stand-in that records the tutorials the start-up asks
// for.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/core/tutorial_face.h"
#include "game/map/tutorial_steps_port.h"
#include "game/progression/tutorial_show_ui_behaviour.h"
#include "game/ui/ui_manager.h"

namespace farm {

// The state the rest of the game reads (whether a tutorial runs or waits, the pause lock, the end
// event, the colliders to enable again) lives in TutorialFace.
class TutorialManager : public TutorialFace,
                        public engine::SingletonAccess<TutorialManager>,
                        public TutorialStepsPort {
public:
    // TutorialStepsPort (game/map/tutorial_steps_port.h): what the HUD asks of the running tutorial.
    bool OrderBoardOpensInTutorial() const override {
        return (currentTutorialType == TutorialType::MainTutorial && isWaitOpenOrderBoardAtMainTutorial) ||
               currentTutorialType == TutorialType::SalesmanTutorial;
    }
    bool ShowTutorialPlanting() override {
        const UIManager* ui = UIManager::Singleton();
        TutorialShowUIBehaviour* pictures = ui ? ui->tutorialShowUI.Get() : nullptr;
        if (!m_IsTutorial || pictures == nullptr || pictures->m_WasPlantigShown) return false;
        pictures->SetSelectedTab(TutorialShowUIBehaviour::Tab::Plant);
        return true;
    }

    using engine::SingletonAccess<TutorialManager>::Find;
    using engine::SingletonAccess<TutorialManager>::Singleton;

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
    void StartChefTutorial() override { StartTutorial(ChefTutorial()); }
    // Starts the feature tutorials whose conditions hold.
    void TryStartTutorialsOnLevelUp() {
        ++tryOnLevelUpCount;
        engine::Log::Debug("TutorialManager.TryStartTutorialsOnLevelUp");
    }

    // Points the player at where an item comes from (its producer on the map or the shop).
    void ShowHelp(std::string_view name_id) override {
        engine::Log::Debug("TutorialManager.ShowHelp ", name_id);
        helpShownFor.emplace_back(name_id);
    }
    std::vector<std::string> helpShownFor;

    // The kind of the tutorial that last began to run.
    enum class TutorialType {
        MainTutorial = 0,
        VisitorTutorial = 1,
        NewspaperTutorial = 2,
        ChefTutorial = 3,
        TossTutorial = 4,
        SalesmanTutorial = 5,
        MarketStandTutorial = 6,
        GlobalEventTutorial = 7,
        CoopTutorial = 8,
        CoopEventTutorial = 9,
        ShipOrdersTutorial = 10,
        FishingTutorial = 11,
        AirBalloonTutorial = 12,
        HelicopterTutorial = 13,
        MineTutorial = 14,
        CoopChangeLeagueTutorial = 15,
    };
    TutorialType currentTutorialType = TutorialType::MainTutorial;
    // The main tutorial waits for the player to open the order board.
    bool isWaitOpenOrderBoardAtMainTutorial = false;

    std::vector<std::string> started;
    int tryOnLevelUpCount = 0;
};

}  // namespace farm
