/*
 * Fills, shows and hides message dialogs, and opens links with a dialog as the answer when no
 * browser starts. Two dialog kinds share the same button wiring: one is filled directly by its
 * caller and keeps a single message, the other takes message records and lets further ones wait
 * until the current one is hidden. Both must be initialized before they are filled, because
 * initialization stores the window and looks up the button labels that filling writes to. A button
 * press runs the callback stored by the latest fill and then hides the dialog. In the record-based
 * kind, hiding also ends the countdown, releases the selected patch and loads the next waiting
 * record.
 */
#include "game/ui/message_ui.h"

#include <optional>

#include "engine/anim/skeleton.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/audio_manager.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/time_manager.h"
#include "game/ui/hud_face.h"
#include "game/ui/storage_building_port.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"
#include "game/ui/window_faces.h"

namespace farm {

namespace {

// The text that gives a link's address: long enough to be read whole at this size.
constexpr int LINK_DESC_FONT_SIZE = 32;

// A missing button gives nullptr, which is stored as an empty reference; the label setters skip
// it, so a dialog may be built without some of its buttons.
engine::Text* FirstText(engine::Button* button) {
    return button ? button->GetComponentInChildren<engine::Text>(true) : nullptr;
}

// Switches the button's whole game object, so its label disappears with it.
void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
    if (engine::Button* b = button.Get()) b->gameObject()->SetActive(shown);
}

// Adds a listener without removing earlier ones, so calling it twice for one button would run the
// action twice per click. Initialization is the place for it, not the filling of a dialog.
void OnClick(const engine::Ref<engine::Button>& button, std::function<void()> action) {
    if (engine::Button* b = button.Get()) b->onClick.AddListener(std::move(action));
}

// The hide callback and the three buttons, wired alike on both dialog kinds: the ok and the two
// default buttons run their action, then hide the dialog.
template <class Dialog>
void WireButtons(Dialog* dialog, BaseUIBehaviour* window) {
    // The listeners outlive this call, so they keep a reference that is resolved again at each
    // event. If the dialog is gone by then, Get gives nullptr and the listener does nothing.
    const engine::Ref<Dialog> self(dialog);
    // The callback is looked up when the window hides, not when the listener is added, so a
    // callback stored later by a fill takes effect without any rewiring.
    window->HideCallback.AddListener([self] {
        Dialog* d = self.Get();
        if (d != nullptr && d->HideCallback) d->HideCallback();
    });
    OnClick(dialog->okButton, [self] {
        Dialog* d = self.Get();
        if (d == nullptr) return;
        // The action runs before Hide. In the record-based dialog this matters: a message
        // requested from inside the action finds the current one still set, joins the waiting
        // list, and is then picked up by the Hide below.
        if (d->OnOk) d->OnOk();
        d->Hide();
    });
    auto onDefault = [self] {
        Dialog* d = self.Get();
        if (d == nullptr) return;
        if (d->OnDefault) d->OnDefault();
        d->Hide();
    };
    OnClick(dialog->defaultButton, onDefault);
    OnClick(dialog->defaultButton2, onDefault);
}

// Without a UI manager or a canvas transform the screen's pixel height stands in, so callers get a
// usable height early in start-up too.
float CanvasHeight() {
    const UIManager* ui = UIManager::Singleton();
    const engine::RectTransform* rt = ui ? ui->canvasRectTransform() : nullptr;
    return rt ? rt->size().y : static_cast<float>(engine::Screen::height());
}

// Dialogs come to rest centred vertically.
void CenterVertically(BaseUIBehaviour* baseUI) {
    if (baseUI == nullptr) return;
    // A whole number of pixels: half the screen height, rounded down.
    const int middle = engine::Screen::height() / 2;
    // Only y changes; x stays where the window already was.
    baseUI->SetPosition({baseUI->position().x, static_cast<float>(middle)});
}

// The description's panel: its height and its vertical place under a top anchor of the canvas.
void PlacePanel(engine::RectTransform* panel, float height, float y) {
    if (panel == nullptr) return;
    panel->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
    const engine::Vector2 p = panel->anchoredPosition();
    panel->SetAnchoredPosition({p.x, y});
}

}  // namespace

