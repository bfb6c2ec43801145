#pragma once
// Helpers shared by the game-core tests: captured log lines and the sandbox's fixture files.

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/json/json.h"
#include "game/farming/farming_hud.h"
#include "game/records/statics.h"
#include "game/wiring/game_scene.h"
#include "game/wiring/main_manager_answers.h"
#include "tests/engine/core/core_fixture.h"

namespace farm::test {

// Captures warning and error lines for the life of the object.
class LogCapture {
public:
    LogCapture() {
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            if (level >= engine::LogLevel::Warning) lines.emplace_back(line);
        });
    }
    ~LogCapture() { engine::Log::SetSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;
};

// A reply of the sandbox's starter world, e.g. Fixture("settings.json").
inline engine::JsonNode Fixture(const std::string& file, const std::string& world = "starter") {
    std::ifstream in(std::string(FARM_SANDBOX_DIR) + "/fixtures/" + world + "/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return engine::JsonNode::Parse(text.str());
}

inline engine::JsonNode Json(std::string_view text) {
    return engine::JsonNode::Parse(text);
}

// The answers the game scene's managers' object gives the HUD, the map's windows and the windows
// for the subsystems above them (the farming's kinds, the main manager's answers of the wiring:
// the out-of-map unlocks, the start-up's end, the catalogue's reload), on an inactive object of
// their own; a test scene that clears the scene adds them again.
inline engine::GameObject* AddHudAnswers() {
    engine::GameObject* answers = engine::GameObject::Create("HUD answers");
    answers->SetActive(false);
    answers->AddComponent<FarmingHudBehaviour>();
    answers->AddComponent<MainManagerAnswers>();
    return answers;
}

// Every test starts from an empty scene, a manual clock at zero, no tasks, the game's statics
// as a fresh process has them, the HUD's answers in the scene and the server client's links to
// the subsystems above them installed, as the game scene has them.
class SceneTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ResetGameStatics();
        AddHudAnswers();
        InstallSubsystemLinks();
    }
    void TearDown() override {
        CoreTest::TearDown();
        ResetGameStatics();
    }
    // A component on an object that is not active, so that its Awake does not run: the manager
    // serves as a record holder and a Singleton target without starting anything.
    template <class T>
    static T* AddDormant(const char* name) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->SetActive(false);
        return object->AddComponent<T>();
    }
};

}  // namespace farm::test
