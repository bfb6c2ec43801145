// The HUD's friend-help avatars with the real HUD panel and avatar template: one avatar per helped
// object that is on the map, the next record's avatar once one goes, none after a visit starts
// (and taps reach the objects again), and the avatars drawn nearest last.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/records/social_records.h"
#include "game/social/help_ui_behaviour.h"
#include "game/wiring/game_scene.h"
#include "tests/game/map/hud_fixture.h"

namespace farm {
namespace {

class HelpAvatarsTest : public test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        RegisterMapKindTemplateTypes();
    }

    // A map object at a world point, registered under the map id.
    BaseMapObjectBehaviour* Place(std::uint64_t mapId, const char* tag, engine::Vector3 at) {
        engine::GameObject* root = engine::GameObject::Create("field");
        engine::GameObject* node = engine::GameObject::Create("Object", root->transform());
        node->tag = tag;
        auto* base = node->AddComponent<BaseMapObjectBehaviour>();
        base->name_id = "field";
        base->map_id = mapId;
        root->transform()->SetPosition(at);
        map->Register(base);
        return base;
    }
    static records::HelpData Help(std::uint64_t mapId, const std::string& uid, const std::string& key) {
        records::HelpData record;
        record.server_id = "i_plot_" + std::to_string(mapId);
        record.key = key;
        record.map_id = mapId;
        record.userData.m_UID = uid;
        return record;
    }
    std::string AvatarKey(std::uint64_t mapId) const {
        const HelpUIBehaviour* avatar = hud->GetHelpUIBehaviour(mapId);
        return avatar ? avatar->data().key : std::string("-");
    }
};

TEST_F(HelpAvatarsTest, OneAvatarPerObjectOnTheMapAndTheNextRecordTakesOverWhenItGoes) {
    Place(10001, "Field", {0, 0, 1});
    Place(10002, "Field", {4, 0, 1});
    hud->helpData = {Help(10001, "Sam", "k1"), Help(10001, "Ann", "k2"), Help(10002, "Sam", "k3"),
                     Help(99999, "Sam", "k4")};
    hud->InstantiateHelpUIBehaviours();
    hud->InstantiateHelpUIBehaviours();
    EXPECT_EQ(hud->m_HelpMapIds, (std::vector<std::uint64_t>{10001, 10002}));
    EXPECT_EQ(hud->helpUIBehaviours().size(), 2u);
    EXPECT_EQ(AvatarKey(10001), "k1") << "the first record of the object";
    EXPECT_EQ(AvatarKey(99999), "-") << "no object, no avatar";
    HelpUIBehaviour* first = hud->GetHelpUIBehaviour(10001);
    ASSERT_TRUE(first->m_AvaText);
    EXPECT_EQ(first->m_AvaText->text(), "Sam");
    EXPECT_EQ(first->transform()->parent(), hud->parentHelpUIBehaviours->transform());

    // A live help: none for an object that has an avatar, one for another (not kept as a record).
    hud->AddNewHelpToTree(Help(10001, "Bob", "k5"));
    Place(10003, "Field", {8, 0, 1});
    hud->AddNewHelpToTree(Help(10003, "Bob", "k6"));
    EXPECT_EQ(hud->m_HelpMapIds, (std::vector<std::uint64_t>{10001, 10002, 10003}));
    EXPECT_EQ(hud->helpData.size(), 4u);

    // The first avatar goes with its record; the object's second record gets the next avatar.
    first->Remove();
    Frame();
    EXPECT_EQ(AvatarKey(10001), "k2");
    EXPECT_EQ(hud->helpData.size(), 3u);
    EXPECT_EQ(hud->helpData.back().key, "k4") << "the record without an object stays";
    EXPECT_EQ(hud->m_HelpMapIds.size(), hud->helpUIBehaviours().size());

    // A visit starts: no avatars, taps reach their objects again, the records stay.
    hud->RemoveHelpUIBehaviours();
    Frame();
    EXPECT_EQ(hud->GetHelpUIBehaviour(10001), nullptr);
    EXPECT_TRUE(hud->m_HelpMapIds.empty());
    EXPECT_EQ(hud->helpData.size(), 3u);
    hud->lastTapAction.clear();
    hud->SetClickDefault(map->GetBaseMapObject(10002)->gameObject());
    EXPECT_NE(hud->lastTapAction, "Field: left to the help avatar");
}

TEST_F(HelpAvatarsTest, AvatarsStandOverTheirObjectsAndTheNearestIsDrawnLast) {
    // Three objects at three depths; a larger z lies farther from the viewer.
    Place(10001, "Field", {0, 0, 2});
    Place(10002, "Field", {2, 0, 6});
    Place(10003, "Field", {4, 0, 4});
    hud->helpData = {Help(10001, "Sam", "a"), Help(10002, "Sam", "b"), Help(10003, "Sam", "c")};
    hud->InstantiateHelpUIBehaviours();
    std::vector<std::string> order;
    for (const auto& ref : hud->helpUIBehaviours()) order.push_back(ref->data().key);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "a"})) << "the farthest first";
    for (std::size_t i = 0; i < hud->helpUIBehaviours().size(); ++i)
        EXPECT_EQ(hud->helpUIBehaviours()[i]->transform()->GetSiblingIndex(), static_cast<int>(i));

    // Each avatar stands above its object's screen point and follows it.
    HelpUIBehaviour* avatar = hud->GetHelpUIBehaviour(10001);
    const BaseMapObjectBehaviour* object = map->GetBaseMapObject(10001);
    EXPECT_NEAR(avatar->transform()->position().x, object->uiPositionTransform().x, 0.01);
    EXPECT_GT(avatar->transform()->position().y, object->uiPositionTransform().y);
    map->GetBaseMapObject(10001)->transform()->parent()->SetPosition({3, 1, 2});
    Frame();
    EXPECT_NEAR(avatar->transform()->position().x, object->uiPositionTransform().x, 0.01);

    // The avatar's tap opens the choice; a release of the finger elsewhere closes it.
    avatar->AvatarClick();
    EXPECT_TRUE(avatar->choiceOpen());
    EXPECT_FALSE(avatar->avaButton->gameObject()->activeSelf());
    EXPECT_TRUE(avatar->acceptButton->gameObject()->activeSelf());
}

}  // namespace
}  // namespace farm
