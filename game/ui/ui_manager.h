#pragma once
// UIManager: the window manager (windows opened by name through three queues) and the owner of
// the error window and its recovery.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"

namespace engine {
class Canvas;
}

namespace farm {

class BankUIBehaviour;
class BuyConsumablesUIBehaviour;
class BuyResourcesUIBehaviour;
class LevelUpUIBehaviour;
class MessageDialogUIBehaviour;
class TossUIBehaviour;

class UIManager : public engine::Behaviour, public engine::SingletonAccess<UIManager> {
public:
    // Error classes of a failed request.
    enum class ErrorCode { Internet = 0, Server_1 = 1, Server_2 = 2, Server_False = 3, Server_Error = 4, Parse = 5 };

    static const char* ErrorCodeName(ErrorCode code) {
        switch (code) {
            case ErrorCode::Internet: return "Internet";
            case ErrorCode::Server_1: return "Server_1";
            case ErrorCode::Server_2: return "Server_2";
            case ErrorCode::Server_False: return "Server_False";
            case ErrorCode::Server_Error: return "Server_Error";
            case ErrorCode::Parse: return "Parse";
        }
        return "Unknown";
    }

    // One report of a failed request, as the error window receives it.
    struct ErrorReport {
        ErrorCode code;
        std::string url;
        std::string text;
        std::string error;
    };

    // The entry point of the error window. Until the window exists, the report is recorded,
    // logged (the address without credentials) and raised on onErrorShown.
    void ShowErroUI(ErrorCode code, const std::string& url, const std::string& text, const std::string& error) {
        engine::Log::Warning("UIManager.ShowErroUI ", ErrorCodeName(code), " ", engine::RedactUrl(url),
                             error.empty() ? "" : " (", error, error.empty() ? "" : ")");
        errorReports.push_back({code, url, text, error});
        onErrorShown.Invoke(errorReports.back());
    }

    // True while the level-up window is the current window of the default queue. Until the window
    // manager exists it reads the flag below.
    static bool IsCurrentWindowLevelUp() {
        UIManager* ui = Singleton();
        return ui != nullptr && ui->levelUpWindowShown;
    }

    // Requests the window with that object name. Until the window manager exists the request is
    // only logged.
    void Show(std::string_view name) { engine::Log::Debug("UIManager.Show ", name); }

    // Windows and panels that the game core fills or opens.
    engine::Ref<BankUIBehaviour> bankUI;
    engine::Ref<BuyConsumablesUIBehaviour> buyConsumablesUI;
    engine::Ref<BuyResourcesUIBehaviour> buyResourcesUI;
    engine::Ref<LevelUpUIBehaviour> levelUpUI;
    engine::Ref<MessageDialogUIBehaviour> messageDialogUI;
    engine::Ref<TossUIBehaviour> tossUI;
    // The interface canvas.
    engine::Ref<engine::Canvas> canvas;

    std::vector<ErrorReport> errorReports;
    engine::Event<const ErrorReport&> onErrorShown;
    bool levelUpWindowShown = false;

#include "game/ui/ui_manager_startup.inc"
};

}  // namespace farm
