/*
 * Loads skeletons, animation clips and animator controllers through two stores, Resources with its
 * files on disk and asset bundles built in memory, and lastly plays them together in a scene. The
 * tests write their own files under the fixture's temporary root, so a file has to be there before
 * the load that refers to it. References, such as a controller's clips, are resolved as part of
 * the load. The warnings collected by the fixture are compared too: none for good input, an exact
 * number for bad input.
 */
#include "engine/assets/anim_assets.h"
#include "assets_fixture.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/bundle_writer.h"
#include "engine/assets/template.h"
#include "engine/core/frame_loop.h"
#include "engine/runtime/bindings.h"

namespace {

constexpr std::string_view COW = R"({"name": "animal_cow", "images": {"body": "cow/body.png"},
    "slots": ["body"], "skins": {"default": {"body": {"image": "body", "x": 0, "y": 0, "width": 10, "height": 10}}},
    "animations": {"idle": {"duration": 2}}})";

class AnimAssetsTest : public farm_test::AssetsTest {};

TEST_F(AnimAssetsTest, SkeletonPicturesResolveBesideTheFileOrInsideTheBundle) {
    farm_test::WriteText(ResourceFile("Skeletons/animals/animal_cow/animal_cow_SkeletonData.json"), COW);
    // The name is relative to the resource root and leaves out the extension.
    auto builtIn =
        engine::Resources::Load<engine::SkeletonData>("Skeletons/animals/animal_cow/animal_cow_SkeletonData");
    ASSERT_TRUE(builtIn);
    ASSERT_TRUE(builtIn->FindAnimation("idle"));
    EXPECT_FLOAT_EQ(builtIn->FindAnimation("idle")->duration, 2);
    const auto* body = builtIn->defaultSkin()->Find("body");
    ASSERT_TRUE(body);
    // Compared as paths rather than strings, so that a doubled separator would make no difference.
    EXPECT_EQ(std::filesystem::path(body->imagePath),
              ResourceFile("Skeletons/animals/animal_cow/cow/body.png"));

    engine::BundleWriter writer("assetsbundle");
    writer.Add("assets/assetsbundle/skeletons/animals/animal_cow/animal_cow_skeletondata.json",
               engine::AssetType::Skeleton, std::string(COW));
    auto bundle = engine::AssetBundle::LoadFromMemory(*writer.ToBytes());
    auto fromBundle = bundle->LoadAsset<engine::SkeletonData>(
        "assets/assetsbundle/skeletons/animals/animal_cow/animal_cow_skeletondata.json");
    ASSERT_TRUE(fromBundle);
    // In a bundle the picture's path starts from the skeleton's own asset path without its last
    // part, so it has the form of another asset name in the bundle.
    EXPECT_EQ(fromBundle->defaultSkin()->Find("body")->imagePath,
              "assets/assetsbundle/skeletons/animals/animal_cow/cow/body.png");
}

// A clip with one float curve, one sprite curve, an event and a fixed length.
constexpr std::string_view HOVER = R"({"version": 1, "wrapMode": "loop", "length": 0.5,
    "curves": [{"path": "Body", "type": "Transform", "property": "localScale.y",
                "keys": [[0, 1], [0.25, 1.5, 0, 0], [0.5, 1]]}],
    "objectCurves": [{"type": "SpriteRenderer", "property": "sprite", "keys": [[0, "a"], [0.25, "b"]]}],
    "events": [{"time": 0.25, "functionName": "OnStep", "intParameter": 3}]})";

