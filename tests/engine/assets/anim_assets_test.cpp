#include "engine/assets/anim_assets.h"
#include "assets_fixture.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/bundle_writer.h"

namespace {

constexpr std::string_view COW = R"({"name": "animal_cow", "images": {"body": "cow/body.png"},
    "slots": ["body"], "skins": {"default": {"body": {"image": "body", "x": 0, "y": 0, "width": 10, "height": 10}}},
    "animations": {"idle": {"duration": 2}}})";

class AnimAssetsTest : public farm_test::AssetsTest {};

TEST_F(AnimAssetsTest, SkeletonPicturesResolveBesideTheFileOrInsideTheBundle) {
    farm_test::WriteText(ResourceFile("Skeletons/animals/animal_cow/animal_cow_SkeletonData.json"), COW);
    auto builtIn =
        engine::Resources::Load<engine::SkeletonData>("Skeletons/animals/animal_cow/animal_cow_SkeletonData");
    ASSERT_TRUE(builtIn);
    ASSERT_TRUE(builtIn->FindAnimation("idle"));
    EXPECT_FLOAT_EQ(builtIn->FindAnimation("idle")->duration, 2);
    const auto* body = builtIn->defaultSkin()->Find("body");
    ASSERT_TRUE(body);
    EXPECT_EQ(std::filesystem::path(body->imagePath),
              ResourceFile("Skeletons/animals/animal_cow/cow/body.png"));

    engine::BundleWriter writer("assetsbundle");
    writer.Add("assets/assetsbundle/skeletons/animals/animal_cow/animal_cow_skeletondata.json",
               engine::AssetType::Skeleton, std::string(COW));
    auto bundle = engine::AssetBundle::LoadFromMemory(*writer.ToBytes());
    auto fromBundle = bundle->LoadAsset<engine::SkeletonData>(
        "assets/assetsbundle/skeletons/animals/animal_cow/animal_cow_skeletondata.json");
    ASSERT_TRUE(fromBundle);
    EXPECT_EQ(fromBundle->defaultSkin()->Find("body")->imagePath,
              "assets/assetsbundle/skeletons/animals/animal_cow/cow/body.png");
}

}  // namespace
