// The message dialogs: buttons by their texts, the character that replaces its portrait, records
// shown one after another, the storage-full dialog leading to the upgrade, and the click catcher.

#include <filesystem>
#include <fstream>

#include "engine/anim/skeleton.h"
#include "engine/assets/resources.h"
#include "engine/core/input.h"
#include "engine/ui/event_system.h"
#include "game/core/localization_manager.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/time_manager.h"
#include "game/farming/storage_upgrade_ui_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/map_objects_manager.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/message_ui.h"
#include "game/ui/ui_manager.h"
#include "window_fixture.h"

namespace {

using farm::MessageDialogByDataUIBehaviour;
using farm::MessageDialogUIBehaviour;

// Reads the button's own switch and not whether it is visible on screen, so it also answers while
// the window or the row of buttons is hidden.
bool Shown(const engine::Ref<engine::Button>& button) {
    return button->gameObject()->activeSelf();
}

// The parts both dialog components have, filled into either.
template <class Dialog>
void BuildDialog(Dialog* dialog, engine::RectTransform* root) {
    // A template, because the two dialog types merely have fields of the same names here. A part
    // that only one of them has must be added outside, as the character is.
    dialog->headerText = engine::CreateUIRect("Header", root)->gameObject()->AddComponent<engine::Text>();
    engine::RectTransform* panel = engine::CreateUIRect("DescriptionPanel", root);
    dialog->descriptionText =
        engine::CreateUIRect("Description", panel)->gameObject()->AddComponent<engine::Text>();
    engine::RectTransform* buttons = engine::CreateUIRect("Buttons", root);
    dialog->buttonsPanel = buttons->gameObject();
    dialog->okButton = MakeLabelledButton(buttons, "Ok");
    dialog->defaultButton = MakeLabelledButton(buttons, "Default");
    dialog->defaultButton2 = MakeLabelledButton(buttons, "Default2");
    // The close button hangs on the root and not in the row, so hiding the row does not take it
    // away.
    dialog->backButton2 = MakeLabelledButton(root, "Close");
    dialog->background = engine::CreateUIRect("Picture", root)->gameObject()->AddComponent<engine::Image>();
}

// Fixture with both dialog types, each on its own window, and an ordinary window beside them. The
// windows are created but not yet initialized when a test starts.
class MessageUITest : public WindowTest {
protected:
    // The windows must exist before InitializeWindows, so this stops short of calling it.
    void SetUp() override {
        WindowTest::SetUp();
        farm::BaseUIBehaviour* window = MakeWindow(farm::UIManager::MESSAGE_DIALOG_NAME, 0.5f, false);
        dialog = window->gameObject()->AddComponent<MessageDialogUIBehaviour>();
        BuildDialog(dialog, window->rectTransform());
        dialog->skeletonGraphic = engine::CreateUIRect("Character", window->rectTransform())
                                      ->gameObject()
                                      ->AddComponent<engine::SkeletonGraphic>();

        farm::BaseUIBehaviour* byDataWindow = MakeWindow("note_message_by_data", 0.5f, false);
        byData = byDataWindow->gameObject()->AddComponent<MessageDialogByDataUIBehaviour>();
        BuildDialog(byData, byDataWindow->rectTransform());
        MakeWindow("default_other", 0.5f);
        Frame();
    }
    // Left to each test, because managers, further windows and the top curtain have to be in place
    // before the windows are initialized.
    void Initialize() { InitializeWindows(); }
    // The barn (map id 202) as a storage building on the map: its storage and its map object.
    struct Barn {
        // Both are components of one object, which belongs to the scene; the struct only points at
        // them.
        farm::StorageBehaviour* storage;
        farm::BaseMapObjectBehaviour* mapObject;
    };
    // Builds the barn without telling the map about it. A test that wants it found has to register
    // the map object itself.
    static Barn MakeBarn() {
        engine::GameObject* object = engine::GameObject::Create("barn");
        auto* storage = object->AddComponent<farm::StorageBehaviour>();
        auto* mapObject = object->AddComponent<farm::BaseMapObjectBehaviour>();
        mapObject->map_id = 202;
        mapObject->name_id = "storage_barn";
        // The link from the storage to its building, by which the map object is reached from the
        // storage.
        storage->mapObjectBehaviour = mapObject;
        return {storage, mapObject};
    }