TEST_F(AnimAssetsTest, ClipsLoadAsTypedAssetsFromResourcesAndBundles) {
    farm_test::WriteText(ResourceFile("Animations/animal_cow_white_adult/hover.anim"), HOVER);
    auto clip = engine::Resources::Load<engine::AnimationClip>("Animations/animal_cow_white_adult/hover");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "hover");  // the file's name
    EXPECT_EQ(clip->wrapMode, engine::WrapMode::Loop);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    ASSERT_EQ(clip->floatCurves().size(), 1u);
    EXPECT_EQ(clip->floatCurves()[0].binding, (engine::CurveBinding{"Body", "Transform", "localScale.y"}));
    EXPECT_FLOAT_EQ(clip->floatCurves()[0].curve.Evaluate(0.25f), 1.5f);
    ASSERT_EQ(clip->objectCurves().size(), 1u);
    // Object curves do not blend: at 0.3 the key from 0.25 still holds.
    EXPECT_EQ(clip->objectCurves()[0].Evaluate(0.3f), "b");
    ASSERT_EQ(clip->events().size(), 1u);
    EXPECT_EQ(clip->events()[0].functionName, "OnStep");
    EXPECT_EQ(clip->events()[0].intParameter, 3);
    EXPECT_EQ(engine::Resources::Load<engine::AnimationClip>("Animations/animal_cow_white_adult/hover"), clip)
        << "decoded once and shared";
    // A clip is not a text to be parsed by whoever loads it, but its text stays readable.
    EXPECT_TRUE(engine::Resources::Load<engine::TextAsset>("Animations/animal_cow_white_adult/hover"));

    engine::BundleWriter writer("assetsbundle");
    writer.Add("assets/assetsbundle/skeletons/animals/animal_cow/eat.anim", engine::AssetType::Clip,
               R"({"name": "eat", "length": 1.5})");
    // Stored as plain text under a .json name, and it still loads as a clip when asked for as one.
    writer.Add("assets/assetsbundle/animations/x/idle.json", engine::AssetType::Text,
               R"({"wrapMode": "pingpong"})");
    auto bundle = engine::AssetBundle::LoadFromMemory(*writer.ToBytes());
    auto eat =
        bundle->LoadAsset<engine::AnimationClip>("assets/assetsbundle/skeletons/animals/animal_cow/eat.anim");
    ASSERT_TRUE(eat);
    EXPECT_FLOAT_EQ(eat->length(), 1.5f);
    EXPECT_TRUE(eat->floatCurves().empty());
    auto idle = bundle->LoadAsset<engine::AnimationClip>("assets/assetsbundle/animations/x/idle.json");
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->wrapMode, engine::WrapMode::PingPong);
    // googletest evaluates the streamed message only when the check fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(m_Warnings.empty()) << m_Warnings.front();
}

TEST_F(AnimAssetsTest, BadPartsOfAClipAreLoggedAndLeftOut) {
    // Five things are wrong here: an unknown wrap mode, a negative length, a key with a single
    // number, a curve without a type and an event without a time. Each gives one warning, which is
    // why the count below is exactly 5.
    auto clip = engine::ParseAnimationClip(R"({"wrapMode": "sometimes", "length": -1,
        "curves": [{"type": "Transform", "property": "localScale.x", "keys": [[0, 1], [1]]},
                   {"property": "localScale.y", "keys": [[0, 1]]},
                   {"type": "Transform", "property": "localScale.z", "keys": [[0, 2], [2, 4]]}],
        "events": [{"functionName": "NoTime"}]})",
                                           "broken");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->wrapMode, engine::WrapMode::Default);
    // One bad key drops its whole curve, the good first key included, so of three curves only
    // localScale.z is left.
    ASSERT_EQ(clip->floatCurves().size(), 1u);
    EXPECT_EQ(clip->floatCurves()[0].binding.property, "localScale.z");
    EXPECT_TRUE(clip->events().empty());
    // The refused length gives way to the time of the last key, 2.
    EXPECT_FLOAT_EQ(clip->length(), 2);
    EXPECT_EQ(m_Warnings.size(), 5u);
    // Unlike a bad part, a root that is no object or a text that breaks off gives no clip at all.
    EXPECT_FALSE(engine::ParseAnimationClip("[1, 2]", "list"));
    EXPECT_FALSE(engine::ParseAnimationClip("{", "cut"));
}

// The map objects' controller: idle, hover on a trigger, production while a flag is set; the idle
// state plays the skeleton's "idle" and the production state its "production".
constexpr std::string_view MAP_OBJECT = R"({"name": "map_object",
    "parameters": [{"name": "hoverT", "type": "trigger"}, {"name": "produceB", "type": "bool"},
                   {"name": "speedF", "type": "float", "default": 2}],
    "layers": [{"defaultState": "idle", "states": [
        {"name": "hover", "motion": "Animations/common/hover",
         "transitions": [{"to": "idle", "hasExitTime": true, "exitTime": 1}]},
        {"name": "idle", "motion": {"name": "idle", "wrapMode": "loop"},
         "behaviours": [{"type": "SkeletonStateBehaviour", "animationName": "idle", "animationLoop": true}],
         "transitions": [{"to": "hover", "conditions": [{"mode": "if", "parameter": "hoverT"}]},
                         {"to": "production", "conditions": [{"mode": "if", "parameter": "produceB"}]}]},
        {"name": "production", "motion": {"name": "production", "wrapMode": "loop"},
         "behaviours": [{"type": "SkeletonStateBehaviour", "animationName": "production"}],
         "transitions": [{"to": "idle", "conditions": [{"mode": "ifNot", "parameter": "produceB"}]}]}]}]})";

