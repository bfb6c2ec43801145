#pragma once
// The generic dialogs.
//
// MessageDialogUIBehaviour: a window with a header, a description, up to three buttons and either
// a picture or a character that speaks the text. Callers fill it with Set and open it by name
// through UIManager::Show (the tutorial shows its HUD dialog directly). It holds only the last
// Set. Setting `storageEntity` builds and requests the storage-full dialog that leads to the
// storage upgrade.
//
// MessageDialogByDataUIBehaviour: a dialog fed with request records that it shows strictly in
// arrival order, each after the previous one has hidden, optionally with a live countdown that
// closes the dialog when it runs out.
//
// RaycastBlockerUIBehaviour: an invisible click catcher (the back curtain of windows): it draws
// nothing but takes taps in its rectangle; a tap that turned into a drag is no click.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"
#include "game/ui/base_ui_behaviour.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class SkeletonGraphic;
class Sprite;
class Text;
}  // namespace engine

namespace farm {

class GrassBehaviour;
class StorageEntity;

class RaycastBlockerUIBehaviour final : public engine::Graphic,
                                        public engine::IPointerDownHandler,
                                        public engine::IPointerClickHandler,
                                        public engine::IBeginDragHandler,
                                        public engine::IDragHandler,
                                        public engine::IEndDragHandler {
public:
    // Set on a press; the camera reads and clears it for the tools panel's blocker.
    bool isPointerDown = false;
    engine::UIEvent<> OnClick;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override { m_IsDrag = true; }
    void OnDrag(engine::PointerEventData& e) override {}
    void OnEndDrag(engine::PointerEventData& e) override { m_IsDrag = false; }

protected:
    // Nothing is drawn; the rectangle still takes taps.
    void OnPopulateMesh(engine::VertexHelper& vh) override { vh.Clear(); }

private:
    bool m_IsDrag = false;
};

// Opens a link (the terms, the privacy policy, the store page) in the system browser. When the
// address may be opened but no browser could be started, the message dialog says so at once, over
// whatever window asked, with the address for the player to open elsewhere. True when the browser
// was asked.
bool OpenLinkInBrowser(std::string_view url);

class MessageDialogUIBehaviour : public engine::Behaviour, public BaseUIBehaviour::IInitialize {
public:
    using Callback = std::function<void()>;
    using SpritePtr = std::shared_ptr<const engine::Sprite>;
    static constexpr int DEFAULT_DESC_FONT_SIZE = 44;
    // Seconds after the show began at which the character replaces its still portrait.
    static constexpr float CHARACTER_SWAP_DELAY = 0.4f;

    // Template fields.
    engine::Ref<engine::GameObject> buttonsPanel;
    // The picture, or the character's still portrait.
    engine::Ref<engine::Image> background;
    engine::Ref<engine::SkeletonGraphic> skeletonGraphic;
    engine::Ref<engine::Text> headerText;
    // What frames the header (its ribbon), shown only with a header: a dialog without one shows
    // no empty ribbon. Optional.
    engine::Ref<engine::GameObject> headerPanel;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Button> okButton;
    engine::Ref<engine::Button> defaultButton;
    engine::Ref<engine::Button> defaultButton2;
    engine::Ref<engine::Button> backButton2;

    // Run time.
    engine::Ref<BaseUIBehaviour> baseUI;
    std::string lastSkeletonNameId;
    bool needCharacterSwap = false;
    Callback OnOk;
    Callback OnDefault;
    Callback HideCallback;

    void Initialize(BaseUIBehaviour* baseUI) override;

    void Set(const std::string& header, const std::string& description, const std::string& okText,
             const std::string& defaultText, Callback onOk, Callback onDefault, Callback hideCallback,
             bool curtain, SpritePtr sprite, const std::string& character, int descFontSize,
             bool isTopPosition);
    void SetBase(const std::string& header, const std::string& description, const std::string& okText,
                 const std::string& defaultText, const std::string& defaultText2, Callback onOk,
                 Callback onDefault, const Callback& onDefault2, Callback hideCallback, bool curtain,
                 SpritePtr sprite, const std::string& character, bool backButton2Shown, int descFontSize,
                 bool isTopPosition);