// --- RaycastBlockerUIBehaviour -------------------------------------------------------------------

void RaycastBlockerUIBehaviour::OnPointerDown(engine::PointerEventData& e) {
    // The flag is set even when there is no initialized audio manager to play the click.
    isPointerDown = true;
    if (AudioManager* audio = AudioManager::Singleton(); audio && audio->isInitialized())
        audio->Play(AudioManager::UI_CLICK);
}

void RaycastBlockerUIBehaviour::OnPointerClick(engine::PointerEventData& e) {
    // A click is passed on only while the drag flag is clear, so a press that became a drag does
    // not trigger the action.
    if (!m_IsDrag) OnClick.Invoke();
}

// --- links ---------------------------------------------------------------------------------------

bool OpenLinkInBrowser(std::string_view url) {
    if (!engine::Os::IsOpenableUrl(url)) return engine::Os::OpenUrl(url);  // refused, and logged
    if (engine::Os::OpenUrl(url)) return true;
    UIManager* ui = UIManager::Singleton();
    MessageDialogUIBehaviour* dialog = ui ? ui->messageDialogUI.Get() : nullptr;
    // The caller gets false here as well; the log is then the only trace of the failure.
    if (dialog == nullptr) {
        engine::Log::Warning("OpenLinkInBrowser: no message dialog to say that no browser could be started");
        return false;
    }
    // The address is put into the description so the player can still read it. The empty second
    // label means no default button, and the empty callbacks leave OK with nothing to do but hide
    // the dialog.
    dialog->Set(UIText("OPEN_LINK_ERROR_TITLE"), UIText("OPEN_LINK_ERROR_DESC", url),
                UIText("NOTIFICATION_WINDOW_BUTTON_OK"), "", {}, {}, {}, false, nullptr, "",
                LINK_DESC_FONT_SIZE, false);
    // The window that holds the link stays open under the dialog: through the queue the dialog
    // would wait for it to close.
    dialog->Show();
    // Showing the dialog does not count as success: true is returned only when a browser was
    // started.
    return false;
}

// --- MessageDialogUIBehaviour --------------------------------------------------------------------

void MessageDialogUIBehaviour::SetLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->SetText(text);
}

void MessageDialogUIBehaviour::Initialize(BaseUIBehaviour* window) {
    baseUI = window;
    engine::Ref<MessageDialogUIBehaviour> self(this);
    auto hide = [self] {
        if (MessageDialogUIBehaviour* d = self.Get()) d->Hide();
    };
    OnClick(window->backButton, hide);
    OnClick(backButton2, hide);

    // Filling the dialog decides whether a character is used; this listener acts on it at each
    // showing. The still portrait comes first and the animated skeleton replaces it after
    // CHARACTER_SWAP_DELAY.
    window->ShowAction.AddListener([self] {
        MessageDialogUIBehaviour* d = self.Get();
        if (d == nullptr || !d->needCharacterSwap) return;
        if (engine::Image* portrait = d->background.Get()) portrait->gameObject()->SetActive(true);
        if (engine::SkeletonGraphic* skeleton = d->skeletonGraphic.Get())
            skeleton->gameObject()->SetActive(false);
        d->StartCoroutine(MainManager::DelayedInvoke(
                              [self] {
                                  // The dialog can be destroyed during the delay, so it is
                                  // resolved again here instead of reusing the pointer from the
                                  // outer listener.
                                  MessageDialogUIBehaviour* dialog = self.Get();
                                  if (dialog == nullptr) return;
                                  if (engine::Image* p = dialog->background.Get())
                                      p->gameObject()->SetActive(false);
                                  if (engine::SkeletonGraphic* s = dialog->skeletonGraphic.Get())
                                      s->gameObject()->SetActive(true);
                              },
                              CHARACTER_SWAP_DELAY),
                          "MessageDialog.CharacterSwap");
    });
    WireButtons(this, window);
    // The labels are looked up once, here. Set called before this point would find empty
    // references and leave the button texts unchanged.
    m_OkButtonText = FirstText(okButton.Get());
    m_DefaultButtonText = FirstText(defaultButton.Get());
    m_DefaultButton2Text = FirstText(defaultButton2.Get());
}

