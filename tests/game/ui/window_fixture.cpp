/*
 * Builds the scene of a window test and takes it down again. SetUp resets the engine, points log,
 * HTTP and device storage at replacements held in memory, and then creates the managers and the
 * canvas. A test next makes its windows with MakeWindow and registers them through
 * InitializeWindows, after which they can be looked up by name. While frames run, the probes
 * collect what the windows' events report and the sink collects log lines, for the test to
 * compare.
 */
#include "window_fixture.h"

#include <memory>

#include "engine/anim/animation.h"
#include "engine/core/main_thread.h"
#include "engine/core/statics.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/http/http.h"
#include "engine/render/window.h"
#include "engine/store/device_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font.h"
#include "engine/ui/text_entry.h"
#include "engine/ui/ui_system.h"
#include "game/records/statics.h"
#include "game/wiring/game_scene.h"
#include "game/wiring/main_manager_answers.h"

namespace {

// The window's own component: its back button hides the window.
class ProbeWindowUIBehaviour final : public engine::Behaviour, public farm::BaseUIBehaviour::IInitialize {
public:
    void Initialize(farm::BaseUIBehaviour* baseUI) override {
        ++initializeCount;
        // The listener outlives this call, so it keeps a Ref and asks it for the window at each
        // click; when the window is gone, Get gives null and the click does nothing.
        engine::Ref<farm::BaseUIBehaviour> window(baseUI);
        if (engine::Button* back = baseUI->backButton.Get())
            back->onClick.AddListener([window] {
                if (farm::BaseUIBehaviour* w = window.Get()) w->Hide();
            });
    }
    int initializeCount = 0;
};

void ResetEngine() {
    engine::ResetStatics();
    farm::ResetGameStatics();
    engine::Time::UseManualClock(true);
}

}  // namespace

void WindowTest::SetUp() {
    ResetEngine();
    farm::InstallSubsystemLinks();
    engine::Fonts::SetDefault(std::make_shared<engine::FixedFont>(0.5f, 1.0f));
    engine::UISystem::Install();
    engine::Log::SetLevel(engine::LogLevel::Debug);
    engine::Log::SetSink(
        [this](engine::LogLevel level, std::string_view line) { logLines.emplace_back(level, line); });

    http.ClearRules();
    http.ClearRequests();
    probes.clear();
    // Cleared after the sink is in place, so lines logged by the steps above do not count in a
    // test.
    logLines.clear();
    engine::HttpClient::SetCurrent(&http);
    engine::DeviceStore::SetCurrent(engine::DeviceStore::OpenInMemory());
    // The scripted transport moves on when it is polled, so replies depend on this hook as frames
    // run. The token is kept because TearDown needs it to remove the hook.
    m_Pump =
        engine::FrameLoop::AddHook(engine::FramePhase::Pump, [] { engine::HttpClient::Current().Poll(); });
    farm::WWWManager::Configure(BASE, SALT);

    engine::GameObject* dormant = engine::GameObject::Create("main");
    // Deactivated before the component is added: on an active object the main manager's start-up
    // would run.
    dormant->SetActive(false);
    main = dormant->AddComponent<farm::MainManager>();
    dormant->AddComponent<farm::MainManagerAnswers>();

    managers = engine::GameObject::Create("managers");
    ui = managers->AddComponent<farm::UIManager>();
    www = managers->AddComponent<farm::WWWManager>();
    tutorial = managers->AddComponent<farm::TutorialManager>();
    hud = managers->AddComponent<farm::HudUIBehaviour>();
    www->myUID = "1234567890";

    engine::GameObject* canvasObject = engine::CreateUIObject("Canvas");
    ui->canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas = canvasObject->GetComponent<engine::RectTransform>();
}

void WindowTest::TearDown() {
    engine::FrameLoop::RemoveHook(engine::FramePhase::Pump, m_Pump);
    ResetEngine();
}

