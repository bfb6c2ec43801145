#pragma once
// The interface's records: the error classes of a failed request (UIManager::ErrorCode, which the
// server client reports) and the tooltip's tuning from the server settings. Records only: this
// header includes engine/ and the game core's records, never a behaviour; HintUIBehaviour
// re-exports the tuning (HintUIBehaviour::Settings).

#include <boost/describe/class.hpp>

#include "game/records/records.h"

namespace farm::records {

// The error classes of a failed request (UIManager::ErrorCode).
enum class ErrorCode {
    Internet = 0,
    Server_1 = 1,
    Server_2 = 2,
    Server_False = 3,
    Server_Error = 4,
    Parse = 5
};
// The class's name as the log and the error log write it ("Internet", "Server_1", ...).
inline const char* ErrorCodeName(ErrorCode code) {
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

// The tooltip's tuning (HintUIBehaviour::Settings).
struct HintSettings {
    float delay = 0;            // seconds before a tooltip shows
    float ref_px_offset_y = 0;  // vertical offset of the tooltip in reference pixels
    BOOST_DESCRIBE_CLASS(HintSettings, (), (delay, ref_px_offset_y), (), ())
};

}  // namespace farm::records
