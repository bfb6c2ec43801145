#pragma once
// The set-up of the farming windows' tests: the economy's managers (EconomyTest), a fixed font, the
// interface system and the game's built-in resources, with a canvas for the windows to go on and
// the warnings logged, for tests that check that a window was built without complaint.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/ui/ui_manager.h"
#include "tests/game/core/economy_fixture.h"

namespace farm::test {

class WindowTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        engine::Fonts::SetDefault(std::make_shared<engine::FixedFont>(0.5f, 1.0f));
        engine::UISystem::Install();
        engine::Resources::SetRoot(FARM_RESOURCE_DIR);
    }

    // From here on, every warning or error logged is kept in `warnings` (and not printed).
    void CollectWarnings() {
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            if (level >= engine::LogLevel::Warning) warnings.emplace_back(line);
        });
    }

    // A canvas for the windows, set as the interface manager's.
    engine::Transform* MakeCanvas() {
        engine::GameObject* canvasObject = engine::CreateUIObject("Canvas");
        ui->canvas = canvasObject->AddComponent<engine::Canvas>();
        return canvasObject->transform();
    }

    std::vector<std::string> warnings;
};

}  // namespace farm::test
