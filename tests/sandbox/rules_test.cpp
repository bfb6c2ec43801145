// The local server's rules of the farm as the client keeps them: where objects may be placed,
// goods bought for rubies from an item cell, and what may be put into the inventory. The
// requests go straight to the server's request handling (no sockets), one fresh player each.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <boost/json.hpp>

#include "engine/crypto/md5.h"
#include "sandbox/chat.h"
#include "sandbox/config.h"
#include "sandbox/faults.h"
#include "sandbox/world.h"

namespace {

namespace json = boost::json;
namespace fs = std::filesystem;

const fs::path SANDBOX_DIR = FARM_SANDBOX_DIR;

json::value ReadJson(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

class RulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Dir = fs::temp_directory_path() / ("sandbox_rules_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        for (const auto& entry : fs::directory_iterator(SANDBOX_DIR / "fixtures/starter"))
            fs::copy_file(entry.path(), m_Dir / entry.path().filename());
    }

    void TearDown() override {
        m_World.reset();
        fs::remove_all(m_Dir);
    }

    // Rewrites one file of this test's copy of the starter world; before Start().
    void Edit(const char* file, const std::function<void(json::value&)>& edit) {
        json::value value = ReadJson(m_Dir / file);
        edit(value);
        std::ofstream(m_Dir / file) << json::serialize(value);
    }

    // The server on this test's world, its records in memory, and a new player.
    void Start() {
        std::string error;
        auto config = sandbox::LoadConfigFile(SANDBOX_DIR / "sandbox.conf", &error);
        ASSERT_TRUE(config) << error;
        config->dataDir.clear();
        config->fixturesDir = m_Dir;
        m_Salt = config->salt;
        m_World = std::make_unique<sandbox::World>(*config, m_Faults, m_Chat);
        ASSERT_TRUE(m_World->Load(&error)) << error;
        NewPlayer();
    }

    void NewPlayer() {
        const json::object identity = Reply("uid.php");
        m_Uid = json::value_to<std::string>(identity.at("uid"));
        m_Uhash = json::value_to<std::string>(identity.at("uhash"));
    }

    json::object Reply(const std::string& target) {
        const sandbox::Reply reply = m_World->Handle({"GET", "/" + target, "", ""});
        if (!reply.json || !reply.json->is_object()) {
            ADD_FAILURE() << target << " gives no JSON object: " << reply.body;
            return {};
        }
        return reply.json->as_object();
    }

    // A command signed as the client signs it, each with a request id of its own.
    json::object Command(const std::string& fields) {
        char requestId[32];
        std::snprintf(requestId, sizeof requestId, "%.5f", 1714564800.12345 + 0.001 * ++m_Requests);
        const std::string query = "uid=" + m_Uid + (fields.empty() ? "" : "&" + fields) +
                                  "&request_id=" + requestId + "&uhash=" + m_Uhash +
                                  "&lang=ENGLISH&platform=android&version=119";
        return Reply("over_http.php?" + query + "&hash=" + engine::Md5Hex(m_Salt + query));
    }

    json::object Data() { return Command(""); }
    json::object Farm() { return Data().at("map").at("main").as_object(); }
    long Held(const char* name) {
        const json::object items = Command("url_path=Sklad/get_sklad").at("items").as_object();
        const json::value* count = items.if_contains(name);
        return count ? count->to_number<long>() : 0;
    }
    long Rubies() { return Data().at("profile").at("ruby").to_number<long>(); }

    fs::path m_Dir;
    sandbox::FaultControl m_Faults;
    sandbox::ChatHub m_Chat;
    std::unique_ptr<sandbox::World> m_World;
    std::string m_Salt;
    std::string m_Uid;
    std::string m_Uhash;
    int m_Requests = 0;
};

// --- placement ----------------------------------------------------------------------------------

// The starter farm in server cells: the four patches of the corner (cells 0..15) are open, the
// rest of the 64 x 64 cells locked; hurdle place 6 covers (1..2, 10..11) and chest 3 (1..2,
// 13..14); (14, 3) and the cells below it are free. Every case runs on a new player, rich enough
// for every price.
TEST_F(RulesTest, ObjectsFencesAndFieldsArePlacedOnlyWhereTheClientsGridAllowsThem) {
    Edit("data.json", [](json::value& d) {
        json::object& profile = d.at("profile").as_object();
        profile["level"] = 20;
        profile["coins"] = 100000;
    });
    Start();
    const std::string INT_WRAP = "4294967310";  // 2^32 + 14: an int cast makes it 14
    const struct {
        const char* where;
        std::string x, y;
        const char* error;  // nullptr: placed
        // Done first on the player's farm.
        const char* before = nullptr;
    } places[] = {
        {"free open land", "14", "3", nullptr},
        {"locked land", "20", "20", "the land is locked"},
        {"across the edge of open land", "3", "15", "the land is locked"},
        {"land bought since", "20", "4", nullptr, "url_path=Tasks/have_charge_batch&quest_id=land_9"},
        {"a hurdle", "1", "10", "a hurdle stands there"},
        {"a cleared hurdle's place", "1", "10", nullptr,
         "url_path=Map/clear_hurdles&hurdles_map_id=6&hurdles_type_id=1"},
        {"a chest", "1", "13", "a chest stands there"},
        {"an opened chest's place", "1", "13", nullptr, "url_path=Map/open_chest&chest_id=3"},
        {"another object", "1", "1", "the place is taken"},
        {"the border band", "-2", "3", "off the grid"},
        {"past the last cell", "14", "63", "off the grid"},
        {"beyond the int range", INT_WRAP, "3", "off the grid"},
        {"beyond any integer", "99999999999999999999999", "3", "off the grid"},
        {"no number", "14x", "3", "no position"},
    };
    const struct {
        const char* kind;
        std::function<std::string(const std::string&, const std::string&)> fields;
    } kinds[] = {
        {"an object",
         [](const std::string& x, const std::string& y) {
             return "url_path=Shop/buy_product&sname=decoration_haystack&x=" + x + "&y=" + y + "&corner=0";
         }},
        {"a fence",
         [](const std::string& x, const std::string& y) {
             // Turned: along the server's y, as the bench and the haystack reach.
             return "url_path=Shop/buy_product&sname=decoration_fence_white_short&x=" + x + "&y=" + y +
                    "&corner=1";
         }},
        {"a field", [](const std::string& x,
                       const std::string& y) { return "url_path=Shop/buy_plots&coords=" + x + ":" + y; }},
        {"a move", [](const std::string& x,
                      const std::string& y) { return "url_path=Map/update/i_deco_1&x=" + x + "&y=" + y; }},
    };
    // Land 9 (patch 8, cells 16..23 x 0..7) borders the corner; its quest needs level 6 and coins.
    for (const auto& kind : kinds) {
        for (const auto& place : places) {
            NewPlayer();
            if (place.before) {
                ASSERT_EQ(Command(place.before).at("status"), true) << place.before;
            }
            const json::object farm = Farm();
            const json::object reply = Command(kind.fields(place.x, place.y));
            const std::string what = std::string(kind.kind) + " on " + place.where;
            if (place.error == nullptr) {
                EXPECT_EQ(reply.at("status"), true) << what << ": " << json::serialize(reply);
                continue;
            }
            ASSERT_EQ(reply.at("status"), false) << what << " is placed";
            EXPECT_EQ(reply.at("error"), place.error) << what;
            EXPECT_EQ(Farm(), farm) << what << " changes nothing";
        }
    }
}

// --- goods bought for rubies --------------------------------------------------------------------

// The starter player holds 25 rubies, a bolt and a plank, no tape; a tape costs 3 rubies, a
// wheat 1, a chicken feed its speed-up 2 and its inputs (two wheat, a corn) 3, a white or green
// token 5; the toss event of this world prices a small stone at 2.
TEST_F(RulesTest, GoodsBoughtFromACellAreChargedGrantedAndKept) {
    Edit("replies.json", [](json::value& r) {
        r.as_object()["Toss/get"] =
            json::object{{"event", json::object{{"stone_price", {{"small", 2}, {"big", 4}}}}}};
    });
    Start();
    // The barn's next level needs a bolt, a plank and a tape: refused until the tape is bought
    // from the cell, then the plain upgrade goes through.
    EXPECT_EQ(Command("url_path=Sklad/upgrade&storage_type=barn").at("error"), "not enough to pay");
    const json::object bought = Command("url_path=Material/buyforyourself/material_tape&count=1");
    ASSERT_EQ(bought.at("status"), true) << json::serialize(bought);
    EXPECT_EQ(bought.at("profile").at("ruby"), 22) << "the reply's profile is charged";
    EXPECT_EQ(Held("material_tape"), 1) << "the next inventory load keeps it";
    EXPECT_EQ(Command("url_path=Sklad/upgrade&storage_type=barn").at("status"), true);
    EXPECT_EQ(Farm().at("i_barn").at("conf").at("level"), 2);

    const long wheat = Held("agro_wheat");
    EXPECT_EQ(Command("url_path=Material/buyforyourself/agro_wheat&count=3").at("status"), true);
    EXPECT_EQ(Command("url_path=Material/buyforyourself/recipe_chicken_feed&count=1").at("status"), true);
    EXPECT_EQ(Held("agro_wheat"), wheat + 3);
    EXPECT_EQ(Held("recipe_chicken_feed"), 2 + 1);
    EXPECT_EQ(Rubies(), 22 - 3 - 5);

    // Every item of the token lists.
    const json::object tokens =
        Command("url_path=Material/buy_tokens&token_type=white_token,green_token&amount=1,1");
    ASSERT_EQ(tokens.at("status"), true) << json::serialize(tokens);
    EXPECT_EQ(tokens.at("profile").at("tokens").at("white_token"), 1);
    EXPECT_EQ(tokens.at("profile").at("tokens").at("green_token"), 1);
    EXPECT_EQ(Rubies(), 14 - 10);

    const json::object stones = Command("url_path=Toss/buy_stones&stone_id=small&count=2");
    ASSERT_EQ(stones.at("status"), true) << json::serialize(stones);
    EXPECT_EQ(stones.at("profile").at("toss_event").at("stones").at("small"), 2);
    EXPECT_EQ(Rubies(), 0);
    EXPECT_EQ(Command("url_path=Toss/buy_stones&stone_id=big&count=1").at("error"), "not enough rubies");
}

TEST_F(RulesTest, GoodsWithoutAPriceOrBeyondTheRubiesAreRefusedAndChangeNothing) {
    Start();
    const struct {
        const char* fields;
        const char* error;
    } refused[] = {
        {"url_path=Material/buyforyourself/material_tape&count=9", "not enough rubies"},
        {"url_path=Material/buyforyourself/material_tape&count=0", "no item and count given"},
        {"url_path=Material/buyforyourself/material_tape&count=two", "no item and count given"},
        {"url_path=Material/buyforyourself/material_tape&count=9223372036854775807",
         "no item and count given"},
        {"url_path=Material/buyforyourself/material_nothing&count=1",
         "this item cannot be bought for rubies"},
        {"url_path=Material/buyforyourself/coins&count=1", "this item cannot be bought for rubies"},
        {"url_path=Material/buyforyourself&count=1", "no item and count given"},
        {"url_path=Material/buy_tokens&token_type=white_token,gold_token&amount=1",
         "the items and their counts do not match"},
        {"url_path=Material/buy_tokens&token_type=white_token,,gold_token&amount=1,1,1",
         "no item and count given"},
        {"url_path=Material/buy_tokens&token_type=white_token,gold_token&amount=3,2", "not enough rubies"},
        {"url_path=Toss/buy_stones&stone_id=small&count=1", "this item cannot be bought for rubies"},
        {"url_path=Toss/buy_stones&stone_id=huge&count=1", "no such stone"},
    };
    const json::object before = Data();
    const long tapes = Held("material_tape");
    for (const auto& r : refused) {
        const json::object reply = Command(r.fields);
        EXPECT_EQ(reply.at("status"), false) << r.fields;
        EXPECT_EQ(reply.at("error"), r.error) << r.fields;
    }
    const json::object after = Data();
    EXPECT_EQ(after.at("profile").at("ruby"), before.at("profile").at("ruby"));
    EXPECT_EQ(after.at("profile").at("tokens"), before.at("profile").at("tokens"));
    EXPECT_EQ(Held("material_tape"), tapes);
}

// --- the inventory ------------------------------------------------------------------------------

// The move toolbar puts away decorations and the auto-buildings that stay for good, which the
// inventory places again; a field, an animal, a tree or a production building has no way back.
TEST_F(RulesTest, OnlyWhatTheInventoryPlacesAgainIsPutAway) {
    Start();
    const struct {
        const char* key;
        const char* sname;
        bool stored;
    } objects[] = {
        {"i_plot_5", "agro_plot", false},
        {"i_plot_2", "agro_plot", false},
        {"i_animal_white_chicken", "animal_white_chicken", false},
        {"i_tree_1", "tree_apple", false},
        {"i_building_feedmill", "building_feedmill", false},
        {"i_deco_1", "decoration_bench", true},
        {"building_speed_grow_lab_1", "building_speed_grow_lab", true},
    };
    for (const auto& o : objects) {
        const json::object reply = Command(std::string("url_path=Map/remove/") + o.key + "&sell_item=0");
        EXPECT_EQ(reply.at("status"), o.stored) << o.key << ": " << json::serialize(reply);
        EXPECT_EQ(Farm().contains(o.key), !o.stored) << o.key;
        EXPECT_EQ(Held(o.sname), o.stored ? 1 : 0) << o.key;
        if (!o.stored) {
            EXPECT_EQ(reply.at("error"), "this object cannot be put away") << o.key;
        }
    }
    // What was put away is placed again from the inventory.
    EXPECT_EQ(Command("url_path=Shop/buy_product&sname=decoration_bench&x=14&y=3&from_sklad=1").at("status"),
              true);
}

}  // namespace
