// One frame of a full farm: an 80 x 80 isometric tile grid, about 1,000 objects with their
// shadows and a HUD of 300 elements (panels, icons, buttons and counter texts on a 1280 x 720
// canvas). The scene is built synthetically; the objects stand where the local server's full
// world fixture places its map objects (1,023, half of them fields), or, without that file, on
// 1,000 tiles of the central 40 x 40.
//
//   BM_FarmFrame                update, layout and the draw list (a backend that draws nothing)
//   BM_FarmDrawList             the draw list alone
//   BM_FarmSoftwareRenderer     our offscreen software renderer drawing that frame's list
//   BM_FarmSdlSoftwareRenderer  SDL's own software renderer drawing the same list onto a surface
//                               (textures uploaded once, quads batched by texture and clip as
//                               the window renderer does)
//
// Each runs with the camera showing the whole farm (argument 0) and at a playing zoom (1).
// With FARM_BENCH_FRAMES set to a folder, the two renderers' frames are written there as PNG
// files, to compare what they drew.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/json/json.h"
#include "engine/render/camera.h"
#include "engine/render/png.h"
#include "engine/render/render_system.h"
#include "engine/render/software_renderer.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace engine;

// Tile indices run from 0 to GRID - 1 on both axes. The camera's position and its wide view derive
// from this value, but the fallback placement uses a fixed 20 to 59 block, which is central only
// while GRID is 80.
constexpr int GRID = 80;
// Applies only when the world fixture yields no spots; otherwise the fixture decides how many
// objects are built. The fallback has 1,600 tiles to choose from and uses each at most once, so a
// larger value would stop there.
constexpr int OBJECTS = 1000;
constexpr int HUD_ELEMENTS = 300;
constexpr int WIDTH = 1280, HEIGHT = 720;
constexpr float PPU = 64;  // a tile diamond is 2 x 1 units, 128 x 64 pixels

// Keeps nothing but the size of the last list it was given, so a timed frame holds the engine's
// own work and no drawing, and the count can still be reported.
class NullRenderer final : public Renderer {
public:
    void Render(const DrawList& list) override { quads = list.quads.size(); }
    std::size_t quads = 0;
};

// The generator's state must not be zero, because shifts and xors of zero give zero again and
// every draw would then return 0.
std::uint32_t g_Random = 12345;
// A xorshift step followed by a modulus, giving 0 to n - 1. The modulus needs n above zero, so
// callers must not pass the size of an empty list.
int Next(int n) {
    g_Random ^= g_Random << 13;
    g_Random ^= g_Random >> 17;
    g_Random ^= g_Random << 5;
    return static_cast<int>(g_Random % static_cast<std::uint32_t>(n));
}

// Here w is the width of the whole sheet, not of one cell, and x counts from the sheet's left
// edge. Nothing is range-checked: the buffer must already hold the pixel, and a channel above 255
// would wrap when narrowed to a byte.
void Put(std::vector<std::uint8_t>& px, int w, int x, int y, int r, int g, int b, int a) {
    std::uint8_t* p = &px[static_cast<std::size_t>(y * w + x) * 4];
    p[0] = static_cast<std::uint8_t>(r);
    p[1] = static_cast<std::uint8_t>(g);
    p[2] = static_cast<std::uint8_t>(b);
    p[3] = static_cast<std::uint8_t>(a);
}

// Four grass diamonds side by side, 128 x 64 each, transparent outside the diamond.
std::shared_ptr<Texture> TileSheet() {
    const int w = 512, h = 64;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4), 0);
    for (int t = 0; t < 4; ++t)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 128; ++x) {
                // Distances of the pixel's centre from the cell's centre, as fractions of the half
                // width and half height; the diamond is where they sum to at most 1. Pixel (64,
                // 32) gives about 0.008 + 0.016 and is filled, while (0, 0) gives about 0.99 +
                // 0.98 and stays transparent.
                const float dx = std::abs(x + 0.5f - 64) / 64, dy = std::abs(y + 0.5f - 32) / 32;
                if (dx + dy > 1) continue;
                // The cell number shifts red by 20, so the four tiles can be told apart, and the
                // modulo terms vary neighbouring pixels. The largest values are 126 red and 179
                // green, within a byte.
                Put(px, w, t * 128 + x, y, 60 + t * 20 + (x + y) % 7, 150 + (x * 3 + y) % 30, 50, 255);
            }
    return Texture::Create(w, h, std::move(px), "tiles");
}

