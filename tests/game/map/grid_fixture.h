#pragma once
// An empty scene, the game's statics as a fresh process has them, and the map registry and the
// terrain grid on one "Managers" object: where the tests place map objects by hand.

#include "engine/core/game_object.h"
#include "game/farming/farming_hud.h"
#include "game/map/map_objects_manager.h"
#include "game/map/terrain_manager.h"
#include "game/records/statics.h"
#include "game/wiring/game_scene.h"
#include "game/wiring/main_manager_answers.h"
#include "tests/engine/core/core_fixture.h"

namespace farm::test {

class GridTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ResetGameStatics();
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        managers->AddComponent<FarmingHudBehaviour>();
        managers->AddComponent<MainManagerAnswers>();
        registry = managers->AddComponent<MapObjectsManager>();
        terrain = managers->AddComponent<TerrainManager>();
        terrain->Initialize();
    }

    MapObjectsManager* registry = nullptr;
    TerrainManager* terrain = nullptr;
};

}  // namespace farm::test
