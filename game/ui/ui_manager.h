#pragma once
// UIManager: the window manager (windows opened by name through three queues) and the owner of
// the error window and its recovery.

#include <string>
#include <string_view>

#include "engine/core/game_object.h"

namespace farm {

class UIManager : public engine::Behaviour, public engine::SingletonAccess<UIManager> {
public:
    // Error classes of a failed request.
    enum class ErrorCode { Internet = 0, Server_1 = 1, Server_2 = 2, Server_False = 3, Server_Error = 4, Parse = 5 };
};

}  // namespace farm
