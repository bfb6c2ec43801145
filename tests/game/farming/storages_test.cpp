#include "game/farming/storages_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/game/core/economy_fixture.h"

namespace farm {
namespace {

using test::EconomyTest;

// The inventory refresh against scripted server replies.
class StoragesUpdateTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        http.ClearRules();
        storages->AddItem("agro_corn", 4);
        storages->AddItem("material_wood", 2);
    }
    void Reply(const std::string& body, int delayFrames = 1) {
        http.AddRule(engine::ScriptedHttpRule::Reply("get_sklad", body).DelayFrames(delayFrames).Times(1));
    }
    int Requests() const {
        int n = 0;
        for (const std::string& command : Commands()) n += command == "Sklad/get_sklad";
        return n;
    }
};

TEST_F(StoragesUpdateTest, AReplyReplacesTheStoragesAndCallsBackOnce) {
    Reply(R"({"items": {"agro_rice": 3, "agro_corn": 0, "material_snowflake": 5, "cv_point": 9,
                        "material_fertilizer": 2, "decoration_bench": 1, "material_nail": 7}})");
    int called = 0;
    storages->UpdateData([&] { ++called; });
    EXPECT_TRUE(storages->isDataUpdating());
    Frame(5);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(storages->isDataUpdating());
    EXPECT_EQ(storages->ItemCount("agro_rice"), 3);
    EXPECT_EQ(storages->ItemCount("agro_corn"), 0);
    EXPECT_EQ(storages->ItemCount("material_wood"), 0);
    EXPECT_EQ(storages->ItemCount("material_snowflake"), 0);
    EXPECT_EQ(storages->ItemCount("cv_point"), 0);
    EXPECT_EQ(storages->storages[StoragesManager::CONSUMABLES].items.at("material_fertilizer"), 2);
    EXPECT_EQ(storages->storages[StoragesManager::DECORATIONS].items.at("decoration_bench"), 1);
    EXPECT_EQ(storages->storages[StoragesManager::BARN].total, 7);
    Frame(5);
    EXPECT_EQ(called, 1);
}

TEST_F(StoragesUpdateTest, ASecondCallWhileOneRunsIsDroppedWithItsCallback) {
    Reply(R"({"items": {}})", 3);
    int first = 0, second = 0;
    storages->UpdateData([&] { ++first; });
    storages->UpdateData([&] { ++second; });
    Frame(10);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(Requests(), 1);
}

// An error reply has no "items": the storages stay as they were. A reply that is no JSON ends
// the update too, so the next one runs and calls back.
TEST_F(StoragesUpdateTest, AnErrorReplyOrNoTreeKeepsTheStoragesAndFreesTheNextUpdate) {
    for (const char* body : {R"({"status": false, "error": 3})", "<html>gateway</html>"}) {
        Reply(body);
        int called = 0;
        storages->UpdateData([&] { ++called; });
        Frame(5);
        EXPECT_EQ(called, 1) << body;
        EXPECT_FALSE(storages->isDataUpdating()) << body;
        EXPECT_EQ(storages->ItemCount("agro_corn"), 4) << body;
        EXPECT_EQ(storages->ItemCount("material_wood"), 2) << body;
    }
    // The handler given no tree at all (a reply that is no JSON).
    Reply(R"({"items": {}})", 100);
    int none = 0;
    storages->UpdateData([&] { ++none; });
    storages->UpdateDataHandler(engine::JsonNode());
    Frame();
    EXPECT_EQ(none, 1);
    EXPECT_EQ(storages->ItemCount("agro_corn"), 4);
    http.ClearRules();

    Reply(R"({"items": {"agro_corn": 1}})");
    int called = 0;
    storages->UpdateData([&] { ++called; });
    Frame(5);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(storages->ItemCount("agro_corn"), 1);
}

TEST_F(StoragesUpdateTest, ASlowReplyCallsBackAtTenSecondsAndIsAppliedLater) {
    Reply(R"({"items": {"agro_corn": 9}})", 606);  // 10.1 s
    Reply(R"({"items": {"agro_corn": 9}})");       // the transport's own retry, if it makes one
    int called = 0;
    storages->UpdateData([&] { ++called; });
    Frame(590);
    EXPECT_EQ(called, 0);
    Frame(12);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(storages->ItemCount("agro_corn"), 4) << "the callback sees the old contents";
    EXPECT_TRUE(storages->isDataUpdating()) << "still waiting for the reply";
    storages->UpdateData([&] { ++called; });
    Frame(10);
    EXPECT_EQ(storages->ItemCount("agro_corn"), 9);
    EXPECT_EQ(called, 1) << "the call made while the first ran was dropped";
    EXPECT_FALSE(storages->isDataUpdating());
}

}  // namespace
}  // namespace farm
