// Server keys that go into a command path: only letters, digits, "_" and "-" are sent; any other
// key is refused with a log line and nothing goes out.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/tile_entity.h"
#include "net_fixture.h"

namespace {

constexpr std::uint64_t MAP_ID = 10007;

class ServerKeyTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // The sink holds a pointer to this fixture, so TearDown has to put an empty sink back
        // before the fixture is gone. Only lines at Warning or above are kept, so ordinary log
        // output can't reach the refusal count.
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            if (level >= engine::LogLevel::Warning) warnings.emplace_back(line);
        });
        auto* object = engine::GameObject::Create("decoration_bench");
        auto* base = object->AddComponent<farm::BaseMapObjectBehaviour>();
        base->map_id = MAP_ID;
        base->name_id = "decoration_bench";
        bench = object->AddComponent<farm::MapObjectBehaviour>();
        bench->baseMapObjectBehaviour = base;
        // The bench is given the address of the fixture's own tile, so the tile must live as long
        // as the bench is used.
        tile.indexes = {3, 4};
        bench->tileEntity = &tile;
    }
    void TearDown() override {
        engine::Log::SetSink({});
        NetTest::TearDown();
    }

    // Refusals are recognised by the words "nothing sent" in the log line, so rewording that
    // message in the sender breaks the count.
    int Refusals() const {
        return static_cast<int>(std::count_if(warnings.begin(), warnings.end(), [](const std::string& line) {
            return line.find("nothing sent") != std::string::npos;
        }));
    }

    farm::MapObjectBehaviour* bench = nullptr;
    farm::TileEntity tile;
    std::vector<std::string> warnings;
};

TEST_F(ServerKeyTest, OnlyKeysOfLettersDigitsUnderscoreAndDashGoIntoAMoveOrRemovePath) {
    struct Case {
        std::string key;
        bool sent;
    };
    // The letters allowed are ASCII ones: the last key holds a two-byte "ö" and is refused like a
    // slash, a space or a newline.
    const std::vector<Case> cases = {
        {"building_bakery_1", true}, {"i_plot-7", true}, {"AZaz09_-", true},  {"../Profile/reset", false},
        {"plot/7", false},           {"plot 7", false},  {"plot?x=1", false}, {"plot&uid=1", false},
        {"plot%2F7", false},         {"plot.7", false},  {"plot\n7", false},  {"pl\xc3\xb6t", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        for (const bool remove : {false, true}) {
            // The row is overwritten and both records are emptied on each pass, so a count of one
            // belongs to this key and this command alone.
            www->map_id_server_id[MAP_ID] = c.key;
            http.ClearRequests();
            warnings.clear();
            if (remove)
                www->Remove(MAP_ID, {}, false, false);
            else
                www->Move(bench, false, false);
            Frame();
            const auto sent = Sent();
            if (c.sent) {
                // This one is an ASSERT because the next line indexes the first request.
                ASSERT_EQ(sent.size(), 1u);
                EXPECT_EQ(Field(sent[0].url, "url_path"), (remove ? "Map/remove/" : "Map/update/") + c.key);
                EXPECT_EQ(Refusals(), 0);
            } else {
                EXPECT_TRUE(sent.empty()) << (remove ? "remove" : "move");
                EXPECT_EQ(Refusals(), 1);
            }
        }
    }
}

}  // namespace
