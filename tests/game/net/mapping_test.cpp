// Server and client name ids, both directions, and the grid coordinate conversions.

#include <set>

#include "net_fixture.h"

namespace {

using farm::WWWManager;

// The size check is an ASSERT because the fixed rows 26 and 87 are indexed further down. The loop
// looks up each row in both directions.
TEST(NameMapping, TableHas131DistinctPairsThatTranslateBothWays) {
    const auto& table = WWWManager::NAME_ID_SERVER_CLIENT();
    ASSERT_EQ(table.size(), 131u);
    // Sets drop duplicates: if two rows shared a server id, this one would end with 130 entries
    // and the count below would fail.
    std::set<std::string> servers;
    std::set<std::string> clients;
    for (const auto& [server, client] : table) {
        servers.insert(server);
        clients.insert(client);
        EXPECT_EQ(WWWManager::GetNameId_Client(server), client);
        EXPECT_EQ(WWWManager::GetNameId_Server(client), server);
    }
    EXPECT_EQ(servers.size(), 131u);
    EXPECT_EQ(clients.size(), 131u);
    // A few rows written out, so that the table itself is checked too.
    EXPECT_EQ(table.front(), (std::pair<std::string, std::string>{"building_speed_feed_lab",
                                                                  "autobuilding_speed_feed_lab"}));
    // These rows pair ids whose words differ, not just their order or prefix, so a slip in the
    // table would pass the loop above, which compares the table with itself.
    EXPECT_EQ(table[26],
              (std::pair<std::string, std::string>{"decoration_cart_with_hay", "decoration_hay_cart"}));
    EXPECT_EQ(table[87], (std::pair<std::string, std::string>{"decoration_christmas_sledge",
                                                              "decoration_santa's_sledge"}));
    EXPECT_EQ(table.back(), (std::pair<std::string, std::string>{"building_christ", "autobuilding_christ"}));
}

TEST(NameMapping, RulesTranslateWhatTheTableLacks) {
    struct Case {
        const char* server;
        const char* client;
        bool inverse;  // the client id translates back to the server id
    };
    // The rows cover swapped words (chair_brown and brown_chair), changed prefixes, and numbers
    // that drop by one, so territory_12 becomes grass_11. An id such as agro_wheat passes through
    // unchanged, and so does the empty one.
    for (const Case& c : {
             Case{"building_feedmill", "production_feed_mill", true},
             Case{"building_workshop", "production_workshop", true},
             Case{"agro_plot", "field", true},
             Case{"decoration_bench", "decoration_bench", true},
             Case{"decoration_chair_brown", "decoration_brown_chair", true},
             Case{"animal_white_cow_adult", "animal_cow_white_adult", true},
             Case{"animal_brown_chicken", "animal_chicken_brown", true},
             Case{"agro_wheat", "agro_wheat", true},
             Case{"territory_1", "grass_0", false},
             Case{"territory_12", "grass_11", false},
             Case{"boardorder", "outmap_orders_board", false},
             Case{"boardorder_main_3", "outmap_orders_board", false},
             Case{"newspaper_x", "outmap_newspaper", false},
             Case{"visitor_neighbors", "visitor", false},
             Case{"exp", "xp", false},
             Case{"", "", true},
         }) {
        EXPECT_EQ(WWWManager::GetNameId_Client(c.server), c.client) << c.server;
        // Some client ids stand for several server ids: boardorder and boardorder_main_3 both give
        // outmap_orders_board, so no single way back exists. Such rows are checked in one
        // direction only.
        if (c.inverse) {
            EXPECT_EQ(WWWManager::GetNameId_Server(c.client), c.server) << c.client;
        }
    }
    EXPECT_EQ(WWWManager::GetNameId_Server("autobuilding_new_statue"), "building_new_statue");
    // Malformed ids stay as they are instead of failing.
    EXPECT_EQ(WWWManager::GetNameId_Client("animal_cow"), "animal_cow");
    // The territory rule lowers a number by one, and x is no number. The next id lacks even the
    // underscore.
    EXPECT_EQ(WWWManager::GetNameId_Client("territory_x"), "territory_x");
    EXPECT_EQ(WWWManager::GetNameId_Client("territory"), "territory");
}

TEST(CoordinateMapping, ConversionsUseTheObjectsHeightAndAreInverse) {
    // This test runs without the fixture, so it empties the static core itself, here and again at
    // the end, to keep its size function from reaching other tests.
    WWWManager::core = {};
    // The bakery's sides differ, 3 by 2, so that turning it changes its height and shows in the
    // result.
    WWWManager::core.gridSize = [](std::string_view nameId) {
        return nameId == "production_bakery" ? std::pair<int, int>{3, 2} : std::pair<int, int>{1, 1};
    };
    EXPECT_EQ(WWWManager::GetCoordinates_Client(32, 32, nullptr, false), (std::pair<int, int>{0, -1}));
    const std::string bakery = "production_bakery";
    // The expected values fit x = serverY - 32 and y = 32 - serverX - height. Here that is 40 - 32
    // = 8 and 32 - 10 - 2 = 20. Rotated, the height is 3 and y becomes 19. Without a name the
    // height counts as 1, hence the -1 above.
    EXPECT_EQ(WWWManager::GetCoordinates_Client(10, 40, &bakery, false), (std::pair<int, int>{8, 20}));
    EXPECT_EQ(WWWManager::GetCoordinates_Client(10, 40, &bakery, true), (std::pair<int, int>{8, 19}));
    for (const bool rotated : {false, true}) {
        // The cast gives both list entries one type; a bare nullptr next to a string pointer would
        // not compile here.
        for (const std::string* name : {static_cast<const std::string*>(nullptr), &bakery}) {
            for (const auto& [x, y] :
                 {std::pair{0, 0}, std::pair{-17, 44}, std::pair{79, 79}, std::pair{5, -3}}) {
                // A round trip alone would also pass if both directions shared the same mistake,
                // which is why the fixed values above come first. The points include negative
                // coordinates.
                const auto server = WWWManager::GetCoordinates_Server(x, y, name, rotated);
                EXPECT_EQ(WWWManager::GetCoordinates_Client(server.first, server.second, name, rotated),
                          (std::pair<int, int>{x, y}));
            }
        }
    }
    WWWManager::core = {};
}

}  // namespace