// Eight buildings and animals side by side, 96 x 144 each: a body with a roof, soft edges.
std::shared_ptr<Texture> ObjectSheet() {
    const int w = 768, h = 144;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4), 0);
    for (int t = 0; t < 8; ++t)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 96; ++x) {
                const float cx = x + 0.5f - 48;
                const bool body = y > 52 && std::abs(cx) < 40;
                // The roof widens by 0.9 pixels on each side per row: two pixels across at row 9,
                // and 80 at row 52. That equals the body's width from row 53 down, so the two
                // parts meet without a step.
                const bool roof = y <= 52 && y > 8 && std::abs(cx) < (y - 8) * 0.9f;
                if (!body && !roof) continue;
                // The outer three columns on each side are partly transparent, so a renderer has
                // to blend them rather than copy them. The roof is wide enough to reach these
                // columns only in rows 50 to 52.
                const int edge = std::abs(cx) > 37 ? 160 : 255;
                Put(px, w, t * 96 + x, y, roof ? 180 - t * 10 : 200 - t * 15, roof ? 40 + t * 20 : 160,
                    60 + t * 20, edge);
            }
    return Texture::Create(w, h, std::move(px), "objects");
}

std::shared_ptr<Texture> ShadowTexture() {
    const int w = 128, h = 64;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = (x + 0.5f - 64) / 64, dy = (y + 0.5f - 32) / 32;
            // Squared distance from the centre, scaled so the ellipse's rim lies at 1. Alpha falls
            // from almost 90 in the middle through 45 at d = 0.5 to 0 at the rim, and the test
            // below keeps it from going negative.
            const float d = dx * dx + dy * dy;
            if (d < 1) Put(px, w, x, y, 0, 0, 0, static_cast<int>(90 * (1 - d)));
        }
    return Texture::Create(w, h, std::move(px), "shadow");
}

// A 64 x 64 panel with an 8-pixel frame and a 64 x 64 round icon, side by side.
std::shared_ptr<Texture> HudSheet() {
    const int w = 128, h = 64;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 64; ++x) {
            // The frame's 8 pixels must match the SpriteBorder that BuildHud gives the panel
            // sprite; otherwise slicing would stretch part of the frame or keep part of the fill
            // unstretched.
            const bool frame = x < 8 || y < 8 || x >= 56 || y >= 56;
            Put(px, w, x, y, frame ? 120 : 240, frame ? 80 : 220, frame ? 40 : 180, 230);
            const float dx = x + 0.5f - 32, dy = y + 0.5f - 32;
            // A radius of 30 in a 64-pixel cell leaves a clear margin of about two pixels around
            // the icon, so filtered sampling at its rim does not pick up the panel next to it.
            if (dx * dx + dy * dy < 30 * 30) Put(px, w, 64 + x, y, 250, 200, 30, 255);
        }
    return Texture::Create(w, h, std::move(px), "hud");
}

// The counters are plain pointers to components living in the current scene. They are good only
// until the scene is cleared, which both Finish and the next BuildFarm do.
struct Farm {
    std::shared_ptr<NullRenderer> backend;
    std::vector<Text*> counters;
};

// Tile (79, 0) lands at (79, 39.5, 79) and (79, 79) at (0, 79, 158). With the half unit BuildFarm
// adds to ground tiles, their centres run from 0.5 to 79.5 in height, which is why the camera sits
// at GRID * 0.5.
Vector3 TileWorld(int i, int j) {
    // Bottom tiles in front: depth grows toward the back of the grid.
    return {static_cast<float>(i - j), (i + j) * 0.5f, static_cast<float>(i + j)};
}

