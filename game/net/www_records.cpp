// The error classes' names and the mapping of map coordinates between the server and the client.

#include "game/net/www_records.h"

namespace farm::records {

namespace {

// Height of the grid size used by the coordinate conversions: 1 without a name id.
int GridHeight(const std::string* clientNameId, bool rotated) {
    if (clientNameId == nullptr) return 1;
    std::pair<int, int> size{1, 1};
    if (ServerCore::core.gridSize) size = ServerCore::core.gridSize(*clientNameId);
    return rotated ? size.first : size.second;
}

}  // namespace

const char* ErrorCodeName(ErrorCode code) {
    switch (code) {
        case ErrorCode::Internet:
            return "Internet";
        case ErrorCode::Server_1:
            return "Server_1";
        case ErrorCode::Server_2:
            return "Server_2";
        case ErrorCode::Server_False:
            return "Server_False";
        case ErrorCode::Server_Error:
            return "Server_Error";
        case ErrorCode::Parse:
            return "Parse";
    }
    return "Unknown";
}

std::pair<int, int> ServerCore::GetCoordinates_Client(int serverX, int serverY,
                                                      const std::string* clientNameId, bool rotated) {
    const int h = GridHeight(clientNameId, rotated);
    return {serverY - 32, 32 - serverX - h};
}

std::pair<int, int> ServerCore::GetCoordinates_Server(int clientX, int clientY,
                                                      const std::string* clientNameId, bool rotated) {
    const int h = GridHeight(clientNameId, rotated);
    return {32 - clientY - h, clientX + 32};
}

}  // namespace farm::records
