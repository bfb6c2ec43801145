/*
 * Fills the current scene with two separate things: sprites placed in the world, and one canvas
 * holding a panel of controls. The world part runs through Square and WorldSprite, the UI part
 * through Square, Box and Label, which hang each new rect under the parent they are given. No
 * camera is made here; the scene builder in main.cpp creates it just before calling in. The code
 * keeps no state of its own after it returns, so whatever a control needs later is captured by its
 * listener.
 */
#include "app/demo_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace farm::app {
namespace {

using namespace engine;

// A solid square with a darker one-pixel frame, so sliced borders show.
std::shared_ptr<const Sprite> Square(Color fill, int size = 32, int border = 0) {
    std::vector<std::uint8_t> px(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The frame is two pixels wide: with size 32, columns and rows 0, 1, 30 and 31 count
            // as edge.
            const bool edge = x < 2 || y < 2 || x >= size - 2 || y >= size - 2;
            const float k = edge ? 0.6f : 1.0f;
            // Rows follow one another at four bytes a pixel: x = 1, y = 2 at size 32 starts at
            // byte (2 * 32 + 1) * 4 = 260.
            std::uint8_t* p = &px[static_cast<size_t>((y * size + x) * 4)];
            // The cast cuts off the fraction, so a red of 0.45 is stored as 114 inside and 68 on
            // the frame. Channels must stay within 0 to 1, as a larger product would not fit the
            // byte.
            p[0] = static_cast<std::uint8_t>(fill.r * k * 255);
            p[1] = static_cast<std::uint8_t>(fill.g * k * 255);
            p[2] = static_cast<std::uint8_t>(fill.b * k * 255);
            // Alpha is not scaled by k, so the frame is darker but as opaque as the middle.
            p[3] = static_cast<std::uint8_t>(fill.a * 255);
        }
    auto texture = Texture::Create(size, size, std::move(px), "demo");
    const float b = static_cast<float>(border);
    return Sprite::Create(texture, Rect{0, 0, static_cast<float>(size), static_cast<float>(size)},
                          {0.5f, 0.5f}, 32, SpriteBorder{b, b, b, b});
}

void WorldSprite(const char* name, std::shared_ptr<const Sprite> sprite, Vector3 at, float scale,
                 const char* layer, int order) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalScale({scale, scale, 1});
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(std::move(sprite));
    r->SetSortingLayerName(layer);
    r->SetSortingOrder(order);
}

// The label is a child stretched over its parent, so it follows the parent's size and the anchor
// alone decides where the text sits. The returned pointer is for callers that change the text
// later; most ignore it.
Text* Label(RectTransform* parent, const std::string& text, int size, TextAnchor anchor, Color color) {
    RectTransform* rect = CreateUIRect("label", parent);
    rect->StretchToParent();
    auto* t = rect->gameObject()->AddComponent<Text>();
    t->SetFontSize(size);
    t->SetAlignment(anchor);
    t->SetColor(color);
    t->SetText(text);
    // The text covers the whole parent, so it is kept out of pointer hits, which are meant for the
    // graphic below it.
    t->SetRaycastTarget(false);
    return t;
}

RectTransform* Box(const char* name, RectTransform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                   std::shared_ptr<const Sprite> sprite) {
    RectTransform* rect = CreateUIRect(name, parent);
    // One point serves as both anchors and as the pivot, so the box keeps its plain size and is
    // pinned by the matching spot. With {0, 1} and {40, -90}, its top left corner lies 40 right of
    // and 90 below the parent's.
    rect->Set(anchor, anchor, anchor, pos, size);
    auto* image = rect->gameObject()->AddComponent<Image>();
    image->SetSprite(std::move(sprite));
    image->SetType(Image::Type::Sliced);
    return rect;
}

}  // namespace

