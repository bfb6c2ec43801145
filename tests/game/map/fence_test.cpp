// Decorations and fences: which posts a fence segment draws where segments of its design meet,
// the two lengths of a design, the angled shadows of the ornaments that stand askew and the
// campfire's flame while it is carried.

#include "game/map/fence_behaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/decoration_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/terrain_manager.h"
#include "game/records/map_records.h"
#include "game/records/names.h"
#include "game/records/statics.h"
#include "tests/game/map/grid_fixture.h"

namespace farm {
namespace {

using engine::Vector2Int;

// Places fences and decorations on the grid of GridTest. Make builds the object, Place also gives
// it its tile and rotation through SetData, and Shown reads one part of a fence.
class FenceTest : public test::GridTest {
protected:
    // An object as the decoration templates build it: a root named by the name id and a
    // component node with the placement, visual and decoration components, its shadow, and for a
    // fence three sprite parts and the fence component.
    MapObjectBehaviour* Make(const std::string& nameId, Vector2Int size) {
        engine::GameObject* root = engine::GameObject::Create(nameId);
        engine::GameObject* node = engine::GameObject::Create("Object", root->transform());
        node->tag = "Decoration";
        auto* base = node->AddComponent<BaseMapObjectBehaviour>();
        base->name_id = nameId;
        auto* placement = node->AddComponent<MapObjectBehaviour>();
        placement->baseMapObjectBehaviour = base;
        placement->m_Size = size;
        placement->shadow =
            engine::GameObject::Create("Shadow", node->transform())->AddComponent<engine::SpriteRenderer>();
        std::vector<engine::SpriteRenderer*> parts;
        for (const char* part : {"Part1", "Part2", "Part3"})
            parts.push_back(
                engine::GameObject::Create(part, node->transform())->AddComponent<engine::SpriteRenderer>());
        // The first part doubles as the object's main sprite, for fences and other decorations
        // alike.
        base->spriteRenderer = parts[0];
        auto* decoration = node->AddComponent<DecorationBehaviour>();
        // Only names of type "fence" get the component, so Shown must not be called on a bench or
        // a campfire.
        if (NameIds::GetNameType(nameId) == "fence") {
            auto* fence = node->AddComponent<FenceBehaviour>();
            fence->decorationBehaviour = decoration;
            // The order of the parts fixes the indexes the tests use: 0 is the bottom post, 1 the
            // rails and 2 the top post.
            for (engine::SpriteRenderer* part : parts) fence->spriteRenderers.emplace_back(part);
        }
        return placement;
    }
    MapObjectBehaviour* Place(const std::string& nameId, Vector2Int at, bool rotated = false) {
        // Gives the unrotated size, and the rotation goes separately through data.r. A short
        // segment at {0, 0} reaches {0, 1} and a long one {0, 2}, so a neighbour that joins starts
        // on the last tile of the one before and not on the tile after it.
        const Vector2Int size =
            nameId.find("_long") != std::string::npos ? Vector2Int{1, 3} : Vector2Int{1, 2};
        MapObjectBehaviour* placement = Make(nameId, size);
        MapObjectBehaviour::Data data;
        data.name_id = nameId;
        data.x = at.x;
        data.y = at.y;
        data.r = rotated;
        placement->SetData(data);
        return placement;
    }
    static bool Shown(const MapObjectBehaviour* segment, int part) {
        return segment->GetComponent<FenceBehaviour>()
            ->spriteRenderers[static_cast<std::size_t>(part)]
            ->enabled();
    }
};

// Either name of a design gives the same pair, short name first, so a caller can pass the segment
// it has without knowing its length.
TEST_F(FenceTest, EachDesignHasAShortAndALongNameId) {
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(FenceBehaviour::GetFenceNameIds("fence_white"), (Pair{"fence_white", "fence_long_white"}));
    EXPECT_EQ(FenceBehaviour::GetFenceNameIds("fence_long_white"), (Pair{"fence_white", "fence_long_white"}));
    EXPECT_EQ(FenceBehaviour::GetFenceNameIds("fence_long_paddock"),
              (Pair{"fence_paddock", "fence_long_paddock"}));
}

// The post rules. Each row places its segments in order (every placement re-joins all fences)
// and lists, per segment, whether its bottom post and its top post are drawn; the rails always
// are. "front" marks a top post decided by the depth order: drawn by the segment behind, hidden
// by the one in front.
TEST_F(FenceTest, PostsAreDrawnOncePerTileWhereSegmentsOfADesignMeet) {
    // One segment to place and what it must draw. The top is a string because it has a third
    // outcome besides shown and hidden, one that is known only after sorting.
    struct Segment {
        const char* nameId;
        Vector2Int at;
        bool rotated;
        bool bottom;
        const char* top;  // "shown", "hidden" or "front"
    };
    struct Case {
        const char* name;
        std::vector<Segment> segments;
    };
    // Segments meet where they share an end tile. In the straight line the lower one covers {0, 0}
    // and {0, 1} and the upper one starts at {0, 1}, so both have a post there and the lower one
    // hides its top post. In the cross all four share {5, 5}: the two that end there hide their
    // top posts, the unrotated one that starts there hides its bottom post, and the rotated one
    // that starts there draws the single post.
    const Case cases[] = {
        {"a single segment", {{"fence_white", {0, 0}, false, true, "shown"}}},
        {"a rotated single segment", {{"fence_white", {0, 0}, true, true, "shown"}}},
        {"two in a straight line: the lower leaves its top post to the upper",
         {{"fence_white", {0, 0}, false, true, "hidden"}, {"fence_white", {0, 1}, false, true, "shown"}}},
        {"a long and a short of one design join",
         {{"fence_long_white", {0, 0}, false, true, "hidden"},
          {"fence_white", {0, 2}, false, true, "shown"}}},
        {"another design does not join",
         {{"fence_white", {0, 0}, false, true, "shown"}, {"fence_paddock", {0, 1}, false, true, "shown"}}},
        {"a corner: the segment along y leaves its bottom post to the one running right",
         {{"fence_white", {0, 0}, false, false, "shown"}, {"fence_white", {0, 0}, true, true, "shown"}}},
        {"two ends meeting with nothing running on: the one in front hides its top post",
         {{"fence_white", {0, 0}, false, true, "front"}, {"fence_white", {-1, 1}, true, true, "front"}}},
        {"a cross: the unrotated one starting there hides its bottom post, every end there its top post",
         {{"fence_white", {5, 4}, false, true, "hidden"},
          {"fence_white", {5, 5}, false, false, "shown"},
          {"fence_white", {4, 5}, true, true, "hidden"},
          {"fence_white", {5, 5}, true, true, "shown"}}},
        {"three meeting where one runs right: the bottom post goes",
         {{"fence_white", {0, -1}, false, true, "hidden"},
          {"fence_white", {0, 0}, false, false, "shown"},
          {"fence_white", {0, 0}, true, true, "shown"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds a fresh grid for each case. Several cases use the same tiles, and a fence left at
        // {0, 0} by an earlier one would join the next.
        SetUp();
        std::vector<MapObjectBehaviour*> placed;
        // The whole case is placed before anything is checked, since a later segment can change
        // which posts an earlier one draws.
        for (const Segment& s : c.segments) placed.push_back(Place(s.nameId, s.at, s.rotated));
        for (std::size_t i = 0; i < placed.size(); ++i) {
            SCOPED_TRACE(i);
            const Segment& s = c.segments[i];
            EXPECT_EQ(Shown(placed[i], 0), s.bottom) << "bottom post";
            EXPECT_TRUE(Shown(placed[i], 1)) << "rails";
            bool top = std::string(s.top) == "shown";
            if (std::string(s.top) == "front") {
                // The tile of the segment's top end. In the "front" case the segment from {0, 0}
                // and the rotated one from {-1, 1} both end at {0, 1}, so both ask the same tile.
                const Vector2Int t =
                    TerrainManager::GetBasementTopIndexes(placed[i]->bottomIndexes(), placed[i]->m_Size);
                // The segment with the highest sorting order on the tile is in front and hides its
                // top post; the other one draws it.
                top = !terrain->GetTile(t)->IsHighestSortingOrder(placed[i]->sortingOrder());
            }
            EXPECT_EQ(Shown(placed[i], 2), top) << "top post";
        }
        // The expectation above is worked out from the sorting orders, so this also makes sure
        // that the two outcomes differ and the post is neither doubled nor lost.
        if (std::string(c.segments[0].top) == "front") {
            EXPECT_NE(Shown(placed[0], 2), Shown(placed[1], 2)) << "exactly one of the two draws the post";
        }
    }
}

TEST_F(FenceTest, ACarriedSegmentShowsEveryPartAndIsNotCountedUntilItIsPutDown) {
    MapObjectBehaviour* lower = Place("fence_white", {0, 0});
    MapObjectBehaviour* upper = Place("fence_white", {0, 1});
    ASSERT_FALSE(Shown(lower, 2));

    // Lifting the upper segment must re-join the fences at once, as no frame runs before the
    // checks. The lower one then stands alone and draws its top post again.
    upper->MovingStart();
    EXPECT_TRUE(Shown(lower, 2)) << "the carried segment no longer closes the line";
    for (int part = 0; part < 3; ++part) EXPECT_TRUE(Shown(upper, part));

    upper->MovingEnd(true, true);
    EXPECT_FALSE(Shown(lower, 2)) << "put down where it was, the join comes back";
}

TEST_F(FenceTest, OrnamentsStandingAskewGetATurnedAndStretchedShadow) {
    struct Case {
        const char* nameId;
        float degrees;
        engine::Vector3 scale;
    };
    for (const Case& c :
         {Case{"decoration_bench", -20, {1.5f, 4.5f, 0}}, Case{"decoration_hammock", 20, {3, 2.25f, 0}}}) {
        SCOPED_TRACE(c.nameId);
        // Built but never placed on the grid: the shadow depends on the name id in the info, not
        // on a tile.
        MapObjectBehaviour* decoration = Make(c.nameId, {2, 1});
        DecorationBehaviour::Info info;
        info.name_id = c.nameId;
        // SetInfo must turn and stretch the shadow itself, since no frame runs before it is read.
        decoration->GetComponent<DecorationBehaviour>()->SetInfo(info);
        const engine::Transform* shadow = decoration->shadow->transform();
        // The angle has to read back with its sign, as -20 and not as 340.
        EXPECT_FLOAT_EQ(shadow->localEulerAngles().z, c.degrees);
        EXPECT_EQ(shadow->localScale(), c.scale);
        EXPECT_EQ(decoration->GetComponent<DecorationBehaviour>()->info()->name_id, c.nameId);
    }
    // The counterpart: an ornament without a slant keeps its shadow at 0 degrees.
    MapObjectBehaviour* plain = Make("decoration_haystack", {2, 2});
    DecorationBehaviour::Info info;
    info.name_id = "decoration_haystack";
    plain->GetComponent<DecorationBehaviour>()->SetInfo(info);
    EXPECT_FLOAT_EQ(plain->shadow->transform()->localEulerAngles().z, 0);
}

TEST_F(FenceTest, ACampfireHidesItsFlameWhileCarried) {
    engine::GameObject* fire = engine::GameObject::Create("fire");
    fire->AddComponent<engine::SpriteRenderer>();
    fire->SetActive(false);
    // The template has to be in the registry before the frame in which the campfire looks for its
    // flame.
    registry->fireTemplate = fire;
    MapObjectBehaviour* campfire = Make("decoration_campfire", {2, 2});
    // The flame is there only after a frame has run, not as soon as the object is built.
    Frame();
    auto* decoration = campfire->GetComponent<DecorationBehaviour>();
    engine::SpriteRenderer* flame = decoration->m_FireSpriteRenderer.Get();
    ASSERT_NE(flame, nullptr);
    // The template is inactive, so the campfire's flame must have been switched on for this to
    // hold.
    EXPECT_TRUE(flame->gameObject()->activeInHierarchy());
    EXPECT_TRUE(flame->enabled());
    campfire->MovingStart();
    // Carrying turns off the renderer, and putting the campfire down turns the same renderer on
    // again.
    EXPECT_FALSE(flame->enabled());
    campfire->MovingEnd(true, true);
    EXPECT_TRUE(flame->enabled());

    // Any other decoration has no flame.
    MapObjectBehaviour* bench = Make("decoration_bench", {2, 1});
    // The bench gets its frame too, so a missing flame means that none is made and not that it is
    // still to come.
    Frame();
    EXPECT_EQ(bench->GetComponent<DecorationBehaviour>()->m_FireSpriteRenderer.Get(), nullptr);
}

}  // namespace
}  // namespace farm
