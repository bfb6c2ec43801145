// The mapping of name ids and of map coordinates between the server and the client.

#include "game/records/www_records.h"

#include <string_view>
#include <unordered_map>

#include "engine/core/log.h"
#include "game/records/net_records.h"

namespace farm::records {

namespace {

// Height of the grid size used by the coordinate conversions: 1 without a name id.
int GridHeight(const std::string* clientNameId, bool rotated) {
    // Rotation has no effect without a name id, since a 1 x 1 size has height 1 either way.
    if (clientNameId == nullptr) return 1;
    std::pair<int, int> size{1, 1};
    // An uninstalled link leaves the 1 x 1 default; calling an empty std::function would throw.
    if (ServerCore::core.gridSize) size = ServerCore::core.gridSize(*clientNameId);
    // Rotation swaps the sides: a 3 x 2 object has height 2, and 3 once rotated.
    return rotated ? size.first : size.second;
}

}  // namespace

// The axes change places: the server's y, shifted by 32, becomes the client's x, and the server's
// x is mirrored into the client's y. Mirroring turns the near corner into the far one, so the
// height is taken off as well. With height 2, server (10, 40) gives client (40 - 32, 32 - 10 - 2)
// = (8, 20).
std::pair<int, int> ServerCore::GetCoordinates_Client(int serverX, int serverY,
                                                      const std::string* clientNameId, bool rotated) {
    const int h = GridHeight(clientNameId, rotated);
    return {serverY - 32, 32 - serverX - h};
}

// The exact inverse of GetCoordinates_Client, provided both calls get the same name id and
// rotation: with height 2, client (8, 20) gives back server (32 - 20 - 2, 8 + 32) = (10, 40).
std::pair<int, int> ServerCore::GetCoordinates_Server(int clientX, int clientY,
                                                      const std::string* clientNameId, bool rotated) {
    const int h = GridHeight(clientNameId, rotated);
    return {32 - clientY - h, clientX + 32};
}

namespace {

// Empty words are kept, so JoinWords restores the text exactly: "a__b" splits into "a", "" and
// "b". The result has at least one word, even for empty text, which is why callers may read
// words[0] unchecked.
std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string::size_type start = 0;
    while (true) {
        const auto at = text.find('_', start);
        words.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return words;
}

std::string JoinWords(const std::vector<std::string>& words) {
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i) out.push_back('_');
        out += words[i];
    }
    return out;
}

}  // namespace

// --- server and client name ids ---------------------------------------------------------------

const std::vector<std::pair<std::string, std::string>>& ServerCore::NAME_ID_SERVER_CLIENT() {
    static const std::vector<std::pair<std::string, std::string>> TABLE(
        std::begin(names::SERVER_CLIENT_PAIRS), std::end(names::SERVER_CLIENT_PAIRS));
    return TABLE;
}

namespace {

struct NameMaps {
    std::unordered_map<std::string, std::string> toClient;
    std::unordered_map<std::string, std::string> toServer;
};

const NameMaps& Maps() {
    static const NameMaps MAPS = [] {
        NameMaps m;
        for (const auto& [server, client] : ServerCore::NAME_ID_SERVER_CLIENT()) {
            // emplace keeps the first entry of a repeated key, so the table's order decides which
            // pair wins in each direction.
            m.toClient.emplace(server, client);
            m.toServer.emplace(client, server);
        }
        return m;
    }();
    return MAPS;
}

}  // namespace

std::string ServerCore::GetNameId_Client(const std::string& serverNameId) {
    // These two are answered before the table is consulted, so a pair with the same server name
    // would have no effect here.
    if (serverNameId == "visitor_neighbors") return "visitor";
    if (serverNameId == "exp") return "xp";
    const NameMaps& maps = Maps();
    if (auto it = maps.toClient.find(serverNameId); it != maps.toClient.end()) return it->second;
    // Only three kinds change word by word; the rest are told by their first word alone, without
    // splitting the name.
    const std::string_view first = std::string_view(serverNameId).substr(0, serverNameId.find('_'));
    if (first == "boardorder") return "outmap_orders_board";
    if (first == "newspaper") return "outmap_newspaper";
    // Only the first word is replaced: "building_x_y" becomes "production_x_y".
    if (first == "building") return "production" + serverNameId.substr(first.size());
    if (first != "animal" && first != "territory") return serverNameId;
    std::vector<std::string> words = SplitWords(serverNameId);
    const std::string& type = words[0];
    if (type == "animal") {
        if (words.size() < 3) {
            engine::Log::Warning("WWWManager.GetNameId_Client: animal id with fewer than three words: ",
                                 serverNameId);
            return serverNameId;
        }
        // "animal_a_b" becomes "animal_b_a"; words after the third stay in place.
        std::swap(words[1], words[2]);
    } else {
        if (words.size() < 2) return serverNameId;
        int index = 0;
        const std::string& digits = words[1];
        // At most nine digits are let through, so std::stoi below can neither throw nor overflow
        // an int.
        bool ok = !digits.empty() && digits.size() < 10;
        for (char ch : digits) ok = ok && ch >= '0' && ch <= '9';
        if (!ok) {
            engine::Log::Warning("WWWManager.GetNameId_Client: territory id without a number: ",
                                 serverNameId);
            return serverNameId;
        }
        index = std::stoi(digits);
        words[0] = "grass";
        // "territory_5" becomes "grass_4", and any further words are kept. The number is written
        // afresh, so leading zeros are lost: "territory_05" gives "grass_4" too.
        words[1] = std::to_string(index - 1);
    }
    return JoinWords(words);
}

std::string ServerCore::GetNameId_Server(const std::string& clientNameId) {
    const NameMaps& maps = Maps();
    if (auto it = maps.toServer.find(clientNameId); it != maps.toServer.end()) return it->second;
    std::vector<std::string> words = SplitWords(clientNameId);
    const std::string& type = words[0];
    if (type == "animal") {
        // Unlike the client direction, a short animal id is returned unchanged without a warning.
        if (words.size() < 3) return clientNameId;
        std::swap(words[1], words[2]);
    } else if (type == "production" || type == "autobuilding") {
        // Two client types share one server word, so the way back through GetNameId_Client reads
        // "production" for both unless the table names the id.
        words[0] = "building";
    } else {
        return clientNameId;
    }
    return JoinWords(words);
}

}  // namespace farm::records
