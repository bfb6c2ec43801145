/*
 * Checks how skeleton descriptions written as JSON are parsed, and how components then play and
 * draw them. Each test gets a freshly parsed cow and a game object with a SkeletonAnimation. A
 * component goes through stages: SetSkeletonData gives it data, Initialize applies the skin and
 * the starting animation and makes it valid, and after that its tracks advance with the frames and
 * BuildQuads yields pictures. Bad input is expected to give null or a default, often with a log
 * line, so the tests read the log as well as the result.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/skeleton.h"
#include "engine/core/game_object.h"
#include "tests/engine/anim/anim_fixture.h"

using namespace engine;

namespace {

// A cow with a body and a head; the "fair" skin swaps the head only.
constexpr const char* COW = R"({
  "version": 1,
  "name": "animal_cow",
  "scale": 0.02,
  "size": [200, 150],
  "images": {"body": "cow/body.png", "head": "cow/head.png", "head_fair": "cow/head_fair.png"},
  "slots": ["body", "head"],
  "skins": {
    "default": {
      "body": {"image": "body", "x": -100, "y": 0, "width": 200, "height": 100},
      "head": {"image": "head", "x": 50, "y": 80, "width": 60, "height": 50}
    },
    "fair": {"head": {"image": "head_fair", "x": 50, "y": 80, "width": 60, "height": 70}}
  },
  "animations": {"idle": {"duration": 2}, "eat": {"duration": 1.5}}
})";

// Parses the cow for each test and puts a component beside it without joining the two, so a test
// decides for itself when the data is set and when Initialize runs.
class SkeletonTest : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        cow = SkeletonData::Parse(COW, "fallback", "assets/skeletons");
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests use
        // cow without checking it again.
        ASSERT_NE(cow, nullptr);
        go = GameObject::Create("cow");
        skeleton = go->AddComponent<SkeletonAnimation>();
    }
    void TearDown() override {
        // The hook is static and outlives the test, while the lambda stored in it can refer to the
        // test's locals. It is cleared first so that nothing in the base teardown can call it.
        SkeletonBase::drawHook = nullptr;
        AnimTest::TearDown();
    }
    std::shared_ptr<const SkeletonData> cow;
    GameObject* go = nullptr;
    SkeletonAnimation* skeleton = nullptr;
};

TEST_F(SkeletonTest, ParsesTheFormat) {
    EXPECT_EQ(cow->name(), "animal_cow");
    EXPECT_FLOAT_EQ(cow->scale(), 0.02f);
    EXPECT_FLOAT_EQ(cow->width(), 200);
    EXPECT_EQ(cow->slots(), (std::vector<std::string>{"body", "head"}));
    ASSERT_EQ(cow->animations().size(), 2u);
    EXPECT_EQ(cow->animations()[0].name, "idle");  // file order
    ASSERT_NE(cow->FindAnimation("eat"), nullptr);
    EXPECT_FLOAT_EQ(cow->FindAnimation("eat")->duration, 1.5f);
    EXPECT_EQ(cow->FindAnimation("walk"), nullptr);
    ASSERT_NE(cow->FindSkin("fair"), nullptr);
    EXPECT_EQ(cow->defaultSkin()->name, "default");
    const SkeletonAttachment* head = cow->FindSkin("fair")->Find("head");
    ASSERT_NE(head, nullptr);
    // The third argument of Parse goes in front of the image's path: "assets/skeletons", a slash,
    // then "cow/head_fair.png".
    EXPECT_EQ(head->imagePath, "assets/skeletons/cow/head_fair.png");
    EXPECT_FLOAT_EQ(head->height, 70);
}

TEST_F(SkeletonTest, UnreadableTextGivesNoDataAndBadPartsAreLeftOut) {
    EXPECT_EQ(SkeletonData::Parse("{\"slots\": [", "cut"), nullptr);
    // Readable JSON, but the root has to be an object.
    EXPECT_EQ(SkeletonData::Parse("[1, 2]", "array"), nullptr);
    EXPECT_EQ(SkeletonData::Parse("", "empty"), nullptr);
    EXPECT_TRUE(Logged("Skeleton 'cut': not readable JSON"));

    // Bad values stand beside good ones here, because a bad part must cost only itself and not the
    // whole skeleton.
    auto data = SkeletonData::Parse(R"({
      "scale": -1,
      "size": "big",
      "images": {"up": "../../secret.png", "abs": "/etc/passwd", "win": "C:\\x.png", "ok": "a/./b.png", "num": 3},
      "slots": ["a", 7, "b", "c", "d"],
      "skins": {
        "default": {
          "a": {"image": "up", "width": 10, "height": 10},
          "b": {"image": "ok", "width": 10, "height": 10},
          "c": {"image": "ok", "width": 0, "height": 10},
          "d": {"image": "abs", "width": 5, "height": "tall"},
          "ghost": {"image": "ok", "width": 10, "height": 10}
        },
        "broken": 5
      },
      "animations": {"back": {"duration": -3}, "odd": [], "fine": {"duration": 0.5}}
    })",
                                    "messy", "base");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->name(), "messy");
    // A negative scale and a size that is not an array are replaced by defaults, here 0.01 and a
    // width of 100.
    EXPECT_FLOAT_EQ(data->scale(), 0.01f);
    EXPECT_FLOAT_EQ(data->width(), 100);
    EXPECT_EQ(data->slots(), (std::vector<std::string>{"a", "b", "c", "d"}));
    const SkeletonSkin* skin = data->defaultSkin();
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->attachments.size(), 2u);    // c has no width, d no height, ghost no slot
    EXPECT_EQ(skin->Find("a")->imagePath, "");  // the path leaving the folder was refused
    // The "./" stays in the joined path: it is accepted as it stands and not tidied away.
    EXPECT_EQ(skin->Find("b")->imagePath, "base/a/./b.png");
    ASSERT_NE(data->FindSkin("broken"), nullptr);
    // A skin whose value is not an object still exists under its name, with nothing in it.
    EXPECT_TRUE(data->FindSkin("broken")->attachments.empty());
    // The duration -3 becomes 0, and so does that of "odd", whose value is an array; both
    // animations can still be found.
    EXPECT_FLOAT_EQ(data->FindAnimation("back")->duration, 0);
    EXPECT_FLOAT_EQ(data->FindAnimation("odd")->duration, 0);
    EXPECT_FLOAT_EQ(data->FindAnimation("fine")->duration, 0.5f);
    EXPECT_TRUE(Logged("image 'up' path '../../secret.png' leaves the skeleton's folder"));
    EXPECT_TRUE(Logged("image 'abs' path '/etc/passwd' leaves"));
    EXPECT_TRUE(Logged("image 'win' path"));
}

TEST_F(SkeletonTest, LoadsFilesRelativeToTheirFolder) {
    // The process id in the name keeps two test runs at the same time from sharing a folder.
    const auto dir = std::filesystem::temp_directory_path() / ("skeleton_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "visitor_jane_ui_SkeletonData.json").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadFile reads it.
    std::ofstream(path) << COW;
    auto data = SkeletonData::LoadFile(path);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->FindSkin("default")->Find("body")->imagePath, dir.string() + "/cow/body.png");
    std::filesystem::remove_all(dir);

    EXPECT_EQ(SkeletonData::LoadFile(path), nullptr);
    EXPECT_TRUE(Logged("cannot open"));
}

TEST_F(SkeletonTest, InitializeAppliesTheInitialSkinAndStartingAnimation) {
    EXPECT_FALSE(skeleton->hasData());
    EXPECT_EQ(skeleton->state(), nullptr);
    EXPECT_EQ(skeleton->SetAnimation(0, "idle", true), nullptr);  // nothing to play on yet

    skeleton->SetSkeletonData(cow);
    EXPECT_TRUE(skeleton->hasData());
    EXPECT_FALSE(skeleton->valid());  // data alone does not initialise
    skeleton->initialSkinName = "fair";
    skeleton->startingAnimation = "idle";
    skeleton->startingLoop = true;
    skeleton->Initialize(true);
    ASSERT_TRUE(skeleton->valid());
    EXPECT_EQ(skeleton->skinName(), "fair");
    auto entry = skeleton->GetCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->animationName(), "idle");
    EXPECT_TRUE(entry->loop);

    // Without overwrite an initialised skeleton stays as it is.
    skeleton->initialSkinName = "default";
    skeleton->Initialize(false);
    EXPECT_EQ(skeleton->skinName(), "fair");
    skeleton->Initialize(true);
    EXPECT_EQ(skeleton->skinName(), "default");

    // An unknown skin is refused and the current one kept; an empty name is the default skin.
    EXPECT_TRUE(skeleton->SetSkin("fair"));
    EXPECT_FALSE(skeleton->SetSkin("gold"));
    EXPECT_EQ(skeleton->skinName(), "fair");
    EXPECT_TRUE(skeleton->SetSkin(""));
    EXPECT_EQ(skeleton->skinName(), "default");

    // A missing starting animation leaves track 0 empty.
    skeleton->startingAnimation = "dance";
    // Initialising again starts over: track 0 loses the "idle" it had, whereas a failed
    // SetAnimation would have kept it.
    skeleton->Initialize(true);
    EXPECT_EQ(skeleton->GetCurrent(0), nullptr);
    EXPECT_TRUE(Logged("has no animation 'dance'"));

    // Clear ends the initialised state but keeps the data, so the two flags differ afterwards.
    skeleton->Clear();
    EXPECT_FALSE(skeleton->valid());
    EXPECT_TRUE(skeleton->hasData());
}

TEST_F(SkeletonTest, TracksAdvanceLoopOrHoldAndFollowTimeScales) {
    skeleton->SetSkeletonData(cow);
    skeleton->Initialize(true);
    auto idle = skeleton->SetAnimation(0, "idle", true);
    auto eat = skeleton->SetAnimation(1, "eat", false);
    ASSERT_TRUE(idle && eat);
    Run(10, 0.25f);  // 2.5 s
    // idle lasts 2 s and loops, so 2.5 s of play wraps to 0.5 s.
    EXPECT_NEAR(idle->animationTime(), 0.5f, 1e-5f);
    // For a looping entry, complete means that it has passed its end at least once.
    EXPECT_TRUE(idle->isComplete());
    EXPECT_NEAR(eat->animationTime(), 1.5f, 1e-5f);  // held at the end
    EXPECT_TRUE(eat->isComplete());

    // A failed set keeps what the track played; bad track numbers are refused.
    EXPECT_EQ(skeleton->SetAnimation(0, "walk", true), nullptr);
    EXPECT_EQ(skeleton->GetCurrent(0), idle);
    EXPECT_EQ(skeleton->SetAnimation(-1, "idle", true), nullptr);
    // Tracks end at MAX_TRACKS - 1, so the constant itself is the first number past the end.
    EXPECT_EQ(skeleton->SetAnimation(SkeletonAnimationState::MAX_TRACKS, "idle", true), nullptr);

    // Component, state and entry time scales multiply; unscaled time ignores the game's scale.
    auto fresh = skeleton->SetAnimation(0, "idle", true);
    skeleton->timeScale = 0.5f;
    skeleton->state()->timeScale = 0.5f;
    fresh->timeScale = 2;
    Run(2, 0.25f);
    // Two frames make 0.5 s, and 0.5 * 0.5 * 2 = 0.5 of that is 0.25 s.
    EXPECT_NEAR(fresh->trackTime(), 0.25f, 1e-5f);
    EXPECT_EQ(idle->trackTime(), 2.5f);  // replaced entries no longer advance
    Time::SetTimeScale(0);
    skeleton->useUnscaledTime = true;
    Run(2, 0.25f);
    // The game's scale is 0, yet the same 0.25 s is added again: only that scale is bypassed, the
    // three others still apply.
    EXPECT_NEAR(fresh->trackTime(), 0.5f, 1e-5f);
    Time::SetTimeScale(1);

    skeleton->state()->ClearTrack(1);
    EXPECT_EQ(skeleton->GetCurrent(1), nullptr);
}

TEST_F(SkeletonTest, QuadsFollowTheSkinWithDefaultFallbackAndPlaceholders) {
    std::vector<SkeletonQuad> quads;
    skeleton->BuildQuads(quads);
    EXPECT_TRUE(quads.empty());  // no data: nothing drawn
    skeleton->SetSkeletonData(cow);
    skeleton->BuildQuads(quads);
    EXPECT_TRUE(quads.empty());  // not initialised yet

    skeleton->initialSkinName = "fair";
    skeleton->Initialize(true);
    skeleton->color = Color(1, 1, 1, 0.5f);
    skeleton->BuildQuads(quads);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].slot, "body");  // from the default skin
    EXPECT_EQ(quads[0].image, "assets/skeletons/cow/body.png");
    EXPECT_EQ(quads[1].image, "assets/skeletons/cow/head_fair.png");
    EXPECT_FALSE(quads[1].placeholder);
    // World units: 0.02 per pixel. Corners: top-left, top-right, bottom-right, bottom-left.
    EXPECT_EQ(quads[0].corners[0], Vector2(-2, 2));
    // x and y give the lower left corner of a picture. The body spans -100 to 100 across and 0 to
    // 100 up, so at 0.02 per pixel its top left is (-2, 2) and its bottom right (2, 0).
    EXPECT_EQ(quads[0].corners[2], Vector2(2, 0));
    EXPECT_FLOAT_EQ(quads[1].color.a, 0.5f);

    // The UI form draws one canvas unit per pixel.
    auto* portrait = GameObject::Create("portrait")->AddComponent<SkeletonGraphic>();
    portrait->SetSkeletonData(cow);
    portrait->Initialize(true);
    quads.clear();
    portrait->BuildQuads(quads);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].corners[0], Vector2(-100, 100));

    // Pictures that are not there, or no attachments at all, draw placeholders.
    auto bare = SkeletonData::Parse(R"({"size": [40, 20], "slots": ["a"],
        "skins": {"default": {"a": {"image": "missing", "width": 4, "height": 4}}}})",
                                    "bare");
    auto empty =
        SkeletonData::Parse(R"({"size": [40, 20], "animations": {"idle": {"duration": 1}}})", "empty");
    portrait->SetSkeletonData(bare);
    portrait->Initialize(true);
    quads.clear();
    portrait->BuildQuads(quads);
    ASSERT_EQ(quads.size(), 1u);
    // The image name is not in any images list, but the attachment keeps its quad, marked as a
    // placeholder.
    EXPECT_TRUE(quads[0].placeholder);
    portrait->SetSkeletonData(empty);
    portrait->Initialize(true);
    quads.clear();
    portrait->BuildQuads(quads);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_TRUE(quads[0].placeholder);
    // Without slots a single quad stands for the whole skeleton. It comes from the size: 40 wide
    // and centred on x = 0, 20 high and standing on y = 0.
    EXPECT_EQ(quads[0].corners[0], Vector2(-20, 20));
    EXPECT_EQ(quads[0].corners[2], Vector2(20, 0));
}

TEST_F(SkeletonTest, TheDrawHookGetsEachFramesQuadsFromWorldAndUiSkeletons) {
    std::vector<std::pair<SkeletonBase*, size_t>> calls;
    SkeletonBase::drawHook = [&](SkeletonBase& s, const std::vector<SkeletonQuad>& quads) {
        calls.emplace_back(&s, quads.size());
    };
    auto* portrait = GameObject::Create("portrait")->AddComponent<SkeletonGraphic>();
    skeleton->SetSkeletonData(cow);
    skeleton->Initialize(true);
    Run(1, 0.25f);
    // The portrait has no data and is still reported, with 0 quads, so whatever sits behind the
    // hook must accept an empty list.
    EXPECT_EQ(calls, (std::vector<std::pair<SkeletonBase*, size_t>>{{skeleton, 2}, {portrait, 0}}));
    calls.clear();
    skeleton->Clear();  // not initialised any more: nothing to draw
    Run(1, 0.25f);
    EXPECT_EQ(calls, (std::vector<std::pair<SkeletonBase*, size_t>>{{skeleton, 0}, {portrait, 0}}));
}

TEST_F(SkeletonTest, ACopyInitialisesItselfWhenItWakes) {
    skeleton->SetSkeletonData(cow);
    skeleton->startingAnimation = "eat";
    skeleton->timeScale = 0.1f;
    // Switched off before copying, so the copy starts inactive and the moment of its waking can be
    // observed.
    go->SetActive(false);
    GameObject* copy = Instantiate(*go);
    auto* copied = copy->GetComponent<SkeletonAnimation>();
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->valid());  // inactive: not awake yet
    copy->SetActive(true);
    // The test does not call Initialize: waking the copy did it, from the data and fields that
    // were copied.
    ASSERT_TRUE(copied->valid());
    EXPECT_EQ(copied->GetCurrent(0)->animationName(), "eat");
    EXPECT_FLOAT_EQ(copied->timeScale, 0.1f);
}

}  // namespace
