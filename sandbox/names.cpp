#include "sandbox/names.h"

#include <charconv>
#include <iterator>
#include <unordered_map>

#include "game/records/net_records.h"

namespace sandbox {

namespace {

struct Maps {
    std::unordered_map<std::string, std::string> toClient;
    std::unordered_map<std::string, std::string> toServer;
};

const Maps& Tables() {
    static const Maps MAPS = [] {
        Maps m;
        for (const auto& [server, client] : farm::names::SERVER_CLIENT_PAIRS) {
            m.toClient.emplace(server, client);
            m.toServer.emplace(client, server);
        }
        return m;
    }();
    return MAPS;
}

std::vector<std::string> Words(const std::string& text) {
    return Split(text, '_');
}

std::string Join(const std::vector<std::string>& words) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i) out.push_back('_');
        out += words[i];
    }
    return out;
}

}  // namespace

std::string ClientNameId(const std::string& server) {
    if (server == "visitor_neighbors") return "visitor";
    if (server == "exp") return "xp";
    if (auto it = Tables().toClient.find(server); it != Tables().toClient.end()) return it->second;
    std::vector<std::string> words = Words(server);
    const std::string type = words[0];
    if (type == "animal") {
        if (words.size() < 3) return server;
        std::swap(words[1], words[2]);
    } else if (type == "building") {
        words[0] = "production";
    } else if (type == "territory") {
        const long n = NameIndex(server);
        if (words.size() < 2 || n < 0) return server;
        return "grass_" + std::to_string(n - 1);
    } else if (type == "boardorder") {
        return "outmap_orders_board";
    } else if (type == "newspaper") {
        return "outmap_newspaper";
    } else {
        return server;
    }
    return Join(words);
}

std::string ServerNameId(const std::string& client) {
    if (auto it = Tables().toServer.find(client); it != Tables().toServer.end()) return it->second;
    std::vector<std::string> words = Words(client);
    const std::string type = words[0];
    if (type == "animal") {
        if (words.size() < 3) return client;
        std::swap(words[1], words[2]);
    } else if (type == "production" || type == "autobuilding") {
        words[0] = "building";
    } else {
        return client;
    }
    return Join(words);
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

std::string NameType(const std::string& nameId) {
    return nameId.substr(0, nameId.find('_'));
}

long NameIndex(const std::string& nameId) {
    const std::size_t at = nameId.rfind('_');
    const std::string digits = at == std::string::npos ? nameId : nameId.substr(at + 1);
    long value = -1;
    const auto* end = digits.data() + digits.size();
    const auto result = std::from_chars(digits.data(), end, value);
    if (digits.empty() || result.ec != std::errc() || result.ptr != end) return -1;
    return value;
}

std::vector<Cell> Footprint(int x, int y, std::pair<int, int> size, bool rotated) {
    if (rotated) std::swap(size.first, size.second);
    // A client tile (cx, cy) is the server cell (31 - cy, cx + 32): the client's width runs
    // along the server's y and its height along the server's x.
    std::vector<Cell> cells;
    for (int i = 0; i < size.second; ++i)
        for (int j = 0; j < size.first; ++j) cells.push_back({x + i, y + j});
    return cells;
}

}  // namespace sandbox