TEST_F(AnimAssetsTest, ControllersAndOverridesLoadWithTheirClipsFromEveryStore) {
    farm_test::WriteText(ResourceFile("Animations/common/hover.anim"), HOVER);
    farm_test::WriteText(ResourceFile("Controllers/map_object.controller"), MAP_OBJECT);
    auto loaded = engine::Resources::Load<engine::RuntimeAnimatorController>("Controllers/map_object");
    // Load is asked for the base type, which plain and override controllers share; the cast tells
    // which of them the file made.
    auto controller = std::dynamic_pointer_cast<const engine::AnimatorController>(loaded);
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->name, "map_object");
    ASSERT_EQ(controller->parameters.size(), 3u);
    EXPECT_FLOAT_EQ(controller->parameters[2].defaultFloat, 2);
    ASSERT_EQ(controller->layers.size(), 1u);
    const auto& layer = controller->layers[0];
    // The text gives the layer no name, so this is the default.
    EXPECT_EQ(layer.name, "Base Layer");
    EXPECT_EQ(layer.defaultState, "idle");
    ASSERT_EQ(layer.states.size(), 3u);
    // A motion given as a string is a resource name and yields the same shared clip as a direct
    // load, while one given as an object, as in the next state, is a clip written in place.
    EXPECT_EQ(layer.states[0].motion,
              engine::Resources::Load<engine::AnimationClip>("Animations/common/hover"));
    EXPECT_EQ(layer.states[1].motion->name, "idle");
    EXPECT_EQ(layer.states[1].transitions.size(), 2u);
    EXPECT_EQ(layer.states[1].behaviours.size(), 1u);

    // An override in a bundle wraps the built-in controller and replaces clips by name, from the
    // bundle itself or written in place.
    engine::BundleWriter writer("assetsbundle");
    writer.Add("assets/assetsbundle/animations/animal_cow/idle.anim", engine::AssetType::Clip,
               R"({"name": "idle", "length": 3})");
    writer.Add("assets/assetsbundle/controllers/animal_cow.controller", engine::AssetType::Controller,
               R"({"controller": "Controllers/map_object",
                   "clips": {"idle": "assets/assetsbundle/animations/animal_cow/idle.anim",
                             "production": {"name": "eat", "length": 1}}})");
    auto bundle = engine::AssetBundle::LoadFromMemory(*writer.ToBytes());
    auto cow = std::dynamic_pointer_cast<const engine::AnimatorOverrideController>(
        bundle->LoadAsset<engine::RuntimeAnimatorController>(
            "assets/assetsbundle/controllers/animal_cow.controller"));
    ASSERT_TRUE(cow);
    // The override holds the very object loaded from Resources earlier, so the base controller is
    // shared and not loaded a second time.
    EXPECT_EQ(cow->runtimeAnimatorController(), loaded);
    EXPECT_EQ(cow->overridesCount(), 2);
    EXPECT_FLOAT_EQ(cow->GetClip("idle")->length(), 3);
    // The keys are the names of the base controller's clips, not of their replacements: asking for
    // "production" returns the clip named "eat".
    EXPECT_EQ(cow->GetClip("production")->name, "eat");
    EXPECT_TRUE(m_Warnings.empty()) << m_Warnings.front();
}

TEST_F(AnimAssetsTest, BadPartsOfAControllerAreLoggedAndACircleOfOverridesEnds) {
    // Two lookups that find nothing, whatever name they get, so every reference by name is missing
    // without preparing a store.
    const engine::ControllerAssets none{[](std::string_view) { return nullptr; },
                                        [](std::string_view) { return nullptr; }};
    // Nine warnings come from this text: the parameter type, the unsuitable default, the unknown
    // default state, the missing motion, the unknown behaviour, the skeleton behaviour without an
    // animation name, the transition to an unknown state, the unknown condition mode and the state
    // without a name.
    auto controller = std::dynamic_pointer_cast<engine::AnimatorController>(engine::ParseAnimatorController(
        R"({"parameters": [{"name": "a", "type": "string"}, {"name": "b", "type": "bool", "default": 1}],
            "layers": [{"defaultState": "nowhere", "states": [
              {"name": "idle", "motion": "Animations/missing",
               "behaviours": [{"type": "Unknown"}, {"type": "SkeletonStateBehaviour"}],
               "transitions": [{"to": "gone"}, {"to": "idle", "conditions": [{"mode": "maybe", "parameter": "b"}]},
                               {"to": "idle", "conditions": [{"mode": "ifNot", "parameter": "b"}]}]},
              {"motion": null}]}]})",
        "broken", none));
    ASSERT_TRUE(controller);
    ASSERT_EQ(controller->parameters.size(), 1u);  // "b", without its unsuitable default
    // The default 1 is a number where a bool is expected, so it is not taken as true.
    EXPECT_FALSE(controller->parameters[0].defaultBool);
    const auto& layer = controller->layers.at(0);
    EXPECT_TRUE(layer.defaultState.empty());  // the first state
    ASSERT_EQ(layer.states.size(), 1u);
    EXPECT_FALSE(layer.states[0].motion);
    EXPECT_TRUE(layer.states[0].behaviours.empty());
    EXPECT_EQ(layer.states[0].transitions.size(), 1u);
    EXPECT_EQ(m_Warnings.size(), 9u);

    // An override without its base controller has nothing to wrap, so the result is null rather
    // than an empty controller.
    EXPECT_FALSE(engine::ParseAnimatorController(R"({"controller": "nowhere"})", "orphan", none));
    // This controller names itself as its base; the load has to end with null instead of recursing
    // without end.
    farm_test::WriteText(ResourceFile("Controllers/loop.controller"),
                         R"({"controller": "Controllers/loop"})");
    EXPECT_FALSE(engine::Resources::Load<engine::RuntimeAnimatorController>("Controllers/loop"));
}

