/*
 * Fills gaps in the server's settings and converts the player's state to and from JSON text.
 */
#include "game/records/settings.h"

#include "engine/core/log.h"
#include "engine/json/json.h"
#include "engine/json/record.h"

namespace farm {

void records::Settings::ApplyFallbacks() {
    if (connection_request_reload_times <= 0) connection_request_reload_times = 5;
    if (connection_request_reload_wait_interval <= 0) connection_request_reload_wait_interval = 10;
    // Unlike the two limits above, a sent 1 is replaced too; 2 stays.
    if (show_bank_offer_icon_level <= 1) show_bank_offer_icon_level = 6;
}

bool records::UserInfo::ReadStored(std::string_view text) {
    // Blank text stops here because the mapper would log it as no object.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return false;
    return engine::FromJson(text, *this);
}

std::string records::UserInfo::ToJsonText() const {
    return engine::ToJson(*this);
}

}  // namespace farm