    MessageDialogUIBehaviour* dialog = nullptr;
    MessageDialogByDataUIBehaviour* byData = nullptr;
};

TEST_F(MessageUITest, TheButtonsRowAndEachButtonFollowTheirTexts) {
    Initialize();
    // The last field is the expected state of the row; each button is expected to show exactly
    // when its own text is not empty.
    struct Case {
        const char* ok;
        const char* def;
        const char* def2;
        bool row;
    } const cases[] = {
        {"OK", "", "", true},
        {"", "Later", "", true},
        {"", "", "Second", false},  // a second default alone does not show the row
        {"OK", "Later", "Second", true},
    };
    for (const Case& c : cases) {
        // One dialog is set again for every row, so a button left on by the row before would fail
        // here.
        dialog->SetBase("Header", "Text", c.ok, c.def, c.def2, {}, {}, {}, {}, false, nullptr, "", false, 44,
                        false);
        EXPECT_EQ(dialog->buttonsPanel->activeSelf(), c.row) << c.ok << "/" << c.def << "/" << c.def2;
        EXPECT_EQ(Shown(dialog->okButton), *c.ok != 0);
        EXPECT_EQ(Shown(dialog->defaultButton), *c.def != 0);
        // In the third row this button is switched on although its parent row is off, which is why
        // each is checked separately.
        EXPECT_EQ(Shown(dialog->defaultButton2), *c.def2 != 0);
        EXPECT_EQ(Label(dialog->okButton), c.ok);
    }
    // An empty description hides its text object, yet the font size is still applied to it.
    dialog->Set("Header", "", "OK", "", {}, {}, {}, false, nullptr, "", 30, false);
    EXPECT_FALSE(dialog->descriptionText->gameObject()->activeSelf());
    EXPECT_EQ(dialog->descriptionText->fontSize(), 30);
}

TEST_F(MessageUITest, OkRunsItsActionHidesAndTheHideCallbackComesAfterTheTransition) {
    // Assigned before the windows are initialized; the dialog must then use this curtain.
    ui->curtainTop = engine::CreateUIRect("CurtainTop", canvas)->gameObject()->AddComponent<engine::Image>();
    Initialize();
    std::vector<std::string> order;
    dialog->Set(
        "Header", "Text", "OK", "No", [&] { order.push_back("ok"); }, [&] { order.push_back("default"); },
        [&] { order.push_back("hidden"); }, true, nullptr, "", 44, false);
    EXPECT_EQ(dialog->baseUI->curtainImage.Get(), ui->curtainTop.Get());
    // Two empty references would also compare equal above, so this proves that a curtain is really
    // set.
    EXPECT_TRUE(dialog->baseUI->curtainImage);
    EXPECT_FLOAT_EQ(dialog->baseUI->position().y, 360);  // dialogs rest centred vertically
    ui->Show(farm::UIManager::MESSAGE_DIALOG_NAME);
    // Five frames let the show transition end, so the press meets a dialog that is fully open.
    Frame(5);
    dialog->okButton->onClick.Invoke();
    // Right after the press only the button's action has run. The hide callback has to wait, and
    // the action of the other button must not run at all.
    EXPECT_EQ(order, (std::vector<std::string>{"ok"}));
    Frame(5);
    // After the hide transition the callback has run exactly once and follows the action.
    EXPECT_EQ(order, (std::vector<std::string>{"ok", "hidden"}));
    EXPECT_FALSE(Active(farm::UIManager::MESSAGE_DIALOG_NAME));
}

TEST_F(MessageUITest, ACharacterReplacesItsPortraitShortlyAfterTheShowAndIsLoadedOnce) {
    // The test brings its own skeleton file in a temporary folder, laid out the way the
    // character's name is looked up, so it needs no game assets.
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "farm_ui_character_test";
    const std::filesystem::path folder = root / "Skeletons/characters/character_mary";
    std::filesystem::create_directories(folder);
    // The unnamed stream is destroyed at the end of this statement, which writes the file out
    // before anything tries to load it.
    std::ofstream(folder / "character_mary_ui_SkeletonData.json")
        << R"({"animations": {"idle": {"duration": 1}}})";
    // Must precede the Set below, which loads the character at once.
    engine::Resources::SetRoot(root);
    Initialize();

    dialog->Set("Mary", "Hello", "OK", "", {}, {}, {}, false, nullptr, "mary", 44, false);
    // Set only loads the character and notes that the swap is due; the swap itself happens some
    // time after the show.
    EXPECT_TRUE(dialog->needCharacterSwap);
    engine::SkeletonGraphic* character = dialog->skeletonGraphic.Get();
    ASSERT_TRUE(character->valid());
    // The negative x scale mirrors the character.
    EXPECT_FLOAT_EQ(character->transform()->localScale().x, -1.26f);
    // Kept for comparison: a reload would create another state, while an unchanged pointer shows
    // that the first one is still in use.
    const engine::SkeletonAnimationState* state = character->state();
    dialog->Show();
    // The portrait covers the first moments of the show, and the character stays hidden until it
    // takes over.
    EXPECT_TRUE(dialog->background->gameObject()->activeSelf());
    EXPECT_FALSE(character->gameObject()->activeSelf());
    Frame(3);
    EXPECT_FALSE(character->gameObject()->activeSelf());
    Frame(2);  // 0.4 s after the show began
    EXPECT_TRUE(character->gameObject()->activeSelf());
    // The two change places together, so portrait and character are not seen at once.
    EXPECT_FALSE(dialog->background->gameObject()->activeSelf());
    // Track 0 must be playing something, and the file written above defines only idle.
    EXPECT_EQ(character->GetCurrent(0) ? "idle" : "", std::string("idle"));

    dialog->Set("Mary", "Again", "OK", "", {}, {}, {}, false, nullptr, "mary", 44, false);
    EXPECT_EQ(character->state(), state);  // the same character is not loaded again

    // Removes the temporary files; an assertion that stops the test earlier leaves them for the
    // next run to overwrite.
    std::filesystem::remove_all(root);
}

TEST_F(MessageUITest, RecordsShowOneAfterAnotherEachAfterThePreviousHide) {
    Initialize();
    std::vector<std::string> hidden;
    MessageDialogByDataUIBehaviour::Data first;
    first.header = "First";
    first.okText = "OK";
    first.HideCallback = [&] { hidden.push_back("first"); };
    // Copies the first record to keep its button text; the header and the callback must then be
    // replaced, or both records would report as the first.
    MessageDialogByDataUIBehaviour::Data second = first;
    second.header = "Second";
    second.HideCallback = [&] { hidden.push_back("second"); };
    byData->SetData(first);
    // Arrives while the first record is still in use, so it has to wait and must not overwrite the
    // header.
    byData->SetData(second);
    Frame(5);
    EXPECT_EQ(byData->headerText->text(), "First");
    // Two records were given and one is left: the first was taken off the list when it was shown.
    ASSERT_EQ(byData->dataList.size(), 1u);

    // Hiding the first record is what brings up the second; nothing else asks for it.
    byData->okButton->onClick.Invoke();
    Frame(4);  // the first record's hide
    EXPECT_EQ(hidden, (std::vector<std::string>{"first"}));
    EXPECT_EQ(Showing(1), "note_message_by_data");  // shown again, now with the second record
    Frame(5);
    EXPECT_EQ(byData->headerText->text(), "Second");
    // Hides the dialog directly and not through a button: the callback has to run on this way as
    // well.
    byData->Hide();
    Frame(5);
    EXPECT_EQ(hidden, (std::vector<std::string>{"first", "second"}));
    // The list is empty now, so this hide is not followed by another show. A dash means that no
    // window of queue 1 is showing.
    EXPECT_EQ(Showing(1), "-");
}

TEST_F(MessageUITest, ATimedRecordCountsDownEverySecondAndHidesWhenItRunsOut) {
    // Both managers are added before the windows are initialized: one gives the text with its
    // place for the time, the other the clock and the tick every second.
    auto* texts = managers->AddComponent<farm::LocalizationManager>();
    texts->Initialize(engine::JsonNode::Parse(R"({"OFFER_ENDS_IN": "Ends in {0}"})"));
    auto* time = managers->AddComponent<farm::TimeManager>();
    Initialize();
    MessageDialogByDataUIBehaviour::Data record;
    record.header = "Offer";
    // A placeholder that the countdown text replaces.
    record.description = "...";
    record.hasTimer = true;
    // Two and a half seconds ahead by the manager's own clock, so at least one tick shows a
    // smaller time before the record runs out.
    record.timerEndTime = time->currentTime() + 2.5;
    record.localeTimeString = "OFFER_ENDS_IN";
    byData->SetData(record);
    const std::string first = byData->descriptionText->text();
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix without caring about the time that follows.
    EXPECT_EQ(first.rfind("Ends in ", 0), 0u) << first;  // filled at once, before the first tick
    Frame(12);
    EXPECT_NE(byData->descriptionText->text(), first);  // a tick later it shows less time
    EXPECT_EQ(Showing(1), "note_message_by_data");
    // The number of frames is a limit and not an exact moment, since the end is noticed on a tick.
    ASSERT_TRUE(FramesUntil([&] { return Showing(1) == "-"; }, 40));  // run out: hidden
    // The dialog must leave the tick list when it hides; otherwise the manager would go on calling
    // a closed dialog.
    EXPECT_EQ(time->UpdatePerSecondAction.Count(), 0u);
}

TEST_F(MessageUITest, AFullStorageLeadsThroughItsUpgradeWindowToTheUpgrade) {
    auto* texts = managers->AddComponent<farm::LocalizationManager>();
    texts->Initialize(engine::JsonNode::Parse(
        R"({"storage_barn": "Barn", "INVENTORY_NOTIFICATION_WINDOW_TITLE": "{0} is full",
            "INVENTORY_NOTIFICATION_WINDOW_UPGRADE_BUTTON": "Upgrade"})"));
    auto* storages = managers->AddComponent<farm::StoragesManager>();
    auto* profile = managers->AddComponent<farm::ProfileManager>();
    auto* camera = managers->AddComponent<farm::CameraManager>();
    const auto [barn, barnMapObject] = MakeBarn();
    auto* upgradable = barn->gameObject()->AddComponent<farm::UpgradableBehaviour>();
    // Links the upgrade component by hand, so that the test holds a pointer for reading the level
    // afterwards.
    barn->upgradableBehaviour = upgradable;
    // One entry per level: the start gives a capacity of 50, the next adds 25 for two nails. A
    // dash as the name means that there is no second material.
    farm::StorageBehaviour::Info info(
        "storage_barn",
        engine::JsonNode::Parse(
            R"([{"inc": 50}, {"inc": 25, "material_1": "material_nail", "count_1": 2, "material_2": "-"}])"));
    barn->SetInfo(info);
    // Registration lets the storage's building be found on the map, which the dialog needs for its
    // name and for the camera.
    managers->AddComponent<farm::MapObjectsManager>()->Register(barnMapObject);
    // A reference into the manager's own entry, so the dialog, the upgrade and the checks below
    // work on the same storage.
    farm::StorageEntity& storage = storages->storages[farm::StoragesManager::BARN];
    storage.capacity = 50;
    // More than the price of two, so that the rest shows how many were taken.
    storages->AddItem("material_nail", 5);

    // Both upgrade windows are made and handed to the UI manager before Initialize, as the steps
    // below open them one after the other.
    farm::BaseUIBehaviour* upgradeWindow = MakeWindow("default_storage_upgrade", 0.5f);
    auto* upgrade = upgradeWindow->gameObject()->AddComponent<farm::StorageUpgradeUIBehaviour>();
    ui->storageUpgradeUIBehaviour = upgrade;
    farm::BaseUIBehaviour* completeWindow = MakeWindow("default_storage_upgrade_complete", 0.5f);
    auto* complete = completeWindow->gameObject()->AddComponent<farm::StorageUpgradeCompleteUIBehaviour>();
    ui->storageUpgradeCompleteUIBehaviour = complete;
    Initialize();

    // An ordinary window is open first, so that the test can see the dialog send it away.
    ui->Show("default_other");
    Frame(5);
    // Fills the dialog from the storage and shows it; there is no separate Show call in this test.
    dialog->SetStorageEntity(&storage);
    EXPECT_EQ(dialog->storageEntity(), &storage);
    EXPECT_EQ(dialog->headerText->text(), "Barn is full");
    EXPECT_EQ(Label(dialog->okButton), "Upgrade");
    EXPECT_TRUE(ui->GetBaseUI("default_other")->isHiding());  // the window of queue 0 makes way
    Frame(5);
    EXPECT_EQ(Showing(), farm::UIManager::MESSAGE_DIALOG_NAME);

    Frame(5);
    int glides = 0;
    // Added only now, so that camera changes from the setup are not counted.
    camera->OnCameraChanged.Add([&] { ++glides; });
    dialog->okButton->onClick.Invoke();
    EXPECT_EQ(upgrade->storageNameId, "storage_barn");
    // The current 50 plus the 25 of the next level.
    EXPECT_EQ(upgrade->nextCapacity, 75);
    // The second material is a dash and makes no entry, so the nails alone are listed.
    ASSERT_EQ(upgrade->items.size(), 1u);
    EXPECT_EQ(glides, 1) << "the camera glides to the barn";
    Frame(5);
    EXPECT_EQ(Showing(), "default_storage_upgrade");

    // Runs the purchase without a press on the window's button. It takes the nails, raises the
    // level and passes the old and new capacity on to the completion window.
    upgrade->OnUpgrade(true);
    // The curtain is held because the completion window follows the one that closes.
    EXPECT_TRUE(farm::MainManager::block_curtain_hide);
    EXPECT_EQ(upgradable->lvl(), 1) << "the barn went one level up";
    // Five nails less the price of two.
    EXPECT_EQ(storages->ItemCount("material_nail"), 3);
    EXPECT_EQ(complete->oldCapacity, 50);
    EXPECT_EQ(complete->newCapacity, 75);
    // Confirming the completion starts the effect on the building, which is why the map object has
    // to be known here.
    complete->OnOk();
    Frame(4);  // the completion effect plays 0.3 s later
    EXPECT_EQ(barnMapObject->completeEffects, 1);
    (void)profile;
}

// At the top level there is no next price to show: the dialog still warns that the storage is
// full, and its button only closes it.
TEST_F(MessageUITest, AFullStorageAtItsTopLevelIsWarnedAboutWithoutAnUpgrade) {
    auto* texts = managers->AddComponent<farm::LocalizationManager>();
    // Both button texts are present, so the label checked below tells which way the dialog chose.
    texts->Initialize(engine::JsonNode::Parse(
        R"({"storage_barn": "Barn", "NOTIFICATION_WINDOW_BUTTON_OK": "OK",
            "INVENTORY_NOTIFICATION_WINDOW_DESC_MAX": "{0} is at its top level",
            "INVENTORY_NOTIFICATION_WINDOW_UPGRADE_BUTTON": "Upgrade"})"));
    auto* storages = managers->AddComponent<farm::StoragesManager>();
    managers->AddComponent<farm::ProfileManager>();
    managers->AddComponent<farm::CameraManager>();
    const auto [barn, barnMapObject] = MakeBarn();
    barn->SetInfo(farm::StorageBehaviour::Info(
        "storage_barn", engine::JsonNode::Parse(
                            R"([{"inc": 50}, {"inc": 25, "material_1": "material_nail", "count_1": 2}])")));
    // Levels count from zero: with two entries, level 1 is the last and no next price exists.
    barn->upgradableBehaviour->SetLvl(1);
    managers->AddComponent<farm::MapObjectsManager>()->Register(barnMapObject);
    farm::BaseUIBehaviour* upgradeWindow = MakeWindow("default_storage_upgrade", 0.5f);
    auto* upgrade = upgradeWindow->gameObject()->AddComponent<farm::StorageUpgradeUIBehaviour>();
    // The upgrade window is available, so its staying unused below is the dialog's decision and
    // not a missing window.
    ui->storageUpgradeUIBehaviour = upgrade;
    Initialize();

    dialog->SetStorageEntity(&storages->storages[farm::StoragesManager::BARN]);
    // The plain text in place of "Upgrade" shows that the button has no upgrade behind it.
    EXPECT_EQ(Label(dialog->okButton), "OK");
    EXPECT_EQ(dialog->descriptionText->text(), "Barn is at its top level");
    Frame(5);
    dialog->okButton->onClick.Invoke();
    EXPECT_FALSE(upgrade->isActive) << "no upgrade dialog is armed";
    // An empty name means that the window was not even prepared for this storage.
    EXPECT_TRUE(upgrade->storageNameId.empty());
}

// The dialog learns of the storage's building only from the farming's answers: in a scene without
// the storages' manager the storage reads as having none, even with the barn on the map, and the
// dialog warns and stays closed.
TEST_F(MessageUITest, WithoutTheFarmingsAnswersAFullStorageGetsNoDialog) {
    // A storage of its own, because this scene has no manager to take one from.
    farm::StorageEntity storage;
    const auto [barn, barnMapObject] = MakeBarn();
    managers->AddComponent<farm::MapObjectsManager>()->Register(barnMapObject);
    Initialize();
    // A marker: if the dialog were filled before it gave up, this text would be gone.
    dialog->headerText->SetText("unchanged");

    dialog->SetStorageEntity(&storage);
    Frame(5);
    EXPECT_EQ(dialog->headerText->text(), "unchanged");
    EXPECT_NE(Showing(), farm::UIManager::MESSAGE_DIALOG_NAME);
    // The whole log is compared, so one warning is expected and no further message.
    EXPECT_EQ(Logged(), (std::vector<std::string>{
                            "MessageDialog: a full storage without a building on the map gets no dialog"}));
}

TEST_F(MessageUITest, TheClickCatcherClicksOnATapAndNotAfterADrag) {
    Initialize();
    engine::RectTransform* rt = engine::CreateUIRect("Blocker", canvas);
    // Stretched over the canvas, so that the points used below, including the end of the drag,
    // fall on the blocker.
    rt->StretchToParent();
    auto* blocker = rt->gameObject()->AddComponent<farm::RaycastBlockerUIBehaviour>();
    int clicks = 0;
    blocker->OnClick.AddListener([&] { ++clicks; });
    // Each pointer step is followed by a frame, since input is turned into clicks and drags as
    // frames run.
    Frame();
    engine::Input::PointerDown(0, {100, 100});
    Frame();
    // The press alone marks the blocker as held and clicks nothing; the click comes with the
    // release.
    EXPECT_TRUE(blocker->isPointerDown);
    engine::Input::PointerUp(0, {100, 100});
    Frame();
    EXPECT_EQ(clicks, 1);

    engine::Input::PointerDown(0, {100, 100});
    Frame();
    // A move this long turns the press into a drag. The release is still over the blocker, so only
    // the drag can explain the missing click.
    engine::Input::PointerMove(0, {200, 100});
    Frame();
    engine::Input::PointerUp(0, {200, 100});
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(blocker->mesh().quads().empty());  // it draws nothing
}

}  // namespace