// The short form of SetBase: it passes an empty second default label and false for the extra back
// button, so both are hidden even if an earlier fill had shown them.
void MessageDialogUIBehaviour::Set(const std::string& header, const std::string& description,
                                   const std::string& okText, const std::string& defaultText, Callback onOk,
                                   Callback onDefault, Callback hideCallback, bool curtain, SpritePtr sprite,
                                   const std::string& character, int descFontSize, bool isTopPosition) {
    SetBase(header, description, okText, defaultText, "", std::move(onOk), std::move(onDefault), {},
            std::move(hideCallback), curtain, std::move(sprite), character, false, descFontSize,
            isTopPosition);
}

// The panel is the parent of the description text; without one nothing is moved. The cases are
// tried in order, so a top position wins even for the tutorial and slide dialogs, and a dialog
// that matches none keeps its panel as it is.
void MessageDialogUIBehaviour::PlaceDescriptionPanel(bool isTopPosition) {
    engine::Text* description = descriptionText.Get();
    engine::Transform* parent = description ? description->transform()->parent() : nullptr;
    engine::RectTransform* panel =
        parent ? parent->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (panel == nullptr) return;
    const float canvasHeight = CanvasHeight();
    const UIManager* ui = UIManager::Singleton();
    const HudFace* hud = HudFace::Singleton();
    if (isTopPosition) {
        if (const engine::RectTransform* c = ui ? ui->canvasRectTransform() : nullptr) {
            const engine::Rect r = c->rect();
            engine::Log::Debug("MessageDialog: canvas rect ", r.x, " ", r.y, " ", r.width, " ", r.height);
        }
        // Here y grows upwards from the canvas bottom, so subtracting puts the panel near the top:
        // a canvas 1080 high gives y = 980.
        PlacePanel(panel, 160, canvasHeight - 100);
    } else if (hud != nullptr && hud->tutorialDialog() == handle()) {
        PlacePanel(panel, 215, 185);
    } else if (ui != nullptr && ui->slideUI.Get() == this) {
        // Both numbers are scaled from a canvas 1080 high. At 1080 the panel is 152 high at y =
        // 33; at 2160 it is 304 high at y = 66.
        PlacePanel(panel, canvasHeight * 152 / 1080, canvasHeight * 33 / 1080);
    }
}