    // Shows the window directly, outside the queues.
    void Show();
    void Hide();

    // Builds and requests the storage-full dialog for a storage that lacks room; its ok button
    // leads to the storage's upgrade window.
    void SetStorageEntity(StorageEntity* storage);
    // The storage the dialog was last built for.
    StorageEntity* storageEntity() const { return m_StorageEntity; }

private:
    void PlaceDescriptionPanel(bool isTopPosition);
    static void SetLabel(const engine::Ref<engine::Text>& label, const std::string& text);

    engine::Ref<engine::Text> m_OkButtonText;
    engine::Ref<engine::Text> m_DefaultButtonText;
    engine::Ref<engine::Text> m_DefaultButton2Text;
    SpritePtr m_Sprite;
    StorageEntity* m_StorageEntity = nullptr;
};

class MessageDialogByDataUIBehaviour : public engine::Behaviour,
                                       public BaseUIBehaviour::IInitialize,
                                       public BaseUIBehaviour::IPreInitialize {
public:
    using Callback = std::function<void()>;
    using SpritePtr = std::shared_ptr<const engine::Sprite>;

    // One dialog request.
    struct Data {
        std::string header;
        std::string description;
        std::string okText;        // empty hides the ok button
        std::string defaultText;   // empty hides the default button
        std::string defaultText2;  // empty hides the second default button
        Callback OnOk;
        Callback OnDefault;     // run by both default buttons
        Callback OnDefault2;    // carried with the record
        Callback HideCallback;  // run when this record's dialog has hidden
        bool curtain = false;
        SpritePtr sprite;
        bool backButton2 = false;
        int descFontSize = 44;
        bool isTopPosition = false;
        engine::Ref<GrassBehaviour> grassBehaviour;
        bool hasTimer = false;
        double timerEndTime = 0;       // server seconds
        std::string localeTimeString;  // text key, {0} = the time left
        bool needShowNow = false;
    };

    // Template fields.
    engine::Ref<engine::GameObject> buttonsPanel;
    engine::Ref<engine::Image> background;
    engine::Ref<engine::RectTransform> descriptionPanel;
    engine::Ref<engine::Text> headerText;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Button> okButton;
    engine::Ref<engine::Button> defaultButton;
    engine::Ref<engine::Button> defaultButton2;
    engine::Ref<engine::Button> backButton2;
    float descriptionTopSizeY = 160;
    float descriptionTopPositionY = 100;

    // Run time.
    engine::Ref<BaseUIBehaviour> baseUI;
    std::vector<std::shared_ptr<Data>> dataList;
    std::shared_ptr<Data> currentData;
    int descriptionDefaultPositionX = 1090;
    float descriptionDefaultPositionY = 0;
    float descriptionDefaultSizeY = 0;
    engine::Ref<GrassBehaviour> grassBehaviour;
    Callback OnOk;
    Callback OnDefault;
    Callback HideCallback;

    void PreInitialize(BaseUIBehaviour* baseUI) override;
    void Initialize(BaseUIBehaviour* baseUI) override;

    // Shows the record now, or after the records before it when one is shown.
    void SetData(Data data);
    void ShowData(std::shared_ptr<Data> data);
    void SetBase(const Data& data);
    // The countdown: the time left in the description, or the dialog hides when it has run out.
    void PerSecondUpdate();
    void Show();
    void Hide();

private:
    void SubscribeTick(bool subscribe);

    engine::Ref<engine::Image> m_OriginCurtain;
    engine::Ref<engine::Text> m_OkButtonText;
    engine::Ref<engine::Text> m_DefaultButtonText;
    engine::Ref<engine::Text> m_DefaultButton2Text;
    engine::EventToken m_TickToken = 0;
};

}  // namespace farm
