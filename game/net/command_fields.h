#pragma once
// The field order of the commands that carry fields of their own: "uid", the command's own
// fields, then "url_path".

#include <initializer_list>
#include <string>

#include "game/net/www_manager.h"

namespace farm {

inline WWWManager::Values CommandFieldsWith(const std::string& uid, std::initializer_list<std::string> own,
                                            const char* path) {
    WWWManager::Values values{WWWManager::FIELD_UID, uid};
    values.insert(values.end(), own);
    values.insert(values.end(), {WWWManager::FIELD_URL_PATH, path});
    return values;
}

}  // namespace farm