void MessageDialogUIBehaviour::SetBase(const std::string& header, const std::string& description,
                                       const std::string& okText, const std::string& defaultText,
                                       const std::string& defaultText2, Callback onOk, Callback onDefault,
                                       const Callback& onDefault2, Callback hideCallback, bool curtain,
                                       SpritePtr sprite, const std::string& character, bool backButton2Shown,
                                       int descFontSize, bool isTopPosition) {
    if (engine::Text* t = headerText.Get()) t->SetText(header);
    // The ribbon is hidden along with an empty header, so no blank strip is left above the
    // message.
    if (engine::GameObject* ribbon = headerPanel.Get()) ribbon->SetActive(!header.empty());
    if (engine::Text* t = descriptionText.Get()) {
        t->SetText(description);
        t->SetFontSize(descFontSize);
        t->gameObject()->SetActive(!description.empty());
    }
    PlaceDescriptionPanel(isTopPosition);

    SetLabel(m_OkButtonText, okText);
    SetLabel(m_DefaultButtonText, defaultText);
    SetLabel(m_DefaultButton2Text, defaultText2);
    // An empty label doubles as the request for no button, so callers need no separate flags. An
    // unused button left over from the previous message is switched off the same way.
    SetShown(okButton, !okText.empty());
    SetShown(defaultButton, !defaultText.empty());
    SetShown(defaultButton2, !defaultText2.empty());

    // Cleared first, so a message without a usable skeleton cannot inherit the swap from the
    // message before it.
    needCharacterSwap = false;
    // Kept for Hide, which uses it to decide whether the portrait stays on once the skeleton is
    // switched off.
    m_Sprite = sprite;
    if (engine::Image* portrait = background.Get()) {
        std::shared_ptr<const engine::SkeletonData> data;
        // The asset name is built from the character id: "mary" loads "character_mary". An empty
        // id loads nothing and leads to the plain portrait below.
        if (!character.empty())
            data = MainManager::LoadSkeletonDataAsset("character_" + character, "character", true);
        engine::SkeletonGraphic* skeleton = skeletonGraphic.Get();
        if (data != nullptr && skeleton != nullptr) {
            // Rebuilding the skeleton is skipped when the same character speaks again. The id is
            // recorded only after a rebuild, so it names what the graphic currently holds.
            if (character != lastSkeletonNameId) {
                skeleton->Clear();
                skeleton->SetSkeletonData(data);
                skeleton->startingAnimation = "idle";
                skeleton->startingLoop = true;
                skeleton->Initialize(true);
                engine::RectTransform* rt = skeleton->gameObject()->GetComponent<engine::RectTransform>();
                // Position and scale are set per character, and a negative x scale mirrors the
                // figure. An id other than these two keeps the placement that the previous
                // character left.
                if (rt != nullptr && character == "mary") {
                    rt->SetAnchoredPosition({347, -100});
                    rt->SetLocalScale({-1.26f, 1.26f, 1});
                } else if (rt != nullptr && character == "john") {
                    rt->SetAnchoredPosition({347, -102});
                    rt->SetLocalScale({-0.68f, 0.68f, 1});
                }
                lastSkeletonNameId = character;
            }
            portrait->SetSprite(sprite);
            portrait->gameObject()->SetActive(true);
            // The skeleton stays off until the show listener's delayed swap; here it is only
            // prepared.
            skeleton->gameObject()->SetActive(false);
            needCharacterSwap = true;
        } else {
            // No character, no skeleton data or no skeleton graphic all end here, with the sprite
            // alone. A null sprite hides the portrait instead of drawing an empty image.
            portrait->gameObject()->SetActive(true);
            if (skeleton != nullptr) skeleton->gameObject()->SetActive(false);
            portrait->SetSprite(sprite);
            if (sprite == nullptr) portrait->gameObject()->SetActive(false);
        }
    }

    if (engine::GameObject* panel = buttonsPanel.Get())
        panel->SetActive(!okText.empty() || !defaultText.empty());
    SetShown(backButton2, backButton2Shown);

    // All three callbacks are replaced at every fill, so an empty one also clears what the
    // previous message had stored.
    OnOk = std::move(onOk);
    OnDefault = std::move(onDefault);
    HideCallback = std::move(hideCallback);

    BaseUIBehaviour* window = baseUI.Get();
    if (window != nullptr) {
        const UIManager* ui = UIManager::Singleton();
        // Without a curtain the window gets an empty reference, which removes the one a previous
        // message may have set.
        window->curtainImage = curtain && ui ? ui->curtainTop : engine::Ref<engine::Image>();
    }
    CenterVertically(window);
}

void MessageDialogUIBehaviour::Show() {
    if (BaseUIBehaviour* window = baseUI.Get()) window->Show();
}

