// One frame of a window of 500 UI elements: a masked scroll list of 125 rows (background image
// with a button, icon, name and count texts) in a vertical layout sized by a content fitter,
// drawn through the recording backend. Frames: update, layout pass, emission of the draw list.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/recording_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace engine;

// The row itself, its icon, name and count make the four, so 125 rows give the 500 elements; the
// canvas, the list and its content come on top.
constexpr int ROWS = 125;  // four elements each

// The texts and the content belong to the current scene, so these raw pointers hold only until
// that scene is next cleared.
struct Window {
    std::shared_ptr<RecordingRenderer> recorder;
    std::vector<Text*> counts;
    RectTransform* content = nullptr;
};

// The scene, render system, UI system and clock are process-wide, and the benchmark library may
// call a benchmark function several times while it settles on an iteration count. Each build
// therefore clears what an earlier one left before it makes anything, so that the windows don't
// pile up.
Window BuildWindow() {
    Scene::Current().Clear();
    RenderSystem::Reset();
    UISystem::Uninstall();
    UISystem::Reset();
    Time::UseManualClock(true);
    Screen::Set(1280, 720, 0);
    UISystem::Install();

    Window w;
    std::vector<std::uint8_t> pixels(64 * 64 * 4, 220);
    auto texture = Texture::Create(64, 64, std::move(pixels), "ui");
    // Both sprites are cut from the one texture, the panel from x 0 to 32 and the icon from 32 to
    // 64.
    auto panel = Sprite::Create(texture, Rect{0, 0, 32, 32}, {0.5f, 0.5f}, 100, SpriteBorder{8, 8, 8, 8});
    auto icon = Sprite::Create(texture, Rect{32, 0, 32, 32});

    GameObject* root = CreateUIObject("Canvas");
    root->AddComponent<Canvas>()->SetReferenceResolution({1920, 1080}, 0.5f);
    RectTransform* canvas = root->GetComponent<RectTransform>();
    RectTransform* view = CreateUIRect("list", canvas);
    view->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 800});
    view->gameObject()->AddComponent<Image>()->SetSprite(panel);
    view->gameObject()->AddComponent<Mask>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    w.content = CreateUIRect("content", view);
    // Anchored along the list's top edge with the pivot at the top, the content takes the list's
    // width and grows downwards. Its height of 0 is a placeholder that the fitter replaces.
    w.content->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    scroll->SetContent(w.content);
    auto* column = w.content->gameObject()->AddComponent<VerticalLayoutGroup>();
    column->spacing = 6;
    column->childForceExpandHeight = false;
    // The preferred height is 125 rows of 90 plus 124 gaps of 6, 11994 before any padding, so the
    // 800 high list shows between eight and nine rows at a time.
    w.content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;

    for (int i = 0; i < ROWS; ++i) {
        RectTransform* row = CreateUIRect("row", w.content);
        auto* bg = row->gameObject()->AddComponent<Image>();
        bg->SetSprite(panel);
        bg->SetType(Image::Type::Sliced);
        row->gameObject()->AddComponent<Button>()->SetTargetGraphic(bg);
        row->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(90);
        RectTransform* iconRect = CreateUIRect("icon", row);
        iconRect->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {10, 0}, {70, 70});
        iconRect->gameObject()->AddComponent<Image>()->SetSprite(icon);
        RectTransform* name = CreateUIRect("name", row);
        // Stretched with its row but 200 narrower and moved 40 to the right: in a row 900 wide it
        // spans 140 to 840.
        name->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {40, 0}, {-200, -10});
        auto* nameText = name->gameObject()->AddComponent<Text>();
        nameText->SetFontSize(32);
        nameText->SetAlignment(TextAnchor::MiddleLeft);
        nameText->SetText("Item number " + std::to_string(i));
        RectTransform* count = CreateUIRect("count", row);
        count->Set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-10, 0}, {120, 60});
        auto* countText = count->gameObject()->AddComponent<Text>();
        // The size is fitted between 14 and 36 for texts that run from "0/500" to "4588/500".
        countText->SetResizeTextForBestFit(true);
        countText->SetResizeTextMinSize(14);
        countText->SetResizeTextMaxSize(36);
        countText->SetAlignment(TextAnchor::MiddleRight);
        countText->SetText(std::to_string(i * 37) + "/500");
        w.counts.push_back(countText);
    }
    w.recorder = std::make_shared<RecordingRenderer>();
    RenderSystem::SetBackend(w.recorder);
    FrameLoop::RunFrames(3, 1.0f / 60);  // start, first layout, glyphs rasterised
    return w;
}

// Nothing changes between the timed frames. The counters come from the last recorded frame, and
// times of two runs compare fairly only when these counts agree.
void BM_UiFrame500Elements(benchmark::State& state) {
    Window w = BuildWindow();
    for (auto _ : state) FrameLoop::RunFrame(1.0f / 60);
    state.counters["quads"] = static_cast<double>(w.recorder->last().quads.size());
    state.counters["texts"] = static_cast<double>(w.recorder->last().texts.size());
}
BENCHMARK(BM_UiFrame500Elements)->Unit(benchmark::kMicrosecond);

// The same with one count text changed every frame: a layout rebuild of the list and new meshes.
void BM_UiFrame500ElementsOneTextChanged(benchmark::State& state) {
    Window w = BuildWindow();
    int n = 0;
    for (auto _ : state) {
        // The change moves down the list by one row a frame and starts over after 125: frame 126
        // writes "126/500" into row 1.
        w.counts[static_cast<size_t>(n % ROWS)]->SetText(std::to_string(n) + "/500");
        ++n;
        FrameLoop::RunFrame(1.0f / 60);
    }
    state.counters["content_height"] = w.content->size().y;
}
BENCHMARK(BM_UiFrame500ElementsOneTextChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

// Unknown arguments end the run before a window is built. A benchmark leaves its last window in
// the scene, since BuildWindow clears only on entry, so the end of main has to clear it.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Objects are released while the engine's statics still exist.
    engine::Scene::Current().Clear();
    engine::RenderSystem::Reset();
    return 0;
}
