#pragma once
// The scene the game starts from, and starts again from at every restart: the main camera, one
// object carrying every manager of the game (the main manager last, so that its scene start finds
// the others), and the interface canvas with the loading screen, the framework's windows, the
// update-announcement window and the error overlay above them all.
//
// Call it from the scene's builder (engine::Scene::SetBuilder); the window templates and the
// component types they name must be loadable (the built-in resources installed).

#include "engine/core/game_object.h"
#include "game/core/start_up_port.h"

namespace farm {

// The game's start-up (StartUpPort): the game scene's build puts it on the managers' object
// before the main manager, whose scene start then runs MainManager::StartUpAwake; a scene built
// without it (a test's, the window showcase's) starts no game. Defined in startup.cpp.
class GameStartUp final : public engine::Behaviour, public StartUpPort {
public:
    void StartUp(MainManager& main) override;
};

// The component types of every template the game scene's build and the map's objects make,
// registered once for templates. Registered before the scene's templates are queued for reading
// ahead, the reader can read their build plans too (engine/assets/parse_ahead.h).
void RegisterGameSceneTemplateTypes();

// The component types the map objects' templates carry, each registered by the subsystem that
// owns it (map, farming, orders, social), and the kinds of map objects each subsystem registers
// into the map's kinds table (game/map/map_kinds.h); once. Part of RegisterGameSceneTemplateTypes.
void RegisterMapKindTemplateTypes();

// Queues the scene's built-in pictures for the picture decoders, in the order the build asks for
// them (DecodeScenePicturesAhead); call it before the scene is loaded.
void DecodeGameScenePicturesAhead();

// Queues the window and HUD templates the scene's build loads, in its order, and the map objects'
// templates the initialisation loads, for reading and parsing ahead (engine/assets/parse_ahead.h);
// call it before the scene is loaded, after RegisterGameSceneTemplateTypes.
void ParseGameSceneTemplatesAhead();

// Starts reading the cached copies of the start-up's bundles (the start bundle and the main
// bundle) ahead, so that they are read while the scene is built and the first replies come in;
// the initialisation's bundle loads open what was read when their versions are the cached ones.
// Call it once the server client is configured.
void ReadGameSceneBundlesAhead();

// Builds the game scene into the current scene. The main manager's scene start begins the
// start-up at once. The framework's windows and the game's windows that only a tap or the
// initialisation opens (the farming windows, the animal house, the unlock windows, the shop, the
// inventory) are left to the start-up's last reply (BuildSceneWindowsNow); each then takes its
// place among the canvas's children, where a build at once would have put it.
void BuildGameScene();

// Builds at once whatever of those windows is not built yet; nothing when all are. The
// initialisation's start calls it, in the frame whose start the loading bar's minimum fill
// counts from, so every window stands before the window manager reads them.
void BuildSceneWindowsNow();

// Gives the server client what it asks of the subsystems above it (WWWManager::subsystems): the
// error window, the reply's owners, the camera's swipe end, the toss and salesman events. Each
// link looks its manager up when it is used, as a direct call would. The main manager's scene
// start calls it; a test scene without a main manager calls it once it is reset.
void InstallSubsystemLinks();

}  // namespace farm