void MessageDialogUIBehaviour::Hide() {
    // Undoes the swap made while showing: the skeleton goes off and the portrait returns if the
    // message had a sprite, so the next showing starts from the still picture.
    if (engine::SkeletonGraphic* skeleton = skeletonGraphic.Get()) skeleton->gameObject()->SetActive(false);
    if (engine::Image* portrait = background.Get()) portrait->gameObject()->SetActive(m_Sprite != nullptr);
    if (BaseUIBehaviour* window = baseUI.Get()) window->Hide();
}

// --- the storage-full dialog ----------------------------------------------------------------------

// The farming answers what the dialog reads of the storage's building and opens the upgrade
// (StorageBuildingPort); without the farming the storage reads as having no building.
void MessageDialogUIBehaviour::SetStorageEntity(StorageEntity* storage) {
    m_StorageEntity = storage;
    const std::optional<StorageBuildingPort::Building> building =
        engine::Port<StorageBuildingPort>::Get().FullStorageBuilding(storage);
    if (!building) {
        engine::Log::Warning("MessageDialog: a full storage without a building on the map gets no dialog");
        return;
    }
    const std::string name = UIText(building->nameId);
    // This runs at the button press, long after the function has returned, so the building is
    // copied into the lambda instead of referring to the local optional.
    auto onOk = [storage, found = *building] {
        if (!engine::Port<StorageBuildingPort>::Get().OfferStorageUpgrade(storage, found))
            engine::Log::Warning("MessageDialog: no storage upgrade window to open");
    };
    // At the top level there is no next price: the dialog still warns, with a plain OK and no
    // upgrade offered.
    const bool canUpgrade = building->canUpgrade;
    // The choice of texts and action hangs on one flag. With it set, the ok button carries the
    // upgrade label and the action; without it, the plain label and an empty function, so pressing
    // it merely hides the dialog.
    SetBase(
        UIText("INVENTORY_NOTIFICATION_WINDOW_TITLE", name),
        UIText(canUpgrade ? "INVENTORY_NOTIFICATION_WINDOW_DESC" : "INVENTORY_NOTIFICATION_WINDOW_DESC_MAX",
               name),
        UIText(canUpgrade ? "INVENTORY_NOTIFICATION_WINDOW_UPGRADE_BUTTON" : "NOTIFICATION_WINDOW_BUTTON_OK"),
        "", "", canUpgrade ? std::function<void()>(onOk) : std::function<void()>(), {}, {}, {}, false,
        nullptr, "", false, DEFAULT_DESC_FONT_SIZE, false);
    UIManager* ui = UIManager::Singleton();
    if (ui == nullptr) return;
    ui->Hide(UIManager::QUE_DEFAULT);
    CenterVertically(baseUI.Get());
    ui->Show(gameObject()->name);
}

// --- MessageDialogByDataUIBehaviour --------------------------------------------------------------

namespace {
// The patch a dialog is about, through its selection; nullptr when none is set or it is gone.
SelectionFace* Selection(const engine::Ref<GrassBehaviour>& patch) {
    // The handle is resolved to a general object and then cast to the selection interface. The
    // cast passes a null through and also gives null for an object without that interface, so
    // callers need a single check.
    return dynamic_cast<SelectionFace*>(engine::Object::Resolve(patch.handle()));
}
}  // namespace

// Storing the window ahead of full initialization lets SetData reach it and call
// CheckIsInitialized.
void MessageDialogByDataUIBehaviour::PreInitialize(BaseUIBehaviour* window) {
    baseUI = window;
}

