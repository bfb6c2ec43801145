#pragma once
// UIManager: the one window manager of the scene, and the owner of the error overlay and its
// recovery.
//
// Windows are opened only by name through Show. The part of the name before its first '_'
// ("default", "note" or "event") picks one of three queues; each queue shows one window at a time
// and shows the next pending request only when the window's hide transition has ended (a queue
// learns that through the window's HideCallback). A request of the "event" queue dismisses the
// window that each of the other two queues shows at that moment, through that window's back
// button and without re-queueing it, and holds those queues until the event queue has run empty;
// a queue that shows nothing is not held. A request with a name that is no queue word, or that
// no window carries, is logged and dropped, so it never blocks its queue.
//
// The error overlay (error_ui.cpp): every failed request is reported once through ShowErroUI.
// On the player's own farm after the start-up, and while attempts are left, the overlay shows a
// "fixing" text while the recovery task reloads data, inventory and quests and rebuilds the
// client's state; otherwise it uploads an error log and offers one button that restarts the game.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/task.h"
#include "engine/json/json.h"
#include "game/core/interface_port.h"
#include "game/core/wallet_windows_port.h"
#include "game/records/www_records.h"

namespace engine {
class Animation;
class Button;
class Canvas;
class Image;
class Material;
class RectTransform;
class Text;
}  // namespace engine

namespace farm {

class BaseUIBehaviour;
class UIManager;

// The windows the manager holds a reference to, one field each (see UIManager).
class AboutTheGameUIBehaviour;
class AchievementsUIBehaviour;
class AdLoaderUIBehaviour;
class AdvancedSettingsUIBehaviour;
class AirBalloonOrdersArrivedUIBehaviour;
class AirBalloonOrdersAwayUIBehaviour;
class AnimalHouseUIBehaviour;
class AnimalsFairUIBehaviour;
class BankUIBehaviour;
class BuyConsumablesUIBehaviour;
class BuyResourcesRangeUIBehaviour;
class BuyResourcesUIBehaviour;
class ChefUIBehaviour;
class ConnectToFBUIBehaviour;
class CoopChangeLeagueUIBehaviour;
class CoopChatUIBehaviour;
class CoopEventTaskCompleteUIBehaviour;
class CoopEventUIBehaviour;
class CoopEventUserRankingUIBehaviour;
class CoopUnlockedUIBehaviour;
class DailyBonus5DayUIBehaviour;
class DailyBonusUIBehaviour;
class EventUIBehaviour;
class FarmNameUIBehaviour;
class FishingUIBehaviour;
class FortuneWheelUIBehaviour;
class HelicopterFlagCountUIBehaviour;
class HelicopterOrdersUIBehaviour;
class HintUIBehaviour;
class HudUIBehaviour;
class InventoryUIBehaviour;
class LanguageSettingsUIBehaviour;
class LeaderboardUIBehaviour;
class LevelInfoUIBehaviour;
class LevelUpUIBehaviour;
class MarketStandEditUIBehaviour;
class MarketStandLeftUIBehaviour;
class MarketStandPlayerUIBehaviour;
class MarketStandRightUIBehaviour;
class MessageDialogByDataUIBehaviour;
class MessageDialogUIBehaviour;
class NewspaperUIBehaviour;
class OrderBoardUIBehaviour;
class ParcelOpenUIBehaviour;
class ParcelReceiveUIBehaviour;
class PreloaderUIBehaviour;
class ProductionUIBehaviour;
class ProductionUpgradeUIBehaviour;
class QuestUIBehaviour;
class QuestsUIBehaviour;
class RateTheGameUIBehaviour;
class ReceivedUIBehaviour;
class SalesmanUIBehaviour;
class SelectSaveUIBehaviour;
class SettingsUIBehaviour;
class ShipOrdersArrivedUIBehaviour;
class ShipOrdersAwayUIBehaviour;
class ShopUIBehaviour;
class SocialUIBehaviour;
class StorageUIBehaviour;
class StorageUpgradeCompleteUIBehaviour;
class StorageUpgradeUIBehaviour;
class SupportUIBehaviour;
class TermsUIBehaviour;
class TossUIBehaviour;
class TutoriaHintUIBehaviour;
class TutorialShowUIBehaviour;
class UnlockFishingSpotUIBehaviour;
class UnlockUIBehaviour;
class UpdateRewardCollectBehaviour;
class UpdateRewardInfoBehaviour;
class VisitorUIBehaviour;

// One window request: the window's object name. `time` is always 1 and read by nobody.
struct UIManagerElem {
    std::string name_id;
    float time = 1;
};

// One window queue: the pending requests and the window it shows.
class UIQueEntity {
public:
    using Elem = UIManagerElem;