// A map object whose first animator is switched off and whose second, with the skeleton clips,
// drives the skeleton's track 0 from its states.
TEST_F(AnimAssetsTest, ASecondAnimatorDrivesTheSkeletonFromItsStates) {
    // The template refers to components by type name, so the types are registered before it is
    // parsed and instantiated.
    engine::RegisterEngineTemplateTypes();
    farm_test::WriteText(ResourceFile("Animations/common/hover.anim"), R"({"length": 0.5})");
    farm_test::WriteText(ResourceFile("Controllers/map_object.controller"), MAP_OBJECT);
    farm_test::WriteText(
        ResourceFile("Skeletons/productions/production_bakery/production_bakery_SkeletonData.json"),
        R"({"animations": {"idle": {"duration": 2}, "production": {"duration": 1}}})");
    // Both animators use the same controller and only the second is enabled, so what the skeleton
    // plays can be put down to that one.
    auto t = engine::Template::Parse(R"({"name": "production", "children": [{"name": "Object", "components": [
        {"type": "Animator", "fields": {"controller": "Controllers/map_object"}, "enabled": false},
        {"type": "Animator", "fields": {"controller": "Controllers/map_object"}}],
      "children": [{"name": "Skeleton", "components": [{"type": "SkeletonAnimation", "fields": {
        "skeletonData": "Skeletons/productions/production_bakery/production_bakery_SkeletonData"}}]}]}]})");
    ASSERT_TRUE(t);
    engine::GameObject* root = t->Instantiate();
    engine::Transform* object = root->transform()->Find("Object");
    auto animators = object->gameObject()->GetComponents<engine::Animator>();
    ASSERT_EQ(animators.size(), 2u);
    EXPECT_FALSE(animators[0]->enabled());
    auto* skeleton = object->Find("Skeleton")->GetComponent<engine::SkeletonAnimation>();
    // The test makes no Initialize call: instantiating the template set the data and initialised
    // the component.
    ASSERT_TRUE(skeleton->valid());

    Frame();  // the default state is entered
    ASSERT_TRUE(skeleton->GetCurrent(0));
    EXPECT_EQ(skeleton->GetCurrent(0)->animationName(), "idle");
    // The idle state's behaviour sets animationLoop to true; the production state leaves it out,
    // and there the loop is false.
    EXPECT_TRUE(skeleton->GetCurrent(0)->loop);
    animators[1]->SetBool("produceB", true);
    Frame();
    EXPECT_EQ(skeleton->GetCurrent(0)->animationName(), "production");
    EXPECT_FALSE(skeleton->GetCurrent(0)->loop);
    // The hover state has no skeleton animation: the skeleton keeps what it plays.
    animators[1]->SetBool("produceB", false);
    // production leads only to idle, and idle holds the transition for hoverT, so this frame
    // brings the animator back to idle before the trigger is used.
    Frame();
    animators[1]->SetTrigger("hoverT");
    Frame();
    // hover leaves only at the end of its 0.5 s clip, so after one frame of 1/60 s it is still the
    // current state.
    EXPECT_TRUE(animators[1]->GetCurrentAnimatorStateInfo(0).IsName("hover"));
    EXPECT_EQ(skeleton->GetCurrent(0)->animationName(), "idle");
    EXPECT_TRUE(m_Warnings.empty()) << m_Warnings.front();
}

}  // namespace