void MessageDialogByDataUIBehaviour::Initialize(BaseUIBehaviour* window) {
    baseUI = window;
    // Remembered because filling clears the window's curtain for a message that wants none; a
    // later message that does want it gets it back from here.
    m_OriginCurtain = window->curtainImage;
    engine::Ref<MessageDialogByDataUIBehaviour> self(this);
    auto hide = [self] {
        if (MessageDialogByDataUIBehaviour* d = self.Get()) d->Hide();
    };
    OnClick(window->backButton, hide);
    OnClick(backButton2, hide);
    window->ShowAction.AddListener([self] {
        MessageDialogByDataUIBehaviour* d = self.Get();
        if (d == nullptr) return;
        // The hide callback is taken at showing, not in SetBase. Hide may load the next record
        // before it hides the window, and replacing the callback during that load would lose the
        // one that belongs to the message being closed.
        if (d->currentData) d->HideCallback = d->currentData->HideCallback;
        if (SelectionFace* grass = Selection(d->grassBehaviour)) grass->ActivateSelection();
    });
    WireButtons(this, window);
    m_OkButtonText = FirstText(okButton.Get());
    m_DefaultButtonText = FirstText(defaultButton.Get());
    m_DefaultButton2Text = FirstText(defaultButton2.Get());

    // A panel assigned beforehand is kept; otherwise the parent of the description text serves as
    // the panel.
    if (!descriptionPanel) {
        engine::Text* description = descriptionText.Get();
        engine::Transform* parent = description ? description->transform()->parent() : nullptr;
        if (parent != nullptr) descriptionPanel = parent->gameObject()->GetComponent<engine::RectTransform>();
    }
    if (const engine::RectTransform* panel = descriptionPanel.Get()) {
        descriptionDefaultPositionY = panel->anchoredPosition().y;
        descriptionDefaultSizeY = panel->size().y;
    }
}

// Shows the record at once if no message is current, otherwise queues it. Three calls in a row
// with A, B and C show A and leave B and C waiting; hiding A then loads B.
void MessageDialogByDataUIBehaviour::SetData(Data data) {
    // Must come before ShowData, since SetBase writes through the label references that Initialize
    // fills.
    if (BaseUIBehaviour* window = baseUI.Get()) window->CheckIsInitialized();
    auto record = std::make_shared<Data>(std::move(data));
    if (currentData) {
        dataList.push_back(std::move(record));
    } else {
        ShowData(std::move(record));
    }
}

void MessageDialogByDataUIBehaviour::ShowData(std::shared_ptr<Data> data) {
    if (!data) return;
    // Stored before SetBase runs, because the timer update called from there reads the end time
    // and the text key from currentData.
    currentData = std::move(data);
    SetBase(*currentData);
}

void MessageDialogByDataUIBehaviour::SubscribeTick(bool subscribe) {
    TimeManager* time = TimeManager::Singleton();
    if (time == nullptr) return;
    // The old subscription is dropped before a new one is added, so repeated calls leave at most
    // one tick per dialog. A token of 0 means that none is registered. Without a time manager the
    // call changes nothing.
    time->UpdatePerSecondAction.Remove(m_TickToken);
    m_TickToken = 0;
    if (!subscribe) return;
    engine::Ref<MessageDialogByDataUIBehaviour> self(this);
    m_TickToken = time->UpdatePerSecondAction.Add([self] {
        if (MessageDialogByDataUIBehaviour* d = self.Get()) d->PerSecondUpdate();
    });
}