void BuildHud(std::vector<Text*>& counters) {
    auto sheet = HudSheet();
    auto panel = Sprite::Create(sheet, Rect{0, 0, 64, 64}, {0.5f, 0.5f}, 100, SpriteBorder{8, 8, 8, 8});
    auto icon = Sprite::Create(sheet, Rect{64, 0, 64, 64});
    GameObject* root = CreateUIObject("HUD");
    root->AddComponent<Canvas>()->SetReferenceResolution({1280, 720}, 0.5f);
    RectTransform* canvas = root->GetComponent<RectTransform>();
    // 60 groups of five: a sliced panel with a button, an icon, a second icon and a counter.
    for (int g = 0; g < HUD_ELEMENTS / 5; ++g) {
        // Twelve columns 104 apart, so the last box starts at 1164 and ends at 1260, inside the
        // 1280 canvas. Group 13 is column 1 of row 1: x = 124, y = -80.
        const float x = 20 + (g % 12) * 104.0f, y = -20 - (g / 12) * 60.0f;
        // Rows 0 and 1 (groups 0 to 23) hang from the top edge and use y. Rows 2 to 4 are anchored
        // to the bottom edge and get their own height instead: 80, 140 and 200. The middle of the
        // screen is left to the farm.
        const bool top = g / 12 < 2;
        RectTransform* box = CreateUIRect("box", canvas);
        box->Set(top ? Vector2{0, 1} : Vector2{0, 0}, top ? Vector2{0, 1} : Vector2{0, 0}, {0, 1},
                 top ? Vector2{x, y} : Vector2{x, 80 + (g / 12 - 2) * 60.0f}, {96, 52});
        auto* bg = box->gameObject()->AddComponent<Image>();
        bg->SetSprite(panel);
        bg->SetType(Image::Type::Sliced);
        RectTransform* button = CreateUIRect("button", box);
        button->Set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-4, 0}, {40, 40});
        auto* buttonImage = button->gameObject()->AddComponent<Image>();
        buttonImage->SetSprite(panel);
        buttonImage->SetType(Image::Type::Sliced);
        button->gameObject()->AddComponent<Button>()->SetTargetGraphic(buttonImage);
        for (int k = 0; k < 2; ++k) {
            // The first icon belongs to the box and the second to the button, where it shrinks to
            // 32 to fit the button's 40.
            RectTransform* ic = CreateUIRect("icon", k == 0 ? box : button);
            ic->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {4, 0},
                    {k == 0 ? 44.0f : 32.0f, k == 0 ? 44.0f : 32.0f});
            ic->gameObject()->AddComponent<Image>()->SetSprite(icon);
        }
        RectTransform* count = CreateUIRect("count", box);
        count->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {10, 0}, {-60, -8});
        auto* text = count->gameObject()->AddComponent<Text>();
        text->SetFontSize(22);
        text->SetAlignment(TextAnchor::MiddleCenter);
        // Starting values run from 0 to 8083, so the texts have one to four digits and differ in
        // width.
        text->SetText(std::to_string(g * 137));
        counters.push_back(text);
    }
}