    // Pending requests in arrival order.
    std::vector<Elem> openQue;
    // The window this queue shows now; empty when it shows nothing.
    engine::Ref<BaseUIBehaviour> showingBaseUI;
    // Raised when Show finds nothing pending, and after every window it shows.
    engine::Event<> OnQueEmpty;
    engine::Event<> OnQueShow;

    // Appends the request; shows it at once when the queue shows nothing.
    void Add(const Elem& elem);
    // Shows the first pending request (nothing while paused). A request whose window does not
    // exist is logged and dropped, and the next one is tried.
    void Show();
    // Pauses this queue because a window arrived in `byQue`: dismisses the window it shows
    // through its back button, and resumes once `byQue` has run empty. A queue that shows nothing
    // is not paused.
    void PauseQue(UIQueEntity& byQue);
    // Drops the pending requests; the window shown stays.
    void Clear() { openQue.clear(); }
    bool isPaused() const { return m_IsPaused; }

private:
    friend class UIManager;
    engine::Ref<UIManager> m_Manager;
    int m_TypeId = 0;
    bool m_IsPaused = false;
};

// The core's wallet windows and interface ports (game/core/wallet_windows_port.h,
// game/core/interface_port.h) are this manager, through the windows it holds.
class UIManager : public engine::Behaviour,
                  public engine::SingletonAccess<UIManager>,
                  public WalletWindowsPort,
                  public InterfacePort {
public:
    using Elem = UIManagerElem;

    // Error classes of a failed request (the server client classifies them).
    using ErrorCode = records::ErrorCode;
    static const char* ErrorCodeName(ErrorCode code) { return records::ErrorCodeName(code); }

    // The queue words in queue-id order, and the character that ends a window name's queue word.
    static constexpr std::array<std::string_view, 3> TYPES = {"default", "note", "event"};
    static constexpr char TYPE_SEPARATOR = '_';
    static constexpr int QUE_DEFAULT = 0;
    static constexpr int QUE_NOTE = 1;
    static constexpr int QUE_EVENT = 2;
    // The seconds of game time the queue waits after the level-up window before its next window.
    static constexpr float LEVEL_UP_NEXT_DELAY = 0.6f;
    // The object name of the general message dialog window.
    static constexpr const char* MESSAGE_DIALOG_NAME = "default_message_dialog";
    // The object names of the two reward popups: rewardUI (opened through its queue) and
    // exchangeUI (shown outside the queues).
    static constexpr const char* REWARD_UI_NAME = "default_received";
    static constexpr const char* EXCHANGE_UI_NAME = "default_received_exchange";

    // One report of a failed request, as ShowErroUI received it.
    struct ErrorReport {
        ErrorCode code;
        std::string url;
        std::string text;
        std::string error;
    };

    UIManager();
    ~UIManager() override;
    UIManager(const UIManager&) = delete;

    // --- shared interface resources ------------------------------------------------------------
    // The canvas under which every window lives.
    engine::Ref<engine::Canvas> canvas;
    engine::RectTransform* canvasRectTransform() const;
    // The canvas scale factor (1 without a canvas).
    float canvasScaleFactor() const;
    engine::Ref<engine::Image> curtainBottom;
    // The curtain a message dialog darkens the game with.
    engine::Ref<engine::Image> curtainTop;
    engine::Ref<engine::Image> curtainSlide;
    engine::Ref<engine::Image> curtainDebug;
    std::shared_ptr<const engine::Material> brightnessIncMaterial;
    std::shared_ptr<const engine::Material> brightnessDecMaterial;
    // The material of the images of locked items.
    std::shared_ptr<const engine::Material> grayscaleMaterial;
    engine::Ref<HudUIBehaviour> hudUI;
    engine::Ref<HintUIBehaviour> hintUI;

    // --- the windows ---------------------------------------------------------------------------
    // Initialize fills the fields of the framework's own windows that are still empty (by type;
    // the general message dialog and the two reward popups by their names); the others are set by
    // whoever builds their windows.
    engine::Ref<ShopUIBehaviour> shopUI;
    engine::Ref<StorageUIBehaviour> storageUI;
    engine::Ref<OrderBoardUIBehaviour> orderBoardUI;
    engine::Ref<BuyResourcesUIBehaviour> buyResourcesUI;
    engine::Ref<BuyConsumablesUIBehaviour> buyConsumablesUI;
    engine::Ref<ShipOrdersArrivedUIBehaviour> shipOrdersArrivedUI;
    engine::Ref<ShipOrdersAwayUIBehaviour> shipOrdersAwayUI;
    engine::Ref<MarketStandLeftUIBehaviour> marketStandLeftUI;
    engine::Ref<MarketStandRightUIBehaviour> marketStandRightUI;
    engine::Ref<MarketStandEditUIBehaviour> marketStandEditUI;
    engine::Ref<NewspaperUIBehaviour> newspaperUI;
    engine::Ref<MarketStandPlayerUIBehaviour> marketStandPlayerUI;
    engine::Ref<AchievementsUIBehaviour> achievementsUI;
    engine::Ref<BankUIBehaviour> bankUI;
    engine::Ref<UnlockUIBehaviour> unlockUI;
    engine::Ref<AnimalHouseUIBehaviour> animalHouseUI;
    engine::Ref<AnimalsFairUIBehaviour> animalsFairUI;
    engine::Ref<ReceivedUIBehaviour> exchangeUI;
    engine::Ref<FishingUIBehaviour> fishingUI;
    engine::Ref<LeaderboardUIBehaviour> LeaderboardUI;
    engine::Ref<EventUIBehaviour> eventUI;
    engine::Ref<ParcelOpenUIBehaviour> parcelOpenUI;
    engine::Ref<ParcelReceiveUIBehaviour> parcelReceiveUI;
    engine::Ref<VisitorUIBehaviour> visitorUI;
    engine::Ref<QuestsUIBehaviour> questsUI;
    engine::Ref<QuestUIBehaviour> questUI;
    engine::Ref<PreloaderUIBehaviour> startUI;
    engine::Ref<MessageDialogUIBehaviour> messageDialogUI;
    engine::Ref<LevelUpUIBehaviour> levelUpUI;
    engine::Ref<MessageDialogUIBehaviour> landUnlockedUI;
    engine::Ref<TutoriaHintUIBehaviour> tutorialHintUI;
    engine::Ref<MessageDialogUIBehaviour> visitingUI;
    engine::Ref<ReceivedUIBehaviour> rewardUI;
    engine::Ref<ProductionUIBehaviour> productionUI;
    engine::Ref<FarmNameUIBehaviour> farmNameUIBehaviour;
    engine::Ref<SocialUIBehaviour> socialUI;
    engine::Ref<SettingsUIBehaviour> settingsUI;
    engine::Ref<SelectSaveUIBehaviour> selectSaveUI;
    engine::Ref<MessageDialogUIBehaviour> slideUI;
    engine::Ref<TutorialShowUIBehaviour> tutorialShowUI;
    engine::Ref<LevelInfoUIBehaviour> levelInfoUI;
    engine::Ref<DailyBonusUIBehaviour> dailyBonusUI;
    engine::Ref<ChefUIBehaviour> chefUI;
    engine::Ref<TossUIBehaviour> tossUI;
    engine::Ref<BuyResourcesRangeUIBehaviour> buyResourcesRangeUI;
    engine::Ref<SalesmanUIBehaviour> salesmanUI;
    engine::Ref<MessageDialogUIBehaviour> chefHintUI;
    engine::Ref<TermsUIBehaviour> termsUI;
    engine::Ref<AboutTheGameUIBehaviour> aboutTheGameUIBehaviour;
    engine::Ref<UpdateRewardCollectBehaviour> updateRewardCollectBehaviour;
    engine::Ref<UpdateRewardInfoBehaviour> updateRewardInfoBehaviour;
    engine::Ref<CoopUnlockedUIBehaviour> coopUnlockedUIBehaviour;
    engine::Ref<CoopChatUIBehaviour> coopChatUIBehaviour;
    engine::Ref<StorageUpgradeUIBehaviour> storageUpgradeUIBehaviour;
    engine::Ref<StorageUpgradeCompleteUIBehaviour> storageUpgradeCompleteUIBehaviour;
    engine::Ref<InventoryUIBehaviour> inventoryUIBehaviour;
    engine::Ref<AdvancedSettingsUIBehaviour> advancedSettingsUIBehaviour;
    engine::Ref<LanguageSettingsUIBehaviour> languageSettingsUIBehaviour;
    engine::Ref<SupportUIBehaviour> supportUIBehaviour;
    engine::Ref<RateTheGameUIBehaviour> rateTheGameUI;
    engine::Ref<ConnectToFBUIBehaviour> connectToFBUI;
    engine::Ref<CoopEventUIBehaviour> coopEventUI;
    engine::Ref<MessageDialogUIBehaviour> coopEventPointsHintUI;
    engine::Ref<CoopEventUserRankingUIBehaviour> coopEventUserRankingUI;
    engine::Ref<CoopEventTaskCompleteUIBehaviour> coopEventTaskCompleteUI;
    engine::Ref<AirBalloonOrdersArrivedUIBehaviour> airBalloonOrdersArrivedUI;
    engine::Ref<AirBalloonOrdersAwayUIBehaviour> airBalloonOrdersAwayUI;
    engine::Ref<DailyBonus5DayUIBehaviour> dailyBonus5DayUI;
    engine::Ref<HelicopterOrdersUIBehaviour> helicopterOrdersUI;
    engine::Ref<ProductionUpgradeUIBehaviour> productionUpgradeUI;
    engine::Ref<HelicopterFlagCountUIBehaviour> helicopterFlagCountUI;
    engine::Ref<CoopChangeLeagueUIBehaviour> coopChangeLeagueUI;
    engine::Ref<UnlockFishingSpotUIBehaviour> unlockFishingSpotUI;
    engine::Ref<AdLoaderUIBehaviour> adLoaderUI;
    engine::Ref<FortuneWheelUIBehaviour> fortuneWheelUI;
    engine::Ref<MessageDialogByDataUIBehaviour> messageDialogByDataUIBlocker;

    // The object name of the window a field holds; empty when the field is empty.
    template <class T>
    static std::string NameOf(const engine::Ref<T>& window) {
        const engine::GameObject* go = ObjectOf(window.handle());
        return go ? go->name : std::string();
    }
    // The object carrying the component a handle names (any component type); nullptr when gone.
    static engine::GameObject* ObjectOf(engine::ObjectHandle component);

    // --- the queues ----------------------------------------------------------------------------
    // Once, after the farm and the HUD exist: the queues, the registry of every window under the
    // canvas (each window initialised in scene order), the level-up handler and the drag
    // threshold.
    void Initialize();
    bool isInitialized() const { return m_Initialized; }

    // Requests the window with that object name; raises OnShow whether it shows or waits.
    void Show(std::string_view name);
    // Hides the window that queue `typeId` shows; `callback` runs when its hide transition has
    // ended (right after the queue's own hide handler), or at once when the queue shows nothing.
    void Hide(int typeId, std::function<void()> callback = {});
    // Drops the pending requests of all three queues; windows being shown stay.
    void ClearQue();
    // Queue 0 has no pending request and shows no window.
    bool emptyAndNotShowing() const;
    // The object name of the window queue 0 shows.
    std::optional<std::string> currentShowingBaseUIName() const;
    // The level-up window is the window of queue 0 and the queue is cleared after it.
    static bool IsCurrentWindowLevelUp();
    // Stands in for the level-up window in tests of features that skip their follow-ups
    // meanwhile; IsCurrentWindowLevelUp reads true while it is set.
    bool levelUpWindowShown = false;

    // Raised after every Show request.
    engine::Event<> OnShow;

    static std::string GetTypeName(std::string_view name);
    // The queue id of a queue word; -1 when it is none.
    static int GetTypeId(std::string_view typeName);
    // The queue of a queue word; nullptr when it is none.
    UIQueEntity* GetUIQue(std::string_view typeName);
    UIQueEntity& GetUIQue(int typeId) { return m_UIQues[static_cast<std::size_t>(typeId)]; }
    // The registry entry of a window name; nullptr when no window has that name.
    BaseUIBehaviour* GetBaseUI(std::string_view name) const;
    // Places a request in the queue its name chooses (Show without OnShow).
    void Add(const Elem& elem);

    // --- windows the start-up and the pause cover show outside the queues ---------------------
    // The object name of the update-reward window, opened through its queue.
    static constexpr const char* UPDATE_REWARD_COLLECT_NAME = "default_update_reward_collect";
    // The start window (the loading screen), shown or hidden with a transition of `duration`
    // seconds, or with the window's own transition when `duration` is negative.
    void ShowStartUI(float duration);
    void HideStartUI(float duration);
    // The terms window and the update-announcement window, shown directly.
    void ShowTermsUI();
    void ShowUpdateRewardInfo();
    // The advanced settings' toggles from the start-up data reply.
    void SetAdvancedSettingsToggles(const engine::JsonNode& dataReply);
    // Whether those windows are up, as the start-up and the pause cover set them.
    bool startUIActive = false;
    bool termsUIActive = false;
    bool updateRewardInfoActive = false;

    // --- the core's questions (InterfacePort, WalletWindowsPort; ui_manager.cpp) ---------------
    engine::Canvas* UICanvas() const override;
    bool InterfaceReady() const override { return isInitialized(); }
    bool TermsShown() const override { return termsUIActive; }
    bool RewardUpdateShown() const override { return updateRewardInfoActive; }
    // At once: the loading screen's transition of 0 seconds.
    void ShowStartScreen(bool shown) override;
    void ShowBank(std::string_view name_id) override;
    bool HasBuyResources() const override;
    void ShowBuyResources(const std::string& header, const std::string& description,
                          const std::vector<records::Item>& missing) override;
    void ShowBuyConsumables(std::string_view name_id) override;
    void ShowStorageFull(StorageEntity* storage) override;
    std::optional<std::vector<records::Item>> HeldLevelUpRewards() const override;
    std::optional<int> StoneInstant(std::string_view name_id) const override;

    // --- the error overlay (error_ui.cpp) ------------------------------------------------------
    // The overlay: a plain object above every window; its first button restarts the game and
    // its first clip player is the activity animation.
    engine::Ref<engine::GameObject> errorUI;
    engine::Ref<engine::Text> errorUIDescText;
    engine::Ref<engine::Text> errorUITileText;

    // Reports a failed request: `url` the request's address, `responseText` the reply's text,
    // `errorText` the transport's error text (empty for none). Every report is logged and kept
    // in errorReports; the overlay acts on it once `errorUI` is set.
    void ShowErroUI(ErrorCode errorCode, const std::string& url, const std::string& responseText,
                    const std::string& errorText);
    // The recovery task; only ShowErroUI starts it.
    engine::Task ErrorFix(ErrorCode errorCode);

    // Recovery attempts counted so far (connection_retry_times + 1 once the restart offer is up).
    int errorFixes() const { return m_ErrorFixes; }
    // The overlay offers the restart (the attempts are used up, or the start-up failed). Once
    // offered it stays offered until the scene is reloaded, whatever settings arrive later.
    bool isRestartOffered() const { return m_RestartOffer.has_value(); }
    // The report the restart offer acted on (the one whose class its text shows); none before.
    const std::optional<ErrorReport>& restartOfferReport() const { return m_RestartOffer; }
    bool isFixErrorDelay() const { return m_IsFixErrorDelay; }
    bool isErrorFixRunning() const;
    // The reports of this run, oldest first, and an event raised with each.
    std::vector<ErrorReport> errorReports;
    engine::Event<const ErrorReport&> onErrorShown;

private:
    void LevelUpHandler(int lvl);
    // The queue's hide handler of a window it showed.
    void OnQueWindowHidden(int typeId, BaseUIBehaviour* window);
    // The attempts the settings allow, never below 0.
    static int RetryTimes();
    void FindErrorParts();

    std::array<UIQueEntity, 3> m_UIQues;
    std::map<std::string, engine::Ref<BaseUIBehaviour>, std::less<>> m_BaseUIs;
    bool m_Initialized = false;
    engine::EventToken m_LevelUpToken = 0;

    bool m_ErrorUIInit = false;
    int m_ErrorFixes = 0;
    std::optional<ErrorReport> m_RestartOffer;
    bool m_IsWindowsHiding = false;
    bool m_IsFixErrorDelay = false;
    engine::Ref<engine::Button> m_ErrorButton;
    engine::Ref<engine::Animation> m_ErrorAnimation;
    engine::TaskHandle m_ErrorFixTask;

    friend class UIQueEntity;
    friend struct UIManagerTestAccess;
};

}  // namespace farm