void MessageDialogByDataUIBehaviour::SetBase(const Data& data) {
    if (engine::Text* t = headerText.Get()) t->SetText(data.header);
    if (engine::Text* t = descriptionText.Get()) {
        t->SetFontSize(data.descFontSize);
        // A timer message needs a non-empty description too: the countdown is written into this
        // same text, and the timer update does not switch the object on.
        t->gameObject()->SetActive(!data.description.empty());
        t->SetAlignment(engine::TextAnchor::MiddleCenter);
    }
    if (data.isTopPosition)
        PlacePanel(descriptionPanel.Get(), descriptionTopSizeY, CanvasHeight() - descriptionTopPositionY);
    if (engine::Text* t = descriptionText.Get()) t->SetText(data.description);
    // The update is called directly as well, so the countdown replaces the description immediately
    // instead of after the first second.
    if (data.hasTimer) {
        SubscribeTick(true);
        PerSecondUpdate();
    }

    auto label = [](const engine::Ref<engine::Text>& l, const std::string& text) {
        if (engine::Text* t = l.Get()) t->SetText(text);
    };
    label(m_OkButtonText, data.okText);
    label(m_DefaultButtonText, data.defaultText);
    label(m_DefaultButton2Text, data.defaultText2);
    SetShown(okButton, !data.okText.empty());
    SetShown(defaultButton, !data.defaultText.empty());
    SetShown(defaultButton2, !data.defaultText2.empty());
    if (engine::GameObject* panel = buttonsPanel.Get())
        panel->SetActive(!data.okText.empty() || !data.defaultText.empty());
    SetShown(backButton2, data.backButton2);
    if (engine::Image* picture = background.Get()) {
        picture->SetSprite(data.sprite);
        picture->gameObject()->SetActive(data.sprite != nullptr);
    }

    // The callbacks and the patch are copied into the dialog because Hide releases the record
    // first and still needs the patch afterwards.
    OnOk = data.OnOk;
    OnDefault = data.OnDefault;
    grassBehaviour = data.grassBehaviour;
    BaseUIBehaviour* window = baseUI.Get();
    // The window's own curtain is put back or taken away for each message, so the choice does not
    // carry over from the previous one.
    if (window != nullptr)
        window->curtainImage = data.curtain ? m_OriginCurtain : engine::Ref<engine::Image>();
    CenterVertically(window);
    // An urgent message shows its window directly. Others go through the UI manager by the game
    // object's name, and without a manager they are filled but not shown.
    if (data.needShowNow) {
        if (window != nullptr) window->Show();
    } else if (UIManager* ui = UIManager::Singleton()) {
        ui->Show(gameObject()->name);
    }
}

void MessageDialogByDataUIBehaviour::PerSecondUpdate() {
    if (!currentData) return;
    const TimeManager* time = TimeManager::Singleton();
    // The time left is computed afresh from the stored end time at each call, so a late or skipped
    // tick does not make the countdown drift.
    const double left = time ? time->GetLeftTime(currentData->timerEndTime) : 0.0;
    if (left > 0) {
        const MainManager* main = MainManager::Singleton();
        const std::string timeText = main ? main->SecondsAuto2MaxNoLeadingZeroes(left) : std::string();
        if (engine::Text* t = descriptionText.Get())
            t->SetText(UIText(currentData->localeTimeString, timeText));
        return;
    }
    // Expiry takes the same path as closing by hand, including the move to the next waiting
    // record.
    SubscribeTick(false);
    Hide();
}

void MessageDialogByDataUIBehaviour::Show() {
    if (BaseUIBehaviour* window = baseUI.Get()) window->Show();
}

void MessageDialogByDataUIBehaviour::Hide() {
    // With no current record, a SetData call that finds the waiting list empty shows its message
    // at once instead of queueing it.
    currentData.reset();
    if (engine::Image* picture = background.Get())
        picture->gameObject()->SetActive(picture->sprite() != nullptr);
    // Balances the activation done by the show listener. The patch reference is dropped
    // afterwards, so a second Hide has no selection to switch off.
    if (SelectionFace* grass = Selection(grassBehaviour)) grass->DeactivateSelection();
    grassBehaviour.Reset();
    SubscribeTick(false);
    // Loading comes after the cleanup above: ShowData sets a new record, patch and possibly a
    // tick, and clearing those later would wipe the new message's state. Records are taken from
    // the front, in the order they were requested.
    if (!dataList.empty()) {
        std::shared_ptr<Data> next = dataList.front();
        dataList.erase(dataList.begin());
        ShowData(std::move(next));
    }
    if (BaseUIBehaviour* window = baseUI.Get()) window->Hide();
}

}  // namespace farm