// The tiles of the full world fixture's map objects (its coordinates run from -8, the grid's
// first tile); empty without the file.
std::vector<std::pair<int, int>> FullWorldSpots() {
    std::vector<std::pair<int, int>> spots;
    std::ifstream in(FARM_FULL_WORLD, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    for (const auto& member : JsonNode::Parse(text)["map"]["main"]) {
        const JsonNode o = member.value;
        // An entry without numeric x and y has no place on the grid and is passed over.
        if (!o["x"].IsNumber() || !o["y"].IsNumber()) continue;
        // The shift by 8 turns -8 into 0 and 71 into 79. Anything beyond is pulled to the edge, so
        // 80 becomes 88 and then 79.
        spots.push_back(
            {std::clamp(o["x"].AsInt() + 8, 0, GRID - 1), std::clamp(o["y"].AsInt() + 8, 0, GRID - 1)});
    }
    return spots;
}

// Tears down whatever the previous benchmark left before building, since the scene, render system
// and UI system are shared by the whole program. It ends with the scene already run for a few
// frames, ready to be timed.
Farm BuildFarm(int zoom) {
    Scene::Current().Clear();
    RenderSystem::Reset();
    UISystem::Uninstall();
    UISystem::Reset();
    Time::UseManualClock(true);
    Screen::Set(WIDTH, HEIGHT, 0);
    UISystem::Install();
    // Reseeding makes every build draw the same tiles, spots and sprites, so runs at different
    // zooms, and the frames saved from the two renderers, show the same farm.
    g_Random = 12345;

    GameObject* cameraObject = GameObject::Create("camera");
    cameraObject->tag = "MainCamera";
    // The whole grid (160 x 80 units) or a playing zoom over the middle of the farm.
    cameraObject->transform()->SetPosition({0, GRID * 0.5f, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    // The size is half the visible height. At 720 pixels, 40 gives 9 pixels per unit and an 18 x 9
    // tile, while 10 gives 36 pixels per unit and a 72 x 36 tile.
    camera->SetOrthographicSize(zoom == 0 ? GRID * 0.5f : 10.0f);
    camera->SetBackgroundColor({0.2f, 0.5f, 0.3f, 1});

    auto tiles = TileSheet();
    std::vector<std::shared_ptr<const Sprite>> tileSprites;
    for (int t = 0; t < 4; ++t)
        tileSprites.push_back(Sprite::Create(tiles, Rect{t * 128.0f, 0, 128, 64}, {0.5f, 0.5f}, PPU));
    auto objects = ObjectSheet();
    std::vector<std::shared_ptr<const Sprite>> objectSprites;
    for (int t = 0; t < 8; ++t)
        objectSprites.push_back(Sprite::Create(objects, Rect{t * 96.0f, 0, 96, 144}, {0.5f, 0.1f}, PPU));
    auto shadow = Sprite::Create(ShadowTexture(), {0.5f, 0.5f}, PPU);

    GameObject* ground = GameObject::Create("ground");
    for (int i = 0; i < GRID; ++i)
        for (int j = 0; j < GRID; ++j) {
            GameObject* tile = GameObject::Create("tile", ground->transform());
            // Object depths run from 0 to 158; adding 320 puts the tiles at 320 to 478, behind
            // every object.
            tile->transform()->SetLocalPosition(TileWorld(i, j) + Vector3{0, 0.5f, 320});
            auto* r = tile->AddComponent<SpriteRenderer>();
            // The 6,400 draws made here come before those for spots and object sprites, so
            // changing the grid or the number of draws per tile also changes the objects.
            r->SetSprite(tileSprites[static_cast<std::size_t>(Next(4))]);
            r->SetSortingLayerName("Background");
        }

    // The objects' tiles, sorted back to front as the map does.
    std::vector<std::pair<int, int>> spots = FullWorldSpots();
    std::vector<int> free;
    // The list is filled only when the fixture gave no spots; otherwise it stays empty and the
    // loop after it does nothing as well. Each number encodes a tile of the 40 x 40 block: 85 is
    // column 5, row 2, so tile (25, 22).
    for (int k = 0; k < 40 * 40 && spots.empty(); ++k) free.push_back(k);
    for (int n = 0; n < OBJECTS && !free.empty(); ++n) {
        const int pick = Next(static_cast<int>(free.size()));
        spots.push_back(
            {20 + free[static_cast<std::size_t>(pick)] % 40, 20 + free[static_cast<std::size_t>(pick)] / 40});
        // Removing the picked entry keeps two objects off the same tile.
        free.erase(free.begin() + pick);
    }
    // A larger i + j is farther back, so (30, 30) comes before (20, 25). The position in this list
    // becomes the sorting order below, which therefore rises toward the front. Tiles with equal
    // sums have no guaranteed order between them.
    std::sort(spots.begin(), spots.end(),
              [](auto a, auto b) { return a.first + a.second > b.first + b.second; });
    GameObject* objectsRoot = GameObject::Create("player_objects");
    for (int n = 0; n < static_cast<int>(spots.size()); ++n) {
        auto [i, j] = spots[static_cast<std::size_t>(n)];
        GameObject* root = GameObject::Create("object", objectsRoot->transform());
        root->transform()->SetLocalPosition(TileWorld(i, j));
        // Every third object is mirrored, so the list also contains flipped quads. The scale sits
        // on the root, and the body and its shadow inherit it.
        if (n % 3 == 0) root->transform()->SetLocalScale({-1, 1, 1});
        GameObject* node = GameObject::Create("node", root->transform());
        auto* body = node->AddComponent<SpriteRenderer>();
        body->SetSprite(objectSprites[static_cast<std::size_t>(Next(8))]);
        body->SetSortingOrder(n);
        GameObject* shadowNode = GameObject::Create("shadow", node->transform());
        auto* s = shadowNode->AddComponent<SpriteRenderer>();
        s->SetSprite(shadow);
        s->SetSortingLayerName("Shadows");
        // The shadow shares its body's number but lies in another layer, so the shadows keep the
        // same back-to-front order among themselves.
        s->SetSortingOrder(n);
    }

    Farm farm;
    BuildHud(farm.counters);
    farm.backend = std::make_shared<NullRenderer>();
    RenderSystem::SetBackend(farm.backend);
    // Running these here keeps the one-off work out of the timed loops.
    FrameLoop::RunFrames(3, 1.0f / 60);  // start, first layout, glyphs rasterised
    return farm;
}

// Call it once the results have been read, because it destroys the objects behind Farm::counters.
// The backend outlives it as long as the Farm holds its share.
void Finish() {
    Scene::Current().Clear();
    RenderSystem::Reset();
    UISystem::Uninstall();
    UISystem::Reset();
}

void BM_FarmFrame(benchmark::State& state) {
    Farm farm = BuildFarm(static_cast<int>(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        ++n;
        // One counter changes per frame, in turn, so each frame includes the cost of one new text.
        // The first step changes counter 1, and with 60 counters step 60 wraps round to counter 0.
        farm.counters[static_cast<std::size_t>(n) % farm.counters.size()]->SetText(std::to_string(n));
        FrameLoop::RunFrame(1.0f / 60);
    }
    state.counters["quads"] = static_cast<double>(farm.backend->quads);
    Finish();
}
BENCHMARK(BM_FarmFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FarmDrawList(benchmark::State& state) {
    Farm farm = BuildFarm(static_cast<int>(state.range(0)));
    // Declared outside the loop so that memory the list already holds can be reused from one step
    // to the next.
    DrawList list;
    for (auto _ : state) {
        RenderSystem::BuildFrame(list);
        benchmark::DoNotOptimize(list.quads.data());
    }
    state.counters["quads"] = static_cast<double>(list.quads.size());
    Finish();
}
BENCHMARK(BM_FarmDrawList)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The returned Farm is dropped, but the scene it describes stays up. The caller must run Finish
// when it is done with the list.
DrawList FarmList(int zoom) {
    BuildFarm(zoom);
    DrawList list;
    RenderSystem::BuildFrame(list);
    return list;
}

// Writes a frame to FARM_BENCH_FRAMES/<name>.png when that folder is given.
void SaveFrame(const std::string& name, const std::vector<std::uint8_t>& rgba) {
    const char* folder = std::getenv("FARM_BENCH_FRAMES");
    // An empty value counts as unset; joined to the name, it would otherwise give a path in the
    // current folder.
    if (!folder || !*folder) return;
    SavePng(std::filesystem::path(folder) / (name + ".png"), rgba, WIDTH, HEIGHT);
}

// The first argument is the zoom and the second the texture filter. The list is built once before
// the loop, so only the drawing is timed.
void BM_FarmSoftwareRenderer(benchmark::State& state) {
    const DrawList list = FarmList(static_cast<int>(state.range(0)));
    SoftwareRenderer renderer(state.range(1) ? TextureFilter::Bilinear : TextureFilter::Nearest);
    for (auto _ : state) {
        renderer.Render(list);
        benchmark::DoNotOptimize(renderer.pixels().data());
    }
    // Saved after the loop, so writing the file is not timed. Zoom 1 with filtering gives
    // software_zoom1_bilinear.png.
    SaveFrame("software_zoom" + std::to_string(state.range(0)) + (state.range(1) ? "_bilinear" : "_nearest"),
              renderer.pixels());
    state.counters["quads"] = static_cast<double>(list.quads.size());
    Finish();
}
BENCHMARK(BM_FarmSoftwareRenderer)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"zoom", "bilinear"})
    ->Unit(benchmark::kMillisecond);

// SDL's software renderer on an RGBA surface, given the same quads.
class SdlSoftware {
public:
    // If either creation fails the renderer stays null. Check ok() before calling Render or
    // pixels().
    SdlSoftware() {
        // RGBA32 means the bytes lie in memory as R, G, B, A on any machine, the same layout as
        // the textures uploaded in Get and the data handed to SaveFrame.
        m_Surface = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGBA32);
        m_Renderer = m_Surface ? SDL_CreateSoftwareRenderer(m_Surface) : nullptr;
        if (m_Renderer) SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_BLEND);
    }
    ~SdlSoftware() {
        // The order matters: destroying an SDL renderer also frees its textures, so they must go
        // first, and the surface goes last because the renderer draws into it.
        for (auto& [id, t] : m_Textures) SDL_DestroyTexture(t);
        if (m_Renderer) SDL_DestroyRenderer(m_Renderer);
        if (m_Surface) SDL_FreeSurface(m_Surface);
    }
    bool ok() const { return m_Renderer != nullptr; }

    void Render(const DrawList& list) {
        // Clamps before scaling, so a colour outside 0 to 1 cannot wrap: 1.2 gives 255, and 0.5
        // gives 127.5, rounded to 128.
        auto byte = [](float v) {
            return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
        };
        SDL_SetRenderDrawColor(m_Renderer, byte(list.clearColor.r), byte(list.clearColor.g),
                               byte(list.clearColor.b), byte(list.clearColor.a));
        SDL_RenderSetClipRect(m_Renderer, nullptr);
        SDL_RenderClear(m_Renderer);
        SDL_Texture* batchTexture = nullptr;
        std::optional<SDL_Rect> batchClip;
        // Draws the collected triangles with the texture and clip they were collected under.
        // Without an index list, SDL takes each three vertices in a row as one triangle.
        auto flush = [&] {
            if (m_Batch.empty()) return;
            SDL_RenderSetClipRect(m_Renderer, batchClip ? &*batchClip : nullptr);
            SDL_RenderGeometry(m_Renderer, batchTexture, m_Batch.data(), static_cast<int>(m_Batch.size()),
                               nullptr, 0);
            m_Batch.clear();
        };
        // Quads must be drawn in list order for blending to come out right, so only neighbours
        // with the same texture and clip are merged. Textures A, A, B, A take three draw calls,
        // not two.
        for (const DrawQuad& q : list.quads) {
            SDL_Texture* texture = q.texture ? Get(*q.texture) : nullptr;
            std::optional<SDL_Rect> clip;
            if (q.clip)
                clip = SDL_Rect{static_cast<int>(q.clip->x), static_cast<int>(q.clip->y),
                                static_cast<int>(q.clip->width), static_cast<int>(q.clip->height)};
            // Two absent clips count as equal. The rectangles are compared only when both exist,
            // because the first test has already ruled out one being set without the other.
            const bool sameClip = clip.has_value() == batchClip.has_value() &&
                                  (!clip || (clip->x == batchClip->x && clip->y == batchClip->y &&
                                             clip->w == batchClip->w && clip->h == batchClip->h));
            if (texture != batchTexture || !sameClip) {
                // Must come before the two assignments: flush refers to these variables directly
                // and would otherwise draw the old quads with the new texture and clip.
                flush();
                batchTexture = texture;
                batchClip = clip;
            }
            const SDL_Color c{byte(q.color.r), byte(q.color.g), byte(q.color.b), byte(q.color.a)};
            Vector2 uv[4];
            if (q.cornerUv) {
                for (int i = 0; i < 4; ++i) uv[i] = (*q.cornerUv)[static_cast<std::size_t>(i)];
            } else {
                // The order has to follow that of q.corners, since position and texture coordinate
                // are paired by index below.
                uv[0] = {q.uv.xMin(), q.uv.yMin()};
                uv[1] = {q.uv.xMax(), q.uv.yMin()};
                uv[2] = {q.uv.xMax(), q.uv.yMax()};
                uv[3] = {q.uv.xMin(), q.uv.yMax()};
            }
            // Two triangles sharing the diagonal from corner 0 to corner 2, so a quad adds six
            // vertices.
            for (int i : {0, 1, 2, 0, 2, 3})
                m_Batch.push_back({{q.corners[i].x, q.corners[i].y}, c, {uv[i].x, uv[i].y}});
        }
        // The last batch has no later change of texture or clip to trigger it.
        flush();
        // SDL may queue draw commands; presenting carries them out, so the surface holds the
        // finished frame when pixels() is read and the drawing falls inside the timed step.
        SDL_RenderPresent(m_Renderer);
    }
    const void* pixels() const { return m_Surface->pixels; }

private:
    // Textures are created on first use, so the first Render that meets one also pays for its
    // upload; later calls find it by id. Pixels changed afterwards under the same id would not be
    // uploaded again.
    SDL_Texture* Get(const Texture& t) {
        auto it = m_Textures.find(t.id);
        if (it != m_Textures.end()) return it->second;
        SDL_Texture* texture = SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                                 t.width, t.height);
        // The last argument is the length of a row in bytes: 512 pixels make 2,048.
        SDL_UpdateTexture(texture, nullptr, t.rgba().data(), t.width * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        m_Textures[t.id] = texture;
        return texture;
    }
    SDL_Surface* m_Surface = nullptr;
    SDL_Renderer* m_Renderer = nullptr;
    std::map<std::uint64_t, SDL_Texture*> m_Textures;
    // Kept between frames because clearing a vector leaves its capacity, so later frames need not
    // grow it again.
    std::vector<SDL_Vertex> m_Batch;
};

void BM_FarmSdlSoftwareRenderer(benchmark::State& state) {
    const DrawList list = FarmList(static_cast<int>(state.range(0)));
    SdlSoftware sdl;
    if (!sdl.ok()) {
        state.SkipWithError(SDL_GetError());
        // The farm was already built by FarmList, so this early exit has to take it down too.
        Finish();
        return;
    }
    for (auto _ : state) {
        sdl.Render(list);
        benchmark::DoNotOptimize(sdl.pixels());
    }
    const auto* bytes = static_cast<const std::uint8_t*>(sdl.pixels());
    // Copies the surface as one block, which works because a row of 32-bit pixels is exactly WIDTH
    // * 4 = 5,120 bytes, with no padding between rows.
    SaveFrame("sdl_zoom" + std::to_string(state.range(0)),
              std::vector<std::uint8_t>(bytes, bytes + WIDTH * HEIGHT * 4));
    state.counters["quads"] = static_cast<double>(list.quads.size());
    Finish();
}
BENCHMARK(BM_FarmSdlSoftwareRenderer)->Arg(0)->Arg(1)->ArgName("zoom")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Set before any benchmark runs, because BuildFarm refers to "Background" and "Shadows" by
    // name. Object bodies name no layer.
    SortingLayer::SetNames({"Background", "DecorationTile", "Shadows", "Default", "Sky"});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Objects are released while the engine's statics still exist.
    Finish();
    return 0;
}