farm::BaseUIBehaviour* WindowTest::MakeWindow(const std::string& name, float duration, bool ownComponent) {
    engine::RectTransform* rt = engine::CreateUIRect(name, canvas);
    rt->SetSizeDelta({400, 300});
    rt->gameObject()->AddComponent<engine::Image>();
    auto* window = rt->gameObject()->AddComponent<farm::BaseUIBehaviour>();
    window->showEffect.alpha = true;
    window->showEffect.duration = duration;
    window->hideEffect.alpha = true;
    window->hideEffect.duration = duration;
    // Added before the back button exists, which works because the component reads backButton in
    // Initialize, and that runs later, once the test registers its windows.
    if (ownComponent) rt->gameObject()->AddComponent<ProbeWindowUIBehaviour>();

    engine::RectTransform* backRect = engine::CreateUIRect("Back", rt);
    backRect->SetSizeDelta({60, 60});
    auto* backImage = backRect->gameObject()->AddComponent<engine::Image>();
    auto* back = backRect->gameObject()->AddComponent<engine::Button>();
    back->SetTargetGraphic(backImage);
    window->backButton = back;

    // A std::map leaves its elements in place when others are inserted, so the listeners can hold
    // this reference while more windows are made. Clearing the map would leave them dangling;
    // SetUp does it before any window exists. Two windows of one name would share a probe.
    WindowProbe& probe = probes[name];
    back->onClick.AddListener([&probe] { ++probe.backClicks; });
    window->ShowAction.AddListener([&probe] { ++probe.shows; });
    window->ShowCallback.AddListener([&probe] { ++probe.shown; });
    window->HideAction.AddListener([&probe] { ++probe.hides; });
    window->HideCallback.AddListener([&probe] { ++probe.hidden; });
    window->ShowIteration.AddListener([&probe](float t) { probe.showSteps.push_back(t); });
    window->HideIteration.AddListener([&probe](float t) { probe.hideSteps.push_back(t); });
    rt->gameObject()->SetActive(false);
    return window;
}

bool WindowTest::Active(const std::string& name) const {
    // A name that was not registered gives false, the same answer as a hidden window.
    const farm::BaseUIBehaviour* window = ui->GetBaseUI(name);
    return window != nullptr && window->isActive();
}

std::string WindowTest::Showing(int que) const {
    // The queue keeps its window here while the hide transition runs, so a window on its way out
    // is still named.
    const farm::BaseUIBehaviour* window = ui->GetUIQue(que).showingBaseUI.Get();
    return window ? window->gameObject()->name : "-";
}

engine::Button* MakeLabelledButton(engine::RectTransform* parent, const std::string& name) {
    engine::RectTransform* rt = engine::CreateUIRect(name, parent);
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    auto* button = rt->gameObject()->AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    engine::CreateUIRect("Label", rt)->gameObject()->AddComponent<engine::Text>();
    return button;
}

std::string Label(const engine::Ref<engine::Button>& button) {
    // The button must be set and have a text below it, since neither is checked.
    return button->GetComponentInChildren<engine::Text>(true)->text();
}

void WindowTest::MakeErrorOverlay() {
    engine::RectTransform* overlay = engine::CreateUIRect("ErrorOverlay", canvas);
    overlay->StretchToParent();
    overlay->gameObject()->AddComponent<engine::Image>();
    // Only the two texts and the overlay itself are handed to the manager; the button and the
    // animation are merely placed below the overlay, to be found there.
    ui->errorUITileText = engine::CreateUIRect("Title", overlay)->gameObject()->AddComponent<engine::Text>();
    ui->errorUIDescText =
        engine::CreateUIRect("Description", overlay)->gameObject()->AddComponent<engine::Text>();
    MakeLabelledButton(overlay, "Restart");
    engine::CreateUIRect("Spinner", overlay)->gameObject()->AddComponent<engine::Animation>();
    overlay->gameObject()->SetActive(false);
    ui->errorUI = overlay->gameObject();
}

std::vector<std::string> WindowTest::Logged(engine::LogLevel atLeast) const {
    std::vector<std::string> out;
    // Levels are compared by the order of their enumerators, and the limit itself is included:
    // with the default of Warning, errors are returned as well.
    for (const auto& [level, line] : logLines)
        if (level >= atLeast) out.push_back(line);
    return out;
}