void BuildDemoScene() {
    // WorldSprite refers to layers by these names, so the strings have to match.
    SortingLayer::SetNames({"Background", "Default", "Sky"});
    // The world: ground on the background layer, two houses in the default layer (the later
    // order drawn on top) and a cloud on the sky layer.
    WorldSprite("ground", Square({0.45f, 0.7f, 0.35f, 1}), {0, -2, 0}, 12, "Background", 0);
    WorldSprite("house", Square({0.85f, 0.45f, 0.3f, 1}), {-5, 0, 0}, 3, "Default", 1);
    WorldSprite("barn", Square({0.7f, 0.2f, 0.2f, 1}), {-4, -1, 0}, 3, "Default", 2);
    WorldSprite("cloud", Square({1, 1, 1, 0.85f}), {-4.5f, 3, 0}, 2.5f, "Sky", 0);

    // The 8-pixel border holds the whole two-pixel frame, so slicing keeps the frame's width when
    // a box is stretched. Each sprite is made once and shared by the images that use it.
    auto panelSprite = Square({0.96f, 0.9f, 0.75f, 1}, 32, 8);
    auto buttonSprite = Square({0.35f, 0.65f, 0.3f, 1}, 32, 8);
    auto rowSprite = Square({1, 0.97f, 0.88f, 1}, 32, 8);
    const Color ink{0.3f, 0.2f, 0.1f, 1};

    GameObject* root = CreateUIObject("Canvas");
    root->AddComponent<Canvas>()->SetReferenceResolution({1280, 720}, 0.5f);
    RectTransform* canvas = root->GetComponent<RectTransform>();

    // At the reference size the panel spans x from 640 + 250 - 310 = 580 to 1200 and leaves 50
    // free above and below. The house, barn and cloud have negative x to stay clear of it.
    RectTransform* panel = Box("panel", canvas, {0.5f, 0.5f}, {250, 0}, {620, 620}, panelSprite);
    RectTransform* title = CreateUIRect("title", panel);
    // The anchors span the panel's full width, so the width of 0 adds nothing to it; only the
    // height of 60 is fixed.
    title->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 60});
    Label(title, "Toolkit demo", 40, TextAnchor::MiddleCenter, ink);

    int clicks = 0;
    RectTransform* play = Box("play", panel, {0, 1}, {40, -90}, {250, 70}, buttonSprite);
    Text* playLabel = Label(play, "Play", 30, TextAnchor::MiddleCenter, Color::White());
    auto* playButton = play->gameObject()->AddComponent<Button>();
    playButton->SetTargetGraphic(play->gameObject()->GetComponent<Image>());
    const Ref<Text> playLabelRef(playLabel);
    // The count lives inside the listener, since the local variable is gone by the time of a
    // click; mutable lets it grow. The text is held through a Ref, and a click after the text is
    // destroyed changes nothing.
    playButton->onClick.AddListener([playLabelRef, clicks]() mutable {
        if (Text* t = playLabelRef.Get()) t->SetText("Clicked " + std::to_string(++clicks));
    });
    // The two buttons fill the panel's row: 40 + 250 + 40 + 250 + 40 = 620.
    RectTransform* shop = Box("shop", panel, {0, 1}, {330, -90}, {250, 70}, buttonSprite);
    Label(shop, "Shop", 30, TextAnchor::MiddleCenter, Color::White());
    shop->gameObject()->AddComponent<Button>()->SetTargetGraphic(shop->gameObject()->GetComponent<Image>());

    RectTransform* toggleRect = Box("toggle", panel, {0, 1}, {40, -190}, {44, 44}, rowSprite);
    RectTransform* check = Box("check", toggleRect, {0.5f, 0.5f}, {0, 0}, {28, 28}, buttonSprite);
    auto* toggle = toggleRect->gameObject()->AddComponent<Toggle>();
    toggle->SetGraphic(check->gameObject()->GetComponent<Image>());
    toggle->SetIsOnWithoutNotify(true);
    RectTransform* toggleText = CreateUIRect("toggle text", panel);
    toggleText->Set({0, 1}, {0, 1}, {0, 1}, {100, -190}, {200, 44});
    Label(toggleText, "Music", 28, TextAnchor::MiddleLeft, ink);

    // The slider starts 10 lower than the toggle because it is 20 shorter: both have their middle
    // 212 below the panel's top.
    RectTransform* sliderRect = Box("slider", panel, {0, 1}, {330, -200}, {250, 24}, rowSprite);
    RectTransform* fill = Box("fill", sliderRect, {0, 0.5f}, {0, 0}, {0, 24}, buttonSprite);
    // This replaces the placement Box gave, which was needed only for its image. The fill now
    // takes its height from the slider and starts without any width.
    fill->Set({0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    auto* slider = sliderRect->gameObject()->AddComponent<Slider>();
    slider->SetFillRect(fill);
    slider->SetMinValue(0);
    slider->SetMaxValue(1);
    // The range is set first, so 0.6 already lies within it.
    slider->SetValueWithoutNotify(0.6f);

    // A masked list: rows outside the viewport neither draw nor take taps.
    RectTransform* view = Box("list", panel, {0.5f, 0}, {0, 20}, {560, 350}, rowSprite);
    view->gameObject()->AddComponent<Mask>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    RectTransform* content = CreateUIRect("content", view);
    // The content hangs from the top edge with the pivot there too, so it grows downwards. Its
    // height starts at 0 and is left to the size fitter below.
    content->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    scroll->SetContent(content);
    auto* column = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    column->spacing = 8;
    column->childForceExpandHeight = false;
    content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    const char* goods[] = {"Wheat",  "Corn",   "Eggs",  "Milk", "Bread",
                           "Cheese", "Apples", "Honey", "Wool", "Sugar"};
    // Ten rows of 70 with nine gaps of 8 make 772, more than the view's 350, so the list has
    // something to scroll. The bound must match the number of goods.
    for (int i = 0; i < 10; ++i) {
        RectTransform* row = CreateUIRect("row", content);
        auto* bg = row->gameObject()->AddComponent<Image>();
        bg->SetSprite(panelSprite);
        bg->SetType(Image::Type::Sliced);
        row->gameObject()->AddComponent<Button>()->SetTargetGraphic(bg);
        row->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(70);
        Label(row, std::string("   ") + goods[i], 28, TextAnchor::MiddleLeft, ink);
        // Both labels cover the whole row and differ in alignment, with spaces as the margin. The
        // numbers run from 12 for Wheat to 120 for Sugar.
        Label(row, std::to_string((i + 1) * 12) + "   ", 28, TextAnchor::MiddleRight, ink);
    }
    Log::Info("demo: scene built");
}

}  // namespace farm::app
